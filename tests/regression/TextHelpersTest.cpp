// Message formatting and path building of the harness.
#include "regression/TextHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Kernel::String;

namespace {

TEST(TextHelpers, FormatTextFillsEveryRow)
{
    EXPECT_EQ(FormatText("Assert: %1:%2 (%3)", "Stroke", 12, "x").str(), "Assert: Stroke:12 (x)");
    EXPECT_EQ(FormatText("[InitBackend] assert: %1:%2 (%3)", "a.cpp", -1, "p != %2").str(),
              "[InitBackend] assert: a.cpp:-1 (p != %2)");
    EXPECT_EQ(FormatText("Render time: %1 ms", std::uint64_t(1234567)).str(), "Render time: 1234567 ms");
    // The largest std::uint64_t prints in full as 18446744073709551615, with no sign and no
    // truncation.
    EXPECT_EQ(FormatText("%1 bytes of planar memory leaked", std::numeric_limits<std::uint64_t>::max()).str(),
              "18446744073709551615 bytes of planar memory leaked");
    EXPECT_EQ(FormatText("Slower: baseline: %1 ms, current: %2 ms", std::uint64_t(10), std::uint64_t(30)).str(),
              "Slower: baseline: 10 ms, current: 30 ms");
    EXPECT_EQ(FormatText("Snapshot render comparison %1/%2 (%3)", std::uint64_t(1), std::uint64_t(2), String("%1 snap")).str(),
              "Snapshot render comparison 1/2 (%1 snap)");
    // A negative int keeps its minus sign.
    EXPECT_EQ(FormatText(", spread: %1", -1).str(), ", spread: -1");
    EXPECT_EQ(FormatText("Pixel diff count: %1, max channel diff: %2 (%3 bit)", 1000000, 255, 8).str(),
              "Pixel diff count: 1000000, max channel diff: 255 (8 bit)");
    EXPECT_EQ(FormatText(".%1", String("baseline")).str(), ".baseline");
}

TEST(TextHelpers, MakeAndAppendText)
{
    // The second argument is a length: 3 keeps "abc", -1 takes the string up to its terminating
    // NUL, and 0 or a null pointer gives an empty String.
    EXPECT_EQ(MakeText("abcdef", 3).str(), "abc");
    EXPECT_EQ(MakeText("abcdef", -1).str(), "abcdef");
    EXPECT_TRUE(MakeText("abc", 0).IsEmpty());
    EXPECT_TRUE(MakeText(nullptr, -1).IsEmpty());

    String original = MakeText("unit", -1);
    String shared = original;
    // The copy "shared" still reads "unit" afterwards, so appending changes only the String it is
    // given.
    AppendText(original, ".tsvelm", -1);
    EXPECT_EQ(original.str(), "unit.tsvelm");
    EXPECT_EQ(shared.str(), "unit");
    // A length of 1 appends only the first character, "x".
    AppendText(original, "xyz", 1);
    EXPECT_EQ(original.str(), "unit.tsvelmx");
}

TEST(TextHelpers, AppendPathComponent)
{
    String path("/tmp/data");
    String other = path;
    // A single '/' is put between the path and the component, and the call returns true. The copy
    // "other" keeps the old path.
    EXPECT_TRUE(AppendPathComponent(path, "test.persona", -1));
    EXPECT_EQ(path.str(), "/tmp/data/test.persona");
    EXPECT_EQ(other.str(), "/tmp/data");

    String trailing("/tmp/data/");
    // A path that already ends in '/' does not get a second one.
    EXPECT_TRUE(AppendPathComponent(trailing, "Resources", -1));
    EXPECT_EQ(trailing.str(), "/tmp/data/Resources");

    String unchanged("/tmp");
    // An empty component, a zero length or a null pointer each return false and leave the path as
    // it was.
    EXPECT_FALSE(AppendPathComponent(unchanged, "", -1));
    EXPECT_FALSE(AppendPathComponent(unchanged, "abc", 0));
    EXPECT_FALSE(AppendPathComponent(unchanged, nullptr, 5));
    EXPECT_EQ(unchanged.str(), "/tmp");

    String part("/a");
    // A length of 2 takes "bc" from "bcdef", which gives "/a/bc".
    EXPECT_TRUE(AppendPathComponent(part, "bcdef", 2));
    EXPECT_EQ(part.str(), "/a/bc");
}

}  // namespace
