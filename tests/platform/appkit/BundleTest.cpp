// The bundle: Info values, string tables by language with fallback to the key.
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSNumber.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/testing/TraceCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

namespace {

// The test resources' Info holds CFBundleName as text and Build as the number 42.
TEST(Bundle, ReadsInfoValues)
{
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(VELMIRA_TEST_RESOURCES);
    EXPECT_EQ(bundle->infoString("CFBundleName"), NSString("Headless Test"));
    auto* build = dynamic_cast<NSNumber*>(bundle->objectForInfoDictionaryKey("Build"));
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->integerValue(), 42);
    // infoString gives nothing for a value that is not text, even though the key exists.
    EXPECT_FALSE(bundle->infoString("Build"));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Missing"), nullptr);

    // A path that does not exist still yields a bundle; that bundle simply has no Info values.
    Ref<NSBundle> none = NSBundle::bundleWithPath("/nonexistent/Resources");
    EXPECT_FALSE(none->infoString("CFBundleName"));
}

TEST(Bundle, LooksUpTheLanguagesTableAndFallsBackToTheKey)
{
    // LC_ALL and LC_MESSAGES both take precedence over LANG under POSIX. Clearing them leaves LANG
    // alone to choose German.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "de_DE.UTF-8");
    // TraceCapture gathers the trace text written while it lives, which here is the report on the
    // malformed entry.
    Kernel::testing::TraceCapture trace;
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(VELMIRA_TEST_RESOURCES);
    EXPECT_EQ(bundle->preferredLocalization(), NSString("de"));
    EXPECT_EQ(bundle->localizedStringForKey("Hello", "", ""), NSString("Hallo"));
    EXPECT_EQ(bundle->localizedStringForKey("Quote", "", ""), NSString("say \"hi\""));
    // Skipped as malformed, reported with its line.
    EXPECT_EQ(bundle->localizedStringForKey("Broken", "", ""), NSString("Broken"));
    // The report names the table file together with the entry's line, 3.
    EXPECT_NE(trace.Text().find("Localizable.strings:3: expected a quoted value; entry skipped"), std::string::npos) << trace.Text();
    // No entry: the value when given, else the key, placeholders untouched.
    EXPECT_EQ(bundle->localizedStringForKey("Repeat %@ [Raster menu]", "Repeat %@", ""), NSString("Repeat %@"));
    EXPECT_EQ(bundle->localizedStringForKey("Velmira Persona. [ Workspace Warning Caption]", "", ""),
              NSString("Velmira Persona. [ Workspace Warning Caption]"));
    // A table name that climbs out of the language folder, like one naming a table that does not
    // exist, finds no entry, so the key comes back.
    EXPECT_EQ(bundle->localizedStringForKey("Hello", "", "../en.lproj/Localizable"), NSString("Hello"));
    EXPECT_EQ(bundle->localizedStringForKey("Hello", "", "Other"), NSString("Hello"));
}

TEST(Bundle, ChoosesTheLanguageFromTheEnvironmentAndFallsBackToEnglish)
{
    struct Case {
        const char* all;
        const char* lang;
        const char* language;
        const char* hello;
    };
    // LC_ALL wins over LANG in the second case. French has no table, so it is still preferred but
    // its strings fall back to English. The C locale and a path-like value both give English.
    const Case cases[] = {
        {nullptr, nullptr, "en", "Hello, world"},
        {"de_AT.UTF-8", "fr_FR", "de", "Hallo"},
        {nullptr, "fr_FR.UTF-8", "fr", "Hello, world"},  // no French table: English
        {"C", nullptr, "en", "Hello, world"},
        {nullptr, "../../etc", "en", "Hello, world"},
    };
    for (const Case& c : cases) {
        ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", nullptr), lang("LANG", c.lang);
        Ref<NSBundle> bundle = NSBundle::bundleWithPath(VELMIRA_TEST_RESOURCES);
        EXPECT_EQ(bundle->preferredLocalization(), NSString(c.language)) << (c.lang ? c.lang : "");
        EXPECT_EQ(bundle->localizedStringForKey("Hello", "", ""), NSString(c.hello)) << (c.lang ? c.lang : "");
        // A key missing from every table returns the given value in every language.
        EXPECT_EQ(bundle->localizedStringForKey("Dismiss [Alert - Dismiss - Button]", "Dismiss", ""), NSString("Dismiss"));
    }
}

