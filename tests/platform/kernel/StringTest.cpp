// Number formatting, numbered placeholders, byte-wise traits and four-character codes.
#include "platform/kernel/String.h"
#include "platform/kernel/FourCharacterCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Kernel::String;

namespace {

// Each value must come out as plain decimal digits, with no padding and no grouping unless
// grouping is asked for.
TEST(String, ToStringIsPlainDecimal)
{
    EXPECT_EQ(Kernel::ToString(std::uint64_t(0)).str(), "0");
    EXPECT_EQ(Kernel::ToString(std::uint64_t(1234567)).str(), "1234567");
    // Both extremes are checked: the unsigned maximum has twenty digits, and the signed minimum
    // has no positive counterpart in int64_t. Both must still come out with their exact digits and
    // sign.
    EXPECT_EQ(Kernel::ToString(std::numeric_limits<std::uint64_t>::max()).str(), "18446744073709551615");
    EXPECT_EQ(Kernel::ToString(-1).str(), "-1");
    EXPECT_EQ(Kernel::ToString(std::numeric_limits<std::int64_t>::min()).str(), "-9223372036854775808");
    // With the third argument true, digits are grouped by threes from the right with commas, so
    // 1234567 becomes 1,234,567.
    EXPECT_EQ(Kernel::ToString(1234567, 0, true).str(), "1,234,567");
}

TEST(String, AppendFormatFillsEachPlaceholderOnce)
{
    // Each case pairs a format with its arguments. %n takes the n-th argument counting from one,
    // so "%2-%1-%2" with a and b gives b-a-b.
    struct Case { const char* format; std::initializer_list<String> args; const char* expected; };
    const Case cases[] = {
        {"Assert: %1:%2 (%3)", {"Stroke", "12", "x"}, "Assert: Stroke:12 (x)"},
        {"%2-%1-%2", {"a", "b"}, "b-a-b"},
        {"%1", {"%2"}, "%2"},                      // substituted text is not scanned again
        {"%1 and %3", {"x"}, "x and %3"},          // a placeholder without argument stays
        {"100%", {}, "100%"},
        {"", {"x"}, ""},
    };
    // A fresh output string per case keeps text from an earlier case out of the next comparison.
    for (const Case& c : cases) {
        String out;
        Kernel::AppendFormatVT(out, c.format, c.args);
        EXPECT_EQ(out.str(), c.expected) << c.format;
    }
    // AppendFormatVT appends rather than replaces, so existing text stays in front of the
    // substituted result.
    String prefix("pre:");
    Kernel::AppendFormatVT(prefix, "%1", {String("x")});
    EXPECT_EQ(prefix.str(), "pre:x");
}

TEST(String, CopiesDoNotShareAppends)
{
    String a("shared");
    String b = a;
    a += "-more";
    EXPECT_EQ(b.str(), "shared");
    EXPECT_EQ(a.str(), "shared-more");
    // After the original grows, the copy must still end with a terminator at its own length, so
    // the append must not have written into what the copy reads.
    EXPECT_EQ(b.c_str()[b.GetLength()], '\0');
}

TEST(String, BaseCharTraitsAreByteWise)
{
    // In byte order 'B' (0x42) sorts before 'a' (0x61), so the result is negative even though b
    // follows a alphabetically.
    EXPECT_LT(Kernel::BaseCharTraits::Compare("B.tsvelm", "a.tsvelm"), 0);  // case-sensitive
    // A proper prefix compares as smaller than the longer string.
    EXPECT_GT(Kernel::BaseCharTraits::Compare("ab", "a"), 0);
    EXPECT_EQ(Kernel::BaseCharTraits::Compare("", ""), 0);
    EXPECT_FALSE(Kernel::BaseCharTraits::IsEqual("a.TSVELM", "a.tsvelm"));
    String s(" \t unit.tsvelm \r\n");
    // Trimming both ends strips the space, tab, carriage return and line feed and leaves the inner
    // text unchanged.
    Kernel::BaseCharTraits::TrimRight(s);
    Kernel::BaseCharTraits::TrimLeft(s);
    EXPECT_EQ(s.str(), "unit.tsvelm");
    String blank("  \t");
    // A string made only of whitespace trims all the way to empty.
    Kernel::BaseCharTraits::TrimRight(blank);
    EXPECT_TRUE(blank.IsEmpty());
}

// The first character is the most significant byte; characters above 0x7F
// are taken as unsigned bytes, never sign-extended into the others.
static_assert(Kernel::FourCharacterCode("vect") == 0x76656374);
// The trailing space is an ordinary byte, 0x20, and lands in the lowest position.
static_assert(Kernel::FourCharacterCode("hdr ") == 0x68647220);
static_assert(Kernel::FourCharacterCode("\xFF\x01\x80\x7F") == 0xFF01807F);

}  // namespace
