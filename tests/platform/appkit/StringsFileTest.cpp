// The string-table parser: entries, escapes, comments and malformed lines.
#include "platform/appkit/StringsFile.h"

#include <gtest/gtest.h>

namespace {

using appkit::ParseStrings;

TEST(StringsFile, ReadsEntriesWithEscapesAndComments)
{
    // Feeds one text that mixes a byte-order mark, a block comment over two lines, a line comment,
    // two entries on one line, a comment between '=' and the value, space before ';' and a
    // repeated key.
    const appkit::StringsTable t = ParseStrings(
        "\xEF\xBB\xBF/* header\n   comment */\n"
        "\"Dismiss [Alert - Dismiss - Button]\" = \"Schlie\xC3\x9F" "en\";\n"
        "// line comment\n"
        "\"a\"=\"b\";\"quote \\\" back \\\\\" = /* inside */ \"line\\nbreak\\ttab\\r\";\n"
        "\"Repeat %@\" = \"Wiederholen %@\" ;\n"
        "\"a\" = \"later wins\";\n");
    EXPECT_TRUE(t.errors.empty());
    // Five assignments give four entries, because the second "a" replaces the first.
    ASSERT_EQ(t.entries.size(), 4u);
    EXPECT_EQ(t.entries.at("Dismiss [Alert - Dismiss - Button]"), "Schlie\xC3\x9F" "en");
    EXPECT_EQ(t.entries.at("quote \" back \\"), "line\nbreak\ttab\r");
    EXPECT_EQ(t.entries.at("Repeat %@"), "Wiederholen %@");
    EXPECT_EQ(t.entries.at("a"), "later wins");
}

TEST(StringsFile, ReportsAndSkipsMalformedLines)
{
    struct Case {
        const char* line;
        const char* message;
    };
    // Each line is placed between two good entries, so every case checks the reported line (2) and
    // that parsing resumes after the bad line.
    const Case cases[] = {
        {"\"k\" \"v\";", "expected '=' after the key"},
        {"\"k\" = v;", "expected a quoted value"},
        {"\"k\" = \"v\"", "expected ';' after the value"},
        {"k = \"v\";", "expected a quoted key"},
        {"\"k\" = \"v\\q\";", "unknown escape"},
        {"\"k\" = \"never ends;", "line break inside a text"},
        {"\"k\xFF\" = \"v\";", "text is not valid UTF-8"},
        {"\"\xC0\xAF\" = \"overlong\";", "text is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("\"before\" = \"1\";\n") + c.line + "\n\"after\" = \"2\";\n";
        const appkit::StringsTable t = ParseStrings(text);
        ASSERT_EQ(t.errors.size(), 1u) << c.line;
        EXPECT_EQ(t.errors[0].line, 2u) << c.line;
        EXPECT_EQ(t.errors[0].message, c.message) << c.line;
        // Only "before" and "after" are kept; the bad line adds nothing, even in cases where its
        // key was read in full.
        EXPECT_EQ(t.entries.size(), 2u) << c.line;
        EXPECT_EQ(t.entries.count("after"), 1u) << c.line;
        EXPECT_EQ(t.entries.count("k"), 0u) << c.line;
    }
}

TEST(StringsFile, AnUnterminatedCommentEndsTheTable)
{
    const appkit::StringsTable t = ParseStrings("\"a\" = \"1\";\n\n/* open\n\"b\" = \"2\";\n");
    ASSERT_EQ(t.errors.size(), 1u);
    EXPECT_EQ(t.errors[0].line, 3u);
    EXPECT_EQ(t.errors[0].message, "comment never ends");
    EXPECT_EQ(t.entries.size(), 1u);
    // Empty input, and input of whitespace plus a line comment with no final line feed, give no
    // errors.
    EXPECT_TRUE(ParseStrings("").entries.empty());
    EXPECT_TRUE(ParseStrings("  \n// only a comment").errors.empty());
}

}  // namespace