// A table is read at the first lookup and kept afterwards, so rewriting the file later does not
// change the answer.
TEST(Bundle, KeepsATableOnceRead)
{
    ScopedEnv all("LC_ALL", "en_GB.UTF-8");
    // The folder is made under the shared temporary directory and is not removed afterwards.
    const Kernel::String folder = Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetTemporaryDirectory(), "cached/Resources");
    ASSERT_TRUE(Kernel::FileSystem::CreateDirectoryRecursive(Kernel::PathTraitsUnix::Append(folder, "en.lproj")));
    const std::string file = Kernel::PathTraitsUnix::Append(folder, "en.lproj/Localizable.strings").str();
    std::ofstream(file) << "\"k\" = \"first\";\n";
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(NSString(folder));
    EXPECT_EQ(bundle->localizedStringForKey("k", "", ""), NSString("first"));
    std::ofstream(file) << "\"k\" = \"second\";\n";
    EXPECT_EQ(bundle->localizedStringForKey("k", "", ""), NSString("first"));
}

// A resource is read only from a regular file within the cap: a FIFO never
// holds the bundle, a folder is no Info, an oversized nib is named and refused.
TEST(Bundle, ReadsResourcesOnlyFromRegularFilesWithinTheCap)
{
    ScopedEnv all("LC_ALL", "en_GB.UTF-8");
    const TestSupport::TemporaryFolder folder("velmira-bundle");
    const std::filesystem::path resources = folder.Path();
    std::filesystem::create_directories(resources / "en.lproj");
    std::filesystem::create_directories(resources / "nibs");
    // Info.json is made a directory, so it exists but is not a regular file.
    std::filesystem::create_directories(resources / "Info.json");
    // A FIFO stands in for the strings table. Opening a FIFO for reading waits for a writer, so
    // the test would hang if the bundle tried to read it.
    ASSERT_EQ(::mkfifo((resources / "en.lproj/Localizable.strings").c_str(), 0600), 0);
    const std::filesystem::path nib = resources / "nibs/Big.json";
    std::ofstream(nib) << "{}";
    // The size is one byte over 16 MiB, the cap printed below as 16777216.
    std::filesystem::resize_file(nib, (16u << 20) + 1);

    Kernel::testing::TraceCapture trace;
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(NSString(resources.string()));
    EXPECT_EQ(bundle->localizedStringForKey("Hello", "", ""), NSString("Hello"));
    EXPECT_FALSE(bundle->infoString("CFBundleName"));
    EXPECT_FALSE(bundle->loadNibNamed("Big", nullptr, nullptr));
    // Only the nib leaves traces; the FIFO and the folder are passed over without a message.
    EXPECT_EQ(trace.Text(), nib.string() + ": larger than 16777216 bytes; not read\n" +
                                "nib \"Big\": " + nib.string() + " cannot be read\n");
}

// The bundle's traces show its paths, a nib's name and a parser's message
// escaped: no byte of them acts on a terminal.
TEST(Bundle, TracesShowPathsNamesAndMessagesEscaped)
{
    ScopedEnv all("LC_ALL", "en_GB.UTF-8");
    const TestSupport::TemporaryFolder folder("velmira-bundle");
    // The folder name holds control bytes, so every path the bundle reports carries them.
    const std::filesystem::path resources = folder.Path() / "R\033]0;t\007";
    std::filesystem::create_directories(resources / "en.lproj");
    std::ofstream(resources / "Info.json") << "[]";
    std::ofstream(resources / "en.lproj/Localizable.strings") << "\"k\" = x\033[2J;\n";
    // This is the path as traces must show it, with each control byte written as a \x escape.
    const std::string shown = (folder.Path() / "R\\x1b]0;t\\x07").string();

    Kernel::testing::TraceCapture trace;
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(NSString(resources.string()));
    EXPECT_FALSE(bundle->infoString("CFBundleName"));
    EXPECT_EQ(bundle->localizedStringForKey("k", "", ""), NSString("k"));
    EXPECT_FALSE(bundle->loadNibNamed("n\033[2J", nullptr, nullptr));
    // There is one trace per resource: the Info is a JSON array rather than an object, the strings
    // value is unquoted, and the nib whose name holds control bytes has no file.
    EXPECT_EQ(trace.Text(), shown + "/Info.json: not a JSON object; Info ignored\n" + shown +
                                "/en.lproj/Localizable.strings:1: expected a quoted value; entry skipped\n" +
                                "nib \"n\\x1b[2J\": " + shown + "/nibs/n\\x1b[2J.json cannot be read\n");
}

}  // namespace
