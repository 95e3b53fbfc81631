// The localisation helper: lookup under "KEY [CONTEXT]", exact contexts, and the bare key when there is no entry.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "appshell/Localisation.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/StringsFile.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/kernel/FileSystem.h"

#include <gtest/gtest.h>

namespace {

const char* const kFixture = VELMIRA_SOURCE_DIR "/tests/appshell/fixtures/LocalisationResources";

class Localisation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tables are chosen by language; these fixtures are English.
        ::setenv("LC_ALL", "en_GB.UTF-8", 1);
        m_bundle = NSBundle::bundleWithPath(kFixture);
    }
    NSString Lookup(const char* key, const char* context)
    {
        return LocalisedStringWithContextInBundle(m_bundle.get(), key, context);
    }
    Ref<NSBundle> m_bundle;
};

TEST_F(Localisation, ContextsAreComparedExactlyAndAMissingEntryGivesTheBareKey)
{
    struct Case {
        const char* key;
        const char* context;
        const char* expected;
    };
    const Case cases[] = {
        // The same key under two contexts that differ only in case selects two entries.
        {"Learn Spelling", "Context Menu", "Learn (capital M context)"},
        {"Learn Spelling", "Context menu", "Learn (small m context)"},
        // A leading blank of the context is kept: two blanks stand between the key and the word.
        {"Velmira Persona.", " Workspace Warning Caption", "Caption: the context with its leading blank"},
        {"Velmira Persona.", "Workspace Warning Caption", "Caption: the context without a blank"},
        // "larey" is looked up as written.
        {"Please select a pixel layer or mask before entering Liquify.", "Alert - Select raster larey or mask", "Message under larey"},
        // No entry: the key itself, never its lookup key; no case folding, no trimming.
        {"Dismiss", "Alert - Dismiss - Button", "Dismiss"},
        {"Learn Spelling", "context menu", "Learn Spelling"},
        {"Learn Spelling ", "Context Menu", "Learn Spelling "},
        // Placeholders come back untouched, from an entry or from the fallback.
        {"Repeat %@", "Raster menu", "Repeat %@"},
        {"Fade %@…", "Raster menu", "Fondu %@…"},
        {"Two\nlines", "Context menu", "Deux\nlignes"},
        {"", "Empty key", "an entry for the empty key"},
        {"", "No entry", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Lookup(c.key, c.context).str(), c.expected) << '"' << c.key << "\" [" << c.context << ']';
}

TEST_F(Localisation, TheHelperLooksInTheMainBundleAndIgnoresItsThirdArgument)
{
    appkit::testing::SetMainBundle(m_bundle.get());
    const int ignored = 7;
    EXPECT_EQ(LocalisedStringWithContext("Learn Spelling", "Context Menu").str(), "Learn (capital M context)");
    EXPECT_EQ(LocalisedStringWithContext("Learn Spelling", "Context menu", &ignored).str(), "Learn (small m context)");
    EXPECT_EQ(LocalisedStringWithContext("Repeat %@", "Raster menu", nullptr).str(), "Repeat %@");
    appkit::testing::SetMainBundle(nullptr);
}

TEST_F(Localisation, AMissingTableOrBundleGivesTheBareKey)
{
    const std::string empty = Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetTemporaryDirectory(), "no-tables").str();
    Ref<NSBundle> bare = NSBundle::bundleWithPath(empty);
    EXPECT_EQ(LocalisedStringWithContextInBundle(bare.get(), "Learn Spelling", "Context Menu").str(), "Learn Spelling");
    EXPECT_EQ(LocalisedStringWithContextInBundle(nullptr, "Pixel", "Persona Name").str(), "Pixel");
}

// The English table that ships in the bundle.
TEST(EnglishTable, ParsesCleanlyAndLeavesTheFallbackTextsWithoutEntries)
{
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    const std::string resources = VELMIRA_SOURCE_DIR "/resources";
    std::ifstream file(resources + "/en.lproj/Localizable.strings", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const appkit::StringsTable table = appkit::ParseStrings(text);
    EXPECT_TRUE(table.errors.empty()) << table.errors.front().line << ": " << table.errors.front().message;
    ASSERT_FALSE(table.entries.empty());
    for (const auto& [key, value] : table.entries) {
        // Every entry is "ENGLISH [CONTEXT]" and, in English, shows the English text.
        const std::size_t open = key.rfind(" [");
        ASSERT_TRUE(open != std::string::npos && key.back() == ']') << key;
        EXPECT_EQ(value, key.substr(0, open)) << key;
    }
    for (const char* absent : {"Dismiss [Alert - Dismiss - Button]", "Repeat %@ [Raster menu]", "Velmira [Persona Name]"})
        EXPECT_EQ(table.entries.count(absent), 0u) << absent;

    Ref<NSBundle> bundle = NSBundle::bundleWithPath(resources);
    EXPECT_EQ(LocalisedStringWithContextInBundle(bundle.get(), "Dismiss", "Alert - Dismiss - Button").str(), "Dismiss");
    EXPECT_EQ(LocalisedStringWithContextInBundle(bundle.get(), "Repeat %@", "Raster menu").str(), "Repeat %@");
    EXPECT_EQ(LocalisedStringWithContextInBundle(bundle.get(), "Velmira", "Persona Name").str(), "Velmira");
    EXPECT_EQ(LocalisedStringWithContextInBundle(bundle.get(), "Fade %@…", "Raster menu").str(), "Fade %@…");
    EXPECT_TRUE(table.entries.count("Learn Spelling [Context Menu]"));
    EXPECT_TRUE(table.entries.count("Velmira Persona. [ Workspace Warning Caption]"));
}

}  // namespace
