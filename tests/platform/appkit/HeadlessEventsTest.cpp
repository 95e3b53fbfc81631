// The headless event syntax.
#include "platform/appkit/HeadlessEvents.h"
#include "platform/appkit/NSEvent.h"

#include <gtest/gtest.h>

namespace {

using appkit::HeadlessEvent;

TEST(HeadlessEvents, ParsesEachKindOfEvent)
{
    std::optional<HeadlessEvent> e;
    std::string error;
    ASSERT_TRUE(appkit::ParseHeadlessEvent("menu addGaussianBlurFilterRasterLayer:", e, error));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::Menu);
    EXPECT_EQ(e->text, "addGaussianBlurFilterRasterLayer:");

    ASSERT_TRUE(appkit::ParseHeadlessEvent("  key t shift cmd\r", e, error));
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::Key);
    EXPECT_EQ(e->text, "t");
    EXPECT_EQ(e->modifiers, NSUInteger(NSEventModifierFlagShift | NSEventModifierFlagCommand));

    struct KeyCase {
        const char* line;
        const char* characters;
    };
    const KeyCase keys[] = {{"key f15", "\xEF\x9C\x92"}, {"key F16", "\xEF\x9C\x93"}, {"key space", " "}, {"key U+00E9", "\xC3\xA9"},
                            {"key \xC3\xA9", "\xC3\xA9"}, {"key f", "f"}, {"key 1", "1"}, {"key #", "#"}};
    for (const KeyCase& k : keys) {
        ASSERT_TRUE(appkit::ParseHeadlessEvent(k.line, e, error)) << k.line << ": " << error;
        EXPECT_EQ(e->text, k.characters) << k.line;
    }

    ASSERT_TRUE(appkit::ParseHeadlessEvent("rightclick 2 3 at 10.5 -4 command choose insertRow:", e, error));
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::RightClick);
    EXPECT_EQ(e->number, 2);
    EXPECT_EQ(e->index, 3);
    EXPECT_EQ(e->location, NSMakePoint(10.5, -4));
    EXPECT_EQ(e->modifiers, NSUInteger(NSEventModifierFlagCommand));
    EXPECT_EQ(e->choose, "insertRow:");
    ASSERT_TRUE(appkit::ParseHeadlessEvent("rightclick 0", e, error));
    EXPECT_EQ(e->index, -1);

    ASSERT_TRUE(appkit::ParseHeadlessEvent("open  /tmp/a file.tsvelm", e, error));
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::Open);
    EXPECT_EQ(e->text, "/tmp/a file.tsvelm");
    ASSERT_TRUE(appkit::ParseHeadlessEvent("tool 126", e, error));
    EXPECT_EQ(e->number, 126);
    ASSERT_TRUE(appkit::ParseHeadlessEvent("quit", e, error));
    EXPECT_EQ(e->kind, HeadlessEvent::Kind::Quit);

    for (const char* nothing : {"", "   ", "# a comment", "\t# indented comment"}) {
        ASSERT_TRUE(appkit::ParseHeadlessEvent(nothing, e, error)) << nothing;
        EXPECT_FALSE(e) << nothing;
    }
}

TEST(HeadlessEvents, RefusesMalformedLines)
{
    struct Case {
        const char* line;
        const char* error;
    };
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
        std::optional<HeadlessEvent> e;
        std::string error;
        EXPECT_FALSE(appkit::ParseHeadlessEvent(c.line, e, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
        EXPECT_FALSE(e) << c.line;
    }
}

}  // namespace
