// Unit extensions, ignore files and the discovery walk.
#include "regression/UnitDiscovery.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/DeepFolders.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

using Kernel::String;
using namespace RegressionRunner;
namespace fs = std::filesystem;

namespace {

TEST(UnitDiscovery, GetExtensionTable)
{
    struct Row {
        const char* path;
        const char* withDot;
        const char* withoutDot;
    };
    // The extension is the text after the last dot of the last path component. A name whose only
    // dot comes first (".tsvelm", "dir/.tsvelm", "/.tsvelm") has no extension. A dot in a folder
    // name ("dir.x/a", "d.x/.y") does not count. "a." gives "." with the dot and "" without it.
    // "dir/.a.tsvelm" gives ".tsvelm" because its last dot is not its first.
    const Row rows[] = {
        {"a.tsvelm", ".tsvelm", "tsvelm"},   {"dir.x/a", "", ""},          {".tsvelm", "", ""},
        {"dir/.tsvelm", "", ""},              {"a.", ".", ""},              {"a", "", ""},
        {"a.b.persona", ".persona", "persona"}, {"", "", ""},             {"dir/", "", ""},
        {"dir/.a.tsvelm", ".tsvelm", "tsvelm"}, {"/.tsvelm", "", ""},     {"d.x/.y", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GetExtension(row.path, true).str(), row.withDot) << row.path;
        EXPECT_EQ(GetExtension(row.path, false).str(), row.withoutDot) << row.path;
    }
}

TEST(UnitDiscovery, IsUnitFileKnowsTheSixExtensionsCaseSensitively)
{
    // All six extensions count, and a leading "./d/" folder makes no difference.
    for (const char* unit : {"a.tsvelm", "a.tessaron_velmira", "a.tessaron_ostrane", "a.tsostr", "a.persona", "./d/a.tskarv"})
        EXPECT_TRUE(IsUnitFile(unit)) << unit;
    // Upper case, a hidden name with no stem, a trailing ".bak", a trailing slash and a name with
    // no dot are all rejected.
    for (const char* other : {"a.TSVELM", "a.Persona", ".tsvelm", "sub/.tsvelm", "archive.tsvelm.bak", "a.tsvelm/", "tsvelm", "a.txt"})
        EXPECT_FALSE(IsUnitFile(other)) << other;
}

class DiscoveryTree : public ::testing::Test {
protected:
    void Write(const std::string& relative, const std::string& text) { TestSupport::WriteAll(root / relative, text); }
    const TestSupport::TemporaryFolder folder{"velmira-discovery"};
    // root refers to folder's path, so folder must be declared above it: members are initialised
    // in declaration order.
    const fs::path& root = folder.Path();
};

TEST_F(DiscoveryTree, IgnoreFileEntriesAreTrimmedAndCommentsCut)
{
    // The entries of both ignore files are trimmed, and text from '#' to the end of the line is
    // cut. Blank lines and lines of only spaces are dropped. The NUL ends only its own line, so
    // "d" is kept, "tail.tsvelm" is lost, and "sub/e.tsvelm" on the next line survives.
    Write("ignore.txt", std::string("  a.tsvelm  \t# why\r\n#b.tsvelm\n\n   \nc.tsvelm#d\nd") + '\0' +
                            "tail.tsvelm\nsub/e.tsvelm\n");
    Write("ignore_mac.txt", "a.tsvelm\nf.tsvelm");
    IgnoreList list;
    list.Load(root.string());
    // The result is sorted and keeps duplicates: "a.tsvelm" appears twice, once from each file.
    const std::vector<String> expected{"a.tsvelm", "a.tsvelm", "c.tsvelm", "d", "f.tsvelm", "sub/e.tsvelm"};
    EXPECT_EQ(list.Entries(), expected);

    Kernel::FileEnumerator::Entry entry;
    for (const char* name : {"a.tsvelm", "c.tsvelm", "f.tsvelm"}) {
        entry.name = name;
        EXPECT_TRUE(list.Contains(entry)) << name;
    }
    // Matching compares the whole entry name exactly and is case sensitive. "e.tsvelm" does not
    // match the listed "sub/e.tsvelm", and an empty name matches nothing.
    for (const char* name : {"b.tsvelm", "e.tsvelm", "A.tsvelm", "zz.tsvelm", ""}) {
        entry.name = name;
        EXPECT_FALSE(list.Contains(entry)) << name;
    }
}

TEST_F(DiscoveryTree, FindUnitsFillsOnlyTheListsGiven)
{
    Write("a.tsvelm", "");
    Write("b.txt", "");
    Write("sub/c.tsostr", "");
    Write("sub/ignore.txt", "c.tsostr\n");
    Write("ignore.txt", "c.tsostr\n");

    std::vector<String> units, ignored;
    // The walk goes down into "sub". Found paths are full paths under root. "b.txt" is neither a
    // unit nor ignored.
    FindUnits(root.string(), &units, &ignored);
    EXPECT_EQ(units, std::vector<String>{String((root / "a.tsvelm").string())});
    EXPECT_EQ(ignored, std::vector<String>{String((root / "sub/c.tsostr").string())});

    std::vector<String> onlyIgnored;
    // A null units pointer skips that list only, and the ignored list comes out the same.
    FindUnits(root.string(), nullptr, &onlyIgnored);
    EXPECT_EQ(onlyIgnored, ignored);

    std::vector<String> none;
    // A folder that does not exist adds nothing, even when the same vector is passed for both
    // lists.
    FindUnits((root / "missing").string(), &none, &none);
    EXPECT_TRUE(none.empty());
}

// A folder that cannot be listed adds no units and is named once with the
// reason; no ignore file inside it is spoken of.
TEST_F(DiscoveryTree, AFolderWhosePathIsTooLongIsNamedOnStandardError)
{
    Write("a.tsvelm", "");
    const TestSupport::DeepFolders deep(root.string());
    ASSERT_TRUE(deep.Made());
    ASSERT_GE(deep.Path().size(), std::size_t(PATH_MAX));

    std::vector<String> units, ignored;
    testing::internal::CaptureStderr();
    FindUnits(root.string(), &units, &ignored);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(units, std::vector<String>{String((root / "a.tsvelm").string())});
    EXPECT_TRUE(ignored.empty());
    EXPECT_EQ(err, "Cannot search '" + deep.Path() + "': File name too long\n");
}

// A folder just short of the path limit is searched as any other: its ignore
// files are read (their own paths would be too long), and nothing is said.
TEST_F(DiscoveryTree, AFolderJustShortOfThePathLimitHasItsIgnoreFilesRead)
{
    // "/ignore_mac.txt" is 15 characters, so at PATH_MAX - 14 its full path is PATH_MAX + 1, and
    // at PATH_MAX - 1 it is PATH_MAX + 14. Both are over the limit, yet the file must still be
    // read.
    for (const std::size_t length : {std::size_t(PATH_MAX - 14), std::size_t(PATH_MAX - 1)}) {
        TestSupport::DeepFolders deep(root.string(), length);
        ASSERT_TRUE(deep.Made());
        ASSERT_EQ(deep.Path().size(), length);
        deep.Write("ignore_mac.txt", "hidden.tsvelm\n");
        deep.Write("hidden.tsvelm", "");

        std::vector<String> units, ignored;
        testing::internal::CaptureStderr();
        FindUnits(root.string(), &units, &ignored);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << length;
        EXPECT_EQ(units, std::vector<String>{String(deep.Path() + "/deep.tsvelm")}) << length;
        EXPECT_EQ(ignored, std::vector<String>{String(deep.Path() + "/hidden.tsvelm")}) << length;
    }
}

TEST(UnitDiscovery, TrimStringTrimsBothEnds)
{
    // Spaces, tabs, carriage returns and line feeds go from both ends, while the inner space
    // stays.
    String text(" \t a b \r\n");
    TrimString(text);
    EXPECT_EQ(text.str(), "a b");
}

}  // namespace
