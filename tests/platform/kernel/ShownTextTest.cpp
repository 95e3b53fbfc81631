// Outside text shown escaped: UTF-8 sequences, controls of both sets, line breaks.
#include "platform/kernel/ShownText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(ShownText, Utf8SequenceLengthTable)
{
    struct Row {
        std::string text;
        std::size_t length;
    };
    const Row rows[] = {
        {"", 0},
        {"a", 1},
        {std::string(1, '\0'), 1},
        {"\x7f", 1},
        {"\xc3\xa9x", 2},           // é
        {"\xc2\x9b", 2},            // U+009B, a C1 control, is valid UTF-8
        {"\xe4\xb8\xad", 3},        // 中
        {"\xe2\x80\xa8", 3},        // U+2028
        {"\xf0\x9f\x98\x80", 4},    // U+1F600
        {"\xf4\x8f\xbf\xbf", 4},    // U+10FFFF
        {"\x80", 0},                // a stray continuation byte
        {"\xc0\xaf", 0},            // overlong "/"
        {"\xc1\xbf", 0},            // overlong
        {"\xe0\x9f\xbf", 0},        // overlong three-byte form
        {"\xed\xa0\x80", 0},        // a surrogate
        {"\xf0\x8f\xbf\xbf", 0},    // overlong four-byte form
        {"\xf4\x90\x80\x80", 0},    // above U+10FFFF
        {"\xf5\x80\x80\x80", 0},
        {"\xff", 0},
        {"\xc3", 0},                // cut short
        {"\xe4\xb8", 0},
        {"\xe4\xb8x", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(Kernel::Utf8SequenceLength(row.text), row.length) << row.text;
}

// A text without breaks is shown as it is, backslashes included; one with a
// break is escaped throughout, so "a\\nb" and "a" LF "b" never look alike.
// ShowEscaped does the same for every control (C0, DEL, C1) and every byte
// that is not UTF-8: "\\x1b" typed and an escape character never look alike;
// valid UTF-8 (accents, CJK, U+00A0 just past the C1 controls) is kept.
TEST(ShownText, ShowLineBreaksAndShowEscapedTable)
{
    struct Row {
        std::string text;
        bool hasBreak;
        std::string shown;
        bool unprintable;
        std::string escaped;
    };
    const Row rows[] = {
        {"", false, "", false, ""},
        {"a\\nb", false, "a\\nb", false, "a\\nb"},
        {"a\nb", true, "a\\nb", true, "a\\nb"},
        {"a\rb\\", true, "a\\rb\\\\", true, "a\\rb\\\\"},
        {"\r\n", true, "\\r\\n", true, "\\r\\n"},
        {"tab\there", false, "tab\there", true, "tab\\x09here"},
        {"a\\x1bb", false, "a\\x1bb", false, "a\\x1bb"},
        {"caf\xc3\xa9 \xe4\xb8\xad ~.tsvelm", false, "caf\xc3\xa9 \xe4\xb8\xad ~.tsvelm", false,
         "caf\xc3\xa9 \xe4\xb8\xad ~.tsvelm"},
        {"\033[1A\033[2Kx\\", false, "\033[1A\033[2Kx\\", true, "\\x1b[1A\\x1b[2Kx\\\\"},
        {"\x01\x1f\x7f\x20\n", true, "\x01\x1f\x7f \\n", true, "\\x01\\x1f\\x7f \\n"},
        {std::string("a\0b", 3), false, std::string("a\0b", 3), true, "a\\x00b"},
        {"\xc2\x9b" "31m\xc2\x80\xc2\x9f\xc2\xa0", false, "\xc2\x9b" "31m\xc2\x80\xc2\x9f\xc2\xa0", true,
         "\\xc2\\x9b31m\\xc2\\x80\\xc2\\x9f\xc2\xa0"},
        {"\xff\\\xc3(\xed\xa0\x80\xe4\xb8", false, "\xff\\\xc3(\xed\xa0\x80\xe4\xb8", true,
         "\\xff\\\\\\xc3(\\xed\\xa0\\x80\\xe4\\xb8"},
        {"\xe2\x80\xa8\xf0\x9f\x98\x80", false, "\xe2\x80\xa8\xf0\x9f\x98\x80", false, "\xe2\x80\xa8\xf0\x9f\x98\x80"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Kernel::HasLineBreak(row.text), row.hasBreak) << row.text;
        EXPECT_EQ(Kernel::ShowLineBreaks(row.text).str(), row.shown) << row.text;
        EXPECT_EQ(Kernel::HasUnprintable(row.text), row.unprintable) << row.text;
        EXPECT_EQ(Kernel::ShowEscaped(row.text).str(), row.escaped) << row.text;
    }
}

// ShowUnicodeEscaped escapes C1 controls and bytes that are not UTF-8 (and then
// backslashes) as ShowEscaped does, and lets C0 controls and DEL through.
TEST(ShownText, ShowUnicodeEscapedLetsC0ControlsThrough)
{
    const std::pair<std::string, std::string> rows[] = {
        {"a\rb\033[2K\x7f\\", "a\rb\033[2K\x7f\\"},
        {"\033\xc2\x9b" "31m\\", "\033\\xc2\\x9b31m\\\\"},
        {"\xff\xc3(\xe4\xb8", "\\xff\\xc3(\\xe4\\xb8"},
        {"caf\xc3\xa9\xc2\xa0\xe2\x80\xa8", "caf\xc3\xa9\xc2\xa0\xe2\x80\xa8"},
    };
    for (const auto& [text, shown] : rows) EXPECT_EQ(Kernel::ShowUnicodeEscaped(text).str(), shown) << text;
}

}  // namespace
