// The headless event syntax.
#include "platform/appkit/HeadlessEvents.h"
#include "platform/appkit/NSEvent.h"

#include <gtest/gtest.h>

namespace {

using appkit::HeadlessEvent;

// The event of a line that must parse (nothing for a blank or comment line).
std::optional<HeadlessEvent> Parse(std::string_view line)
{
    // A failure puts the parser's error text into the test output; a blank or comment line
    // succeeds with no event, and so does an error, both coming back as nullopt.
    auto parsed = appkit::ParseHeadlessEvent(line);
    EXPECT_TRUE(parsed) << line << ": " << (parsed ? "" : parsed.Error());
    return parsed ? *std::move(parsed) : std::nullopt;
}

TEST(HeadlessEvents, ParsesEachKindOfEvent)
{
    // The selector is kept as written, colon included.
    std::optional<HeadlessEvent> e = Parse("menu addGaussianBlurFilterRasterLayer:");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::Menu);
    EXPECT_EQ(e->text, "addGaussianBlurFilterRasterLayer:");

    // Leading spaces and a trailing carriage return are ignored; each modifier word after the key
    // adds its flag.
    ASSERT_TRUE(e = Parse("  key t shift cmd\r"));
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::Key);
    EXPECT_EQ(e->text, "t");
    EXPECT_EQ(e->modifiers, NSUInteger(NSEventModifierFlagShift | NSEventModifierFlagCommand));

    struct KeyCase {
        const char* line;
        const char* characters;
    };
    // Function key names ignore case; "space" names a space; a U+ code point and the same
    // character written directly give the same UTF-8 bytes; any other single character stands for
    // itself.
    const KeyCase keys[] = {{"key f15", "\xEF\x9C\x92"}, {"key F16", "\xEF\x9C\x93"}, {"key space", " "}, {"key U+00E9", "\xC3\xA9"},
                            {"key \xC3\xA9", "\xC3\xA9"}, {"key f", "f"}, {"key 1", "1"}, {"key #", "#"}};
    for (const KeyCase& k : keys) {
        ASSERT_TRUE(e = Parse(k.line)) << k.line;
        EXPECT_EQ(e->text, k.characters) << k.line;
    }

    // After the kind number come an optional index, "at" with two numbers, which may be fractional
    // or negative, modifiers, and "choose" with a selector.
    ASSERT_TRUE(e = Parse("rightclick 2 3 at 10.5 -4 command choose insertRow:"));
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::RightClick);
    EXPECT_EQ(e->number, 2);
    EXPECT_EQ(e->index, 3);
    EXPECT_EQ(e->location, NSMakePoint(10.5, -4));
    EXPECT_EQ(e->modifiers, NSUInteger(NSEventModifierFlagCommand));
    EXPECT_EQ(e->choose, "insertRow:");
    // Without an index, the index is -1.
    ASSERT_TRUE(e = Parse("rightclick 0"));
    EXPECT_EQ(e->index, -1);

    // Everything after the keyword is the path, inner spaces included; the extra space after
    // "open" is dropped.
    ASSERT_TRUE(e = Parse("open  /tmp/a file.tsvelm"));
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::Open);
    EXPECT_EQ(e->text, "/tmp/a file.tsvelm");
    ASSERT_TRUE(e = Parse("tool 126"));
    EXPECT_EQ(e->number, 126);
    ASSERT_TRUE(e = Parse("quit"));
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::Quit);

    // Blank and comment lines parse successfully but hold no event, which keeps them apart from
    // errors.
    for (const char* nothing : {"", "   ", "# a comment", "\t# indented comment"}) {
        const auto parsed = appkit::ParseHeadlessEvent(nothing);
        ASSERT_TRUE(parsed) << nothing;
        EXPECT_FALSE(*parsed) << nothing;
    }
}

TEST(HeadlessEvents, RefusesMalformedLines)
{
    struct Case {
        const char* line;
        const char* error;
    };
    // Each malformed line must fail with exactly this text.
    const Case cases[] = {
        {"menu", "menu takes one selector"},
        {"menu a: b:", "menu takes one selector"},
        {"key", "key needs a key"},
        {"key tt", "unknown key \"tt\""},
        {"key f99", "unknown key \"f99\""},
        {"key U+D800", "unknown key \"U+D800\""},
        {"key t hyper", "unknown modifier \"hyper\""},
        {"rightclick", "rightclick needs a kind number"},
        {"rightclick x", "rightclick needs a kind number"},
        {"rightclick 0 at 1", "at needs two numbers"},
        {"rightclick 0 choose", "choose needs a selector"},
        {"rightclick 0 1 2", "unexpected \"2\" in rightclick"},
        {"open", "open needs a path"},
        {"tool", "tool takes one tool number"},
        {"tool 1x", "tool takes one tool number"},
        {"quit now", "quit takes nothing after it"},
        {"jump 3", "unknown event \"jump\""},
    };
    for (const Case& c : cases) {
        const auto parsed = appkit::ParseHeadlessEvent(c.line);
        ASSERT_FALSE(parsed) << c.line;
        EXPECT_EQ(parsed.Error(), c.error) << c.line;
    }
}

}  // namespace
