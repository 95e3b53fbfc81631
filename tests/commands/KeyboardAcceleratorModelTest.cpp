// The shortcut-table base: what each registration stores, lookups, listings, the user's changes and the duplicate check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/KeyboardAcceleratorPopulator.h"
#include "platform/appkit/NSNumber.h"
#include "platform/uiframework/KeyEquivalentData.h"
#include "platform/uiframework/Managers.h"
#include "tests/support/ScopedEnv.h"
#include "tests/commands/ModifierMasks.h"

namespace {

using namespace TestKeys;
// The two constants are category identifiers that are passed to the category forms of registration
// and then expected back unchanged from categoryUID().
constexpr std::uint32_t kStudio = 0x73747564, kBlend = 0x626C656E;  // 'stud', 'blen'

using Populator = ToolsKeyboardAcceleratorPopulator;

// Returns the shared view-commands object, so each call gives the same pointer and the target
// checks can compare it by identity.
NSObject* ViewCommandObject() { return CommandControllerManager::GetInstance()->viewCommands(); }
// The studio-commands object is what the debug-panel rules and the studio listing look at to
// decide whether an entry is a studio panel.
NSObject* StudioCommandObject() { return CommandControllerManager::GetInstance()->studioCommands(); }

// Wraps a character value as a number object for the registerKeyCodeForKey overloads, which take a
// key code rather than a string.
Ref<NSNumber> Code(NSInteger character) { return NSNumber::numberWithInteger(character); }

// A null array gives null instead of a crash, so callers may pass whatever a listing returned; an
// index past the end is not checked here.
KeyEquivalentData* Entry(const NSArray* entries, NSUInteger index)
{
    return entries ? entries->objectAtIndex<KeyEquivalentData>(index) : nullptr;
}

// Copies the entry pointers into a vector so that a whole listing can be compared with one
// EXPECT_EQ; a null array gives an empty vector.
std::vector<KeyEquivalentData*> Entries(const NSArray* entries)
{
    std::vector<KeyEquivalentData*> out;
    for (NSUInteger i = 0; entries && i < entries->count(); ++i) out.push_back(Entry(entries, i));
    return out;
}

// Reduces a listing to its titles in the listing's own order, which is how the listing tests check
// both membership and order.
std::vector<std::string> Titles(const NSArray* entries)
{
    std::vector<std::string> out;
    // Dereferences each entry without a check, so this assumes the listing holds no null elements.
    for (KeyEquivalentData* e : Entries(entries)) out.push_back(e->title().str());
    return out;
}

// gtest builds a new fixture for each TEST_F, so every test starts with an empty table in
// populator.
class KeyboardAcceleratorModel : public ::testing::Test {
protected:
    Ref<Populator> populator = New<Populator>();
    // Two distinct selectors let the lookup and duplicate tests separate a match on the same
    // action from a match on a different one.
    SEL toggleSnapping = sel("toggleSnapping");
    SEL swapLineAndFill = sel("swapLineAndFill");
    Ref<NSNumber> otherTarget = NSNumber::numberWithInteger(1);  // any object that is not a command object
};

// Each registration overload runs against its own fresh table and must leave exactly one entry.
// Every field is checked, so any field a form does not set must show its default: a null action
// and target for tool forms, an empty key for selector-only forms, no super title, and category 0.
TEST_F(KeyboardAcceleratorModel, EachRegistrationStoresItsFields)
{
    // Shared by the super-title cases; they capture it by reference, and the expected text is
    // compared after str().
    const NSString super("Heading");
    struct Expected {
        std::string key;
        NSUInteger mask;
        std::string title;
        NSUInteger tool;
        SEL action;
        NSObject* target;
        const char* superTitle;  // null: none
        std::uint32_t category;
    };
    struct Case {
        const char* operation;
        std::function<void(Populator&, SEL, NSObject*)> registration;
        Expected expected;
    };
    // Every case's callback receives the same selector and target, so a case that stores them must
    // report exactly a and t back.
    SEL a = toggleSnapping;
    NSObject* t = ViewCommandObject();
    const char* f15 = "\xEF\x9C\x92";  // U+F712
    // Where a tool form gets no description, the title comes from the tool ID. In these cases 127
    // gives "Rectangular Marquee Tool", 128 gives "Elliptical Marquee Tool" and 5 gives "Transform
    // Tool". An explicit description such as "Own Title" replaces that title.
    const std::vector<Case> cases{
        {"registerKeyCodeForKey:forToolID:", [](Populator& p, SEL, NSObject*) { p.registerKeyCodeForKey(Code('m').get(), 127); },
         {"m", 0, "Rectangular Marquee Tool", 127, SEL(), nullptr, nullptr, 0}},
        {"key code 0xE9 is one character", [](Populator& p, SEL, NSObject*) { p.registerKeyCodeForKey(Code(0xE9).get(), 5); },
         {"\xC3\xA9", 0, "Transform Tool", 5, SEL(), nullptr, nullptr, 0}},
        {"registerKeyCodeForKey:withAction:withTarget:andDescription:",
         [](Populator& p, SEL s, NSObject* o) { p.registerKeyCodeForKey(Code(';').get(), s, o, "Toggle Snapping"); },
         {";", 0, "Toggle Snapping", kNoTool, a, t, nullptr, 0}},
        {"registerKeyCodeForKey:withAction:withTarget:andDescription:andSuperTitle:",
         [&](Populator& p, SEL s, NSObject* o) { p.registerKeyCodeForKey(Code(';').get(), s, o, "Toggle Snapping", &super); },
         {";", 0, "Toggle Snapping", kNoTool, a, t, "Heading", 0}},
        {"registerKeyCodeForKey:withModifierMask:withAction:withTarget:andDescription:",
         [](Populator& p, SEL s, NSObject* o) { p.registerKeyCodeForKey(Code('x').get(), kShift, s, o, "Swap"); },
         {"x", kShift, "Swap", kNoTool, a, t, nullptr, 0}},
        {"registerKey:forToolID:", [](Populator& p, SEL, NSObject*) { p.registerKey("m", 128); },
         {"m", 0, "Elliptical Marquee Tool", 128, SEL(), nullptr, nullptr, 0}},
        {"registerKey:withModifierMask:forToolID:", [](Populator& p, SEL, NSObject*) { p.registerKey("m", kShift, 128); },
         {"m", kShift, "Elliptical Marquee Tool", 128, SEL(), nullptr, nullptr, 0}},
        {"registerKey:withModifierMask:forToolID:andDescription:",
         [](Populator& p, SEL, NSObject*) { p.registerKey("m", kOption, 128, "Own Title"); },
         {"m", kOption, "Own Title", 128, SEL(), nullptr, nullptr, 0}},
        {"registerKey:withAction:withTarget:andDescription:",
         [&](Populator& p, SEL s, NSObject* o) { p.registerKey(f15, s, o, "Fifteen"); },
         {f15, 0, "Fifteen", kNoTool, a, t, nullptr, 0}},
        {"registerKey:withModifierMask:withAction:withTarget:andDescription:",
         [](Populator& p, SEL s, NSObject* o) { p.registerKey("`", kCommand, s, o, "Grave"); },
         {"`", kCommand, "Grave", kNoTool, a, t, nullptr, 0}},
        {"registerKey:withModifierMask:withAction:withTarget:andDescription:andSuperTitle:",
         [&](Populator& p, SEL s, NSObject* o) { p.registerKey("`", kShift | kCommand, s, o, "Grave", &super); },
         {"`", kShift | kCommand, "Grave", kNoTool, a, t, "Heading", 0}},
        {"registerKey:withModifierMask:withAction:withTarget:andDescription:andSuperTitle:category:",
         [](Populator& p, SEL s, NSObject* o) { p.registerKey("t", kCommand, s, o, "Character", nullptr, kStudio); },
         {"t", kCommand, "Character", kNoTool, a, t, nullptr, kStudio}},
        {"registerSelector:withTarget:andDescription:",
         [](Populator& p, SEL s, NSObject* o) { p.registerSelector(s, o, "Keyless"); },
         {"", 0, "Keyless", kNoTool, a, t, nullptr, 0}},
        {"registerSelector:withTarget:andDescription:category:",
         [](Populator& p, SEL s, NSObject* o) { p.registerSelector(s, o, "Keyless", kStudio); },
         {"", 0, "Keyless", kNoTool, a, t, nullptr, kStudio}},
        {"registerSelector:withTarget:andDescription:andSuperTitle:",
         [&](Populator& p, SEL s, NSObject* o) { p.registerSelector(s, o, "Keyless", &super); },
         {"", 0, "Keyless", kNoTool, a, t, "Heading", 0}},
        {"registerSelector:withTarget:andDescription:andSuperTitle:category:",
         [&](Populator& p, SEL s, NSObject* o) { p.registerSelector(s, o, "Keyless", &super, kBlend); },
         {"", 0, "Keyless", kNoTool, a, t, "Heading", kBlend}},
        {"addKey:withModifier:andDescription:forToolID:",
         [](Populator& p, SEL, NSObject*) { p.addKey("k", kOption, "Plain", 7); },
         {"k", kOption, "Plain", 7, SEL(), nullptr, nullptr, 0}},
        {"addKey:withModifier:andDescription:andSuperTitle:forAction:withTarget:",
         [&](Populator& p, SEL s, NSObject* o) { p.addKey("k", kOption, "Plain", &super, s, o); },
         {"k", kOption, "Plain", kNoTool, a, t, "Heading", 0}},
        {"addKey:withModifier:andDescription:andSuperTitle:forAction:withTarget:category:",
         [](Populator& p, SEL s, NSObject* o) { p.addKey("k", kOption, "Plain", nullptr, s, o, kBlend); },
         {"k", kOption, "Plain", kNoTool, a, t, nullptr, kBlend}},
    };
    // SCOPED_TRACE names the failing overload, because the loop would otherwise report every
    // failure at the same assertions.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Ref<Populator> p = New<Populator>();
        // Tool-only forms ignore the selector and target they are handed, which is why their
        // expected action is SEL() and their target is null.
        c.registration(*p, a, t);
        // ASSERT stops this iteration before Entry is called on an empty list.
        ASSERT_EQ(p->shortcuts()->count(), 1u);
        const KeyEquivalentData* e = Entry(p->shortcuts(), 0);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->key().str(), c.expected.key);
        EXPECT_EQ(e->modifierMask(), c.expected.mask);
        EXPECT_EQ(e->title().str(), c.expected.title);
        EXPECT_EQ(e->associatedToolID(), c.expected.tool);
        EXPECT_EQ(e->action(), c.expected.action);
        EXPECT_EQ(e->target(), c.expected.target);
        // Compares only whether a super title is present, so the text is read only when both sides
        // have one.
        ASSERT_EQ(e->superTitle() != nullptr, c.expected.superTitle != nullptr);
        if (e->superTitle()) {
            EXPECT_EQ(e->superTitle()->str(), c.expected.superTitle);
        }
        EXPECT_EQ(e->categoryUID(), c.expected.category);
    }
}

// A key code becomes a key of exactly one character: only the low eight bits of the number are
// kept. For example 'a' + 0x100 comes out as "a", and 0 becomes a string holding a single NUL.
TEST_F(KeyboardAcceleratorModel, KeyCodesAreOneCodeUnitAndOnlyNumbersRegister)
{
    populator->registerKeyCodeForKey(Code('a' + 0x100).get(), 1);  // only the low eight bits count
    populator->registerKeyCodeForKey(Code(0).get(), 2);
    populator->registerKeyCodeForKey(Code(0xFF).get(), 3);
    ASSERT_EQ(populator->shortcuts()->count(), 3u);
    EXPECT_EQ(Entry(populator->shortcuts(), 0)->key(), NSString("a"));
    // Compared as std::string with an explicit length so that the NUL is counted as a character
    // and not read as the end of the string.
    EXPECT_EQ(Entry(populator->shortcuts(), 1)->key().str(), std::string(1, '\0'));
    // 0xFF also becomes a single character; the two bytes written here are how that one character
    // is spelled in UTF-8.
    EXPECT_EQ(Entry(populator->shortcuts(), 2)->key(), NSString("\xC3\xBF"));
    // length() counts characters, not bytes, so every key, the two-byte one included, reports 1.
    for (const KeyEquivalentData* e : Entries(populator->shortcuts())) EXPECT_EQ(e->key().length(), 1u);

    // Neither nil nor an object that is no number makes an entry.
    Ref<NSObject> text = NSStringAsObject("m");
    // Covers the tool form and all three action forms: each needs a number object, and none of
    // them adds anything for nil or for a string object.
    populator->registerKeyCodeForKey(nullptr, 4);
    populator->registerKeyCodeForKey(text.get(), 5);
    populator->registerKeyCodeForKey(nullptr, toggleSnapping, ViewCommandObject(), "T");
    populator->registerKeyCodeForKey(text.get(), toggleSnapping, ViewCommandObject(), "T", nullptr);
    populator->registerKeyCodeForKey(text.get(), kShift, toggleSnapping, ViewCommandObject(), "T");
    EXPECT_EQ(populator->shortcuts()->count(), 3u);
}

// Whether a keyless debug-panel registration is kept depends on the environment. "toggleDebugPage"
// needs the trace variable, "toggleGPUPage" needs the GPU telemetry variable, and any other studio
// page, such as "toggleStudioPage10", is always kept.
TEST_F(KeyboardAcceleratorModel, DebugPanelsNeedTheirDiagnosticsOnlyWhenKeyless)
{
    struct Case {
        const char* action;
        bool trace, telemetry;
        // The expected count is 0 or 4 because the four selector-only forms either all keep the
        // entry or all drop it for the same settings.
        NSUInteger keylessEntries;  // of the four keyless forms
    };
    const Case cases[] = {
        {"toggleDebugPage", false, false, 0}, {"toggleDebugPage", false, true, 0}, {"toggleDebugPage", true, false, 4},
        {"toggleGPUPage", false, false, 0},   {"toggleGPUPage", true, false, 0},    {"toggleGPUPage", false, true, 4},
        {"toggleStudioPage10", false, false, 4},
    };
    const NSString super("Heading");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.trace ? " trace" : "") + (c.telemetry ? " telemetry" : ""));
        // ScopedEnv sets the variable for this iteration and restores it when the loop body ends,
        // so one case's settings cannot leak into the next.
        ScopedEnv trace("VELMIRA_TRACE", c.trace);
        ScopedEnv telemetry("VELMIRA_GPU_TELEMETRY", c.telemetry);
        // A fresh table is made after the variables are set, so each case sees only its own
        // settings.
        Ref<Populator> p = New<Populator>();
        NSObject* studio = StudioCommandObject();
        p->registerSelector(sel(c.action), studio, "Debug");
        p->registerSelector(sel(c.action), studio, "Debug", kStudio);
        p->registerSelector(sel(c.action), studio, "Debug", &super);
        p->registerSelector(sel(c.action), studio, "Debug", &super, kStudio);
        // For example "toggleGPUPage" with only the trace variable set expects 0: trace alone does
        // not enable the GPU page.
        EXPECT_EQ(p->shortcuts()->count(), c.keylessEntries);
        // Every keyed form registers whatever the settings.
        p->registerKey("d", kCommand, sel(c.action), studio, "Debug");
        p->addKey("", 0, "Debug", nullptr, sel(c.action), studio, kStudio);
        p->registerKeyCodeForKey(Code('d').get(), sel(c.action), studio, "Debug");
        // Three keyed registrations are added, one each through registerKey, addKey (even with an
        // empty key) and registerKeyCodeForKey, so the count rises by exactly 3 in every case.
        EXPECT_EQ(p->shortcuts()->count(), c.keylessEntries + 3);
    }
}

// Registering the same thing twice stores two separate entries. Nothing is merged or dropped, and
// entries stay in the order they were registered.
TEST_F(KeyboardAcceleratorModel, EntriesKeepRegistrationOrderAndDuplicates)
{
    populator->registerKey("m", 127);
    populator->registerKey("m", 127);
    populator->registerSelector(toggleSnapping, nullptr, "Snap");
    populator->registerSelector(toggleSnapping, nullptr, "Snap");
    populator->registerKey("v", 1);
    const std::vector<KeyEquivalentData*> entries = Entries(populator->shortcuts());
    ASSERT_EQ(entries.size(), 5u);
    // The pointers differ, so each registration created its own KeyEquivalentData object instead
    // of reusing the first one.
    EXPECT_NE(entries[0], entries[1]);
    EXPECT_EQ(entries[1]->associatedToolID(), 127u);
    EXPECT_EQ(entries[3]->action(), toggleSnapping);
    EXPECT_EQ(entries[4]->key(), NSString("v"));
}

// keyForToolID and keyForSelector return the earliest matching entry, or null when nothing
// matches.
TEST_F(KeyboardAcceleratorModel, LookupsAnswerTheFirstMatch)
{
    populator->registerKey("a", 10);
    populator->registerSelector(toggleSnapping, ViewCommandObject(), "first");
    populator->registerKey("b", 10);
    populator->registerKey(";", 0, toggleSnapping, otherTarget.get(), "second");
    const std::vector<KeyEquivalentData*> entries = Entries(populator->shortcuts());

    EXPECT_EQ(populator->keyForToolID(10), entries[0]);
    EXPECT_EQ(populator->keyForToolID(11), nullptr);
    // The selector lookup ignores the target: the view-target entry is found even though a later
    // entry has the same selector with otherTarget.
    EXPECT_EQ(populator->keyForSelector(toggleSnapping), entries[1]);
    EXPECT_EQ(populator->keyForSelector(swapLineAndFill), nullptr);
    // Tool entries carry no action and never match, not even the null selector.
    EXPECT_EQ(populator->keyForSelector(SEL()), nullptr);
}

// datasWithKey returns every entry, tool or action, whose key matches exactly (case included) and
// whose mask is equal, not merely overlapping, in registration order.
TEST_F(KeyboardAcceleratorModel, EntriesOfAKeyNeedExactlyItsModifiers)
{
    populator->registerKey("m", 127);
    populator->registerKey("m", kShift, 128);
    populator->registerKey("m", 0, toggleSnapping, nullptr, "action on m");
    populator->registerKey("m", kShift | kOption, 129);
    populator->registerKey("n", 130);
    // "M" is a key of its own and shares no entries with "m"; its tool, 131, is titled "Freehand
    // Selection Tool".
    populator->registerKey("M", 131);
    populator->registerKey("m", 132);
    struct Case {
        const char* key;
        NSUInteger mask;
        std::vector<std::string> titles;
    };
    // Masks 0, kShift and kShift|kOption each select different entries. kOption alone matches
    // nothing even though one entry includes kOption, which shows the comparison is by equality.
    const Case cases[] = {
        {"m", 0, {"Rectangular Marquee Tool", "action on m", "Selection Brush Tool"}},
        {"m", kShift, {"Elliptical Marquee Tool"}},
        {"m", kShift | kOption, {"Column Marquee Tool"}},
        {"m", kOption, {}},
        {"M", 0, {"Freehand Selection Tool"}},
        {"x", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.mask));
        Ref<NSArray> found = populator->datasWithKey(c.key, c.mask);
        // A query that finds nothing still gives an empty array rather than null, so the result
        // can always be iterated.
        ASSERT_TRUE(found);
        EXPECT_EQ(Titles(found.get()), c.titles);
    }
}

// keyForDatas writes each entry's tool ID followed by a comma, in array order. For example tools
// 127 to 130 give "127,128,129,130,".
TEST_F(KeyboardAcceleratorModel, GroupKeyListsToolIDsInOrder)
{
    for (NSUInteger tool : {127, 128, 129, 130}) populator->registerKey("m", tool);
    populator->registerKey("m", kShift, 5);
    EXPECT_EQ(Populator::keyForDatas(populator->datasWithKey("m", 0).get()), NSString("127,128,129,130,"));
    // The mask is not part of the group key.
    EXPECT_EQ(Populator::keyForDatas(populator->datasWithKey("m", kShift).get()), NSString("5,"));
    // An empty array and a null array both give the empty string.
    EXPECT_EQ(Populator::keyForDatas(NSArray::array().get()), NSString(""));
    EXPECT_EQ(Populator::keyForDatas(nullptr), NSString(""));
}

// A table with every kind of entry for the listings.
class KeyboardAcceleratorListings : public KeyboardAcceleratorModel {
protected:
    // Each entry differs from the others in kind (tool or action), target (studio object, view
    // object or nil), presence of a key, and category, so each listing below shows which of these
    // it filters on.
    void SetUp() override
    {
        NSObject* studio = StudioCommandObject();
        NSObject* view = ViewCommandObject();
        populator->registerKey("m", 127);                                        // tool
        populator->registerKey("x", 0, toggleSnapping, view, "View keyed");       // view command
        populator->registerSelector(sel("toggleStudioPage2"), studio, "Layers", kStudio);
        populator->registerSelector(swapLineAndFill, nullptr, "Nil keyless");    // receiver found on key press
        // A studio-object target with the default category 0 still counts as a studio panel, so it
        // is the target, not the category, that decides.
        populator->registerKey("t", kCommand, sel("toggleStudioPage3"), studio, "Brushes"); // studio, category 0
        populator->registerKey("v", 1);                                           // tool
        // A view-object target filed under the studio category stays out of the studio listing.
        populator->registerSelector(sel("setFillNone"), view, "View studio category", kStudio);
        populator->registerKey("b", 0, sel("toggleStudioPage4"), studio, "32-bit Preview", nullptr, kStudio);
        populator->registerKey("k", 0, sel("cycle"), nullptr, "Nil keyed");
        // Clears the key of the "v" tool, tool 1, whose title is "Move Tool", so the tool listing
        // can show that it still includes keyless tools.
        populator->deactivateKeyCodeForToolID(1);
    }
};

TEST_F(KeyboardAcceleratorListings, ListToolsActionsAndStudioPanels)
{
    // Tool entries are listed in registration order whether or not they have a key.
    EXPECT_EQ(Titles(populator->toolKeyEquivalentDatas().get()),
              (std::vector<std::string>{"Rectangular Marquee Tool", "Move Tool"}));  // the deactivated one too
    // The non-tool listing keeps every action whose target is not the studio object; view and nil
    // targets both count, and so does the studio category.
    EXPECT_EQ(Titles(populator->nonToolKeyEquivalentDatasWithActivatedOnly(false).get()),
              (std::vector<std::string>{"View keyed", "Nil keyless", "View studio category", "Nil keyed"}));
    // With activatedOnly true, entries that have no key are dropped, so the two selector-only
    // registrations leave the listing.
    EXPECT_EQ(Titles(populator->nonToolKeyEquivalentDatasWithActivatedOnly(true).get()),
              (std::vector<std::string>{"View keyed", "Nil keyed"}));
    // Only studio-object targets appear here, and they come out in a different order from the
    // order they were registered in.
    EXPECT_EQ(Titles(populator->studioKeyEquivalentDatasWithActivatedOnly(false).get()),
              (std::vector<std::string>{"32-bit Preview", "Brushes", "Layers"}));
    EXPECT_EQ(Titles(populator->studioKeyEquivalentDatasWithActivatedOnly(true).get()),
              (std::vector<std::string>{"32-bit Preview", "Brushes"}));
    // Listings are new arrays: the list itself keeps its order.
    EXPECT_EQ(Entry(populator->shortcuts(), 2)->title(), NSString("Layers"));
}

// A studio panel that changeKeyCodeForAction gives a key now counts as activated. clearKeyCodes
// then empties the entries and every listing built from them.
TEST_F(KeyboardAcceleratorListings, ChangesFollowTheUserAndClearingEmptiesTheList)
{
    // A studio panel given a key joins the activated listing.
    populator->changeKeyCodeForAction(sel("toggleStudioPage2"), StudioCommandObject(), "l", kCommand);
    EXPECT_EQ(Titles(populator->studioKeyEquivalentDatasWithActivatedOnly(true).get()),
              (std::vector<std::string>{"32-bit Preview", "Brushes", "Layers"}));

    // Stores a value under a group key written in the keyForDatas format, only to check that
    // clearing the entries leaves this dictionary alone.
    populator->lastCycled()->setObject(NSNumber::numberWithInteger(2), "127,128,");
    populator->clearKeyCodes();
    EXPECT_EQ(populator->shortcuts()->count(), 0u);
    EXPECT_EQ(populator->toolKeyEquivalentDatas()->count(), 0u);
    EXPECT_EQ(populator->nonToolKeyEquivalentDatasWithActivatedOnly(false)->count(), 0u);
    EXPECT_EQ(populator->studioKeyEquivalentDatasWithActivatedOnly(false)->count(), 0u);
    // The last-cycled memory outlives the entries.
    EXPECT_EQ(populator->lastCycled()->count(), 1u);
}

// Deactivating or changing the key of a tool affects only the first entry for that tool ID. A
// change for a tool with no entry appends a new entry instead of doing nothing.
TEST_F(KeyboardAcceleratorModel, ToolKeyChangesActOnTheFirstEntry)
{
    populator->registerKey("m", 127);
    populator->registerKey("r", kShift, 127);
    populator->registerKey("v", 1);
    const std::vector<KeyEquivalentData*> entries = Entries(populator->shortcuts());

    // Both entries belong to tool 127; only the earlier one loses its key, and the later "r" with
    // kShift keeps its key and its mask.
    populator->deactivateKeyCodeForToolID(127);
    EXPECT_EQ(entries[0]->key(), NSString(""));
    EXPECT_FALSE(entries[0]->hasValidKey());
    EXPECT_EQ(entries[1]->key(), NSString("r"));
    EXPECT_EQ(entries[1]->modifierMask(), kShift);

    // Replaces the key and the mask together on that same first entry, even though it was just
    // deactivated.
    populator->changeKeyCodeForToolID(127, "q", kOption);
    EXPECT_EQ(entries[0]->key(), NSString("q"));
    EXPECT_EQ(entries[0]->modifierMask(), kOption);
    EXPECT_EQ(entries[1]->key(), NSString("r"));

    // Deactivating a tool without an entry changes nothing; changing one adds it at the end.
    populator->deactivateKeyCodeForToolID(128);
    EXPECT_EQ(populator->shortcuts()->count(), 3u);
    populator->changeKeyCodeForToolID(128, "e", kShift);
    ASSERT_EQ(populator->shortcuts()->count(), 4u);
    const KeyEquivalentData* added = Entry(populator->shortcuts(), 3);
    EXPECT_EQ(added->associatedToolID(), 128u);
    EXPECT_EQ(added->key(), NSString("e"));
    EXPECT_EQ(added->modifierMask(), kShift);
    // The appended entry takes its title from the tool ID, as a registration without a description
    // does, and has no action.
    EXPECT_EQ(added->title(), NSString("Elliptical Marquee Tool"));
    EXPECT_FALSE(added->action());
}

// Action key changes look for the first entry whose selector matches and whose target is the same
// object. Tool entries, with a null action and null target, never match. Deactivating reports
// whether it found an entry.
TEST_F(KeyboardAcceleratorModel, ActionKeyChangesMatchSelectorAndTheVeryTarget)
{
    NSObject* view = ViewCommandObject();
    // Tool 0 makes a tool entry with a null action and a null target, which the third miss case
    // relies on.
    populator->registerKey("m", 0);  // tool 0: a tool entry has no action and no target
    populator->registerKey("x", kShift, toggleSnapping, view, "view 1");
    populator->registerKey("y", 0, toggleSnapping, nullptr, "nil");
    populator->registerKey("z", 0, toggleSnapping, view, "view 2");
    const std::vector<KeyEquivalentData*> entries = Entries(populator->shortcuts());
    auto keys = [&] {
        std::vector<std::string> out;
        for (KeyEquivalentData* e : entries) out.push_back(e->key().str() + "/" + std::to_string(e->modifierMask()));
        return out;
    };
    const std::vector<std::string> before = keys();

    struct Case {
        SEL action;
        NSObject* target;
        bool found;
    };
    // The misses are a right selector with another target, another selector with the right target,
    // and a null selector with a nil target. None of them changes a key, and a change that finds
    // nothing adds no entry.
    const Case misses[] = {{toggleSnapping, otherTarget.get(), false}, {swapLineAndFill, view, false}, {SEL(), nullptr, false}};
    for (const Case& c : misses) {
        SCOPED_TRACE(c.action.name());
        EXPECT_FALSE(populator->deactivateKeyCodeForAction(c.action, c.target));
        populator->changeKeyCodeForAction(c.action, c.target, "q", kCommand);
        EXPECT_EQ(keys(), before);
        EXPECT_EQ(populator->shortcuts()->count(), 4u);
    }

    // Deactivation clears the key and resets the mask to 0, and it affects only the first matching
    // entry: the second "view" entry keeps "z".
    EXPECT_TRUE(populator->deactivateKeyCodeForAction(toggleSnapping, nullptr));  // nil matches nil only
    // The mask appears in numbers here: kShift prints as 131072.
    EXPECT_EQ(keys(), (std::vector<std::string>{"m/0", "x/131072", "/0", "z/0"}));
    EXPECT_TRUE(populator->deactivateKeyCodeForAction(toggleSnapping, view));
    EXPECT_EQ(keys(), (std::vector<std::string>{"m/0", "/0", "/0", "z/0"}));
    // Acts on the first view entry even though it is already deactivated, so "z" stays untouched.
    populator->changeKeyCodeForAction(toggleSnapping, view, "w", kOption);
    // kOption prints as 524288 in this form.
    EXPECT_EQ(keys(), (std::vector<std::string>{"m/0", "w/524288", "/0", "z/0"}));
}

// checkDuplicateFor lists the other entries with the same key and exactly the same mask, in table
// order. It leaves out the entry itself and any entry that does the same thing: the same tool ID
// for a tool, or the same selector for an action.
TEST_F(KeyboardAcceleratorModel, DuplicatesAreOtherToolsAndActionsOnTheSameKeyAndModifiers)
{
    NSObject* view = ViewCommandObject();
    populator->registerKey("v", 1);                                     // 0: the candidate
    populator->registerKey("v", 1);                                     // 1: same tool
    populator->registerKey("v", 0, toggleSnapping, view, "on v");       // 2: an action on v
    populator->registerKey("v", kShift, swapLineAndFill, view, "on V"); // 3: other modifiers
    populator->registerKey("v", 2);                                     // 4: another tool
    populator->registerKey("w", 3);                                     // 5: another key
    populator->registerKey("v", 0, toggleSnapping, nullptr, "again");   // 6: same action, other target
    const std::vector<KeyEquivalentData*> entries = Entries(populator->shortcuts());

    // For the tool 1 candidate, the second tool 1 entry is skipped as the same tool. Both actions
    // on plain "v" count, even the one with a nil target, as does tool 2. The kShift entry and the
    // "w" entry do not.
    EXPECT_EQ(Entries(populator->checkDuplicateFor(entries[0]).get()),
              (std::vector<KeyEquivalentData*>{entries[2], entries[4], entries[6]}));
    // For an action the same selector is never a duplicate, whatever its target.
    EXPECT_EQ(Entries(populator->checkDuplicateFor(entries[2]).get()),
              (std::vector<KeyEquivalentData*>{entries[0], entries[1], entries[4]}));
    // The only entry on "v" with kShift is the candidate itself, so it has no duplicates.
    EXPECT_EQ(Entries(populator->checkDuplicateFor(entries[3]).get()), std::vector<KeyEquivalentData*>{});
    // A null candidate gives an empty array, not null.
    EXPECT_EQ(populator->checkDuplicateFor(nullptr)->count(), 0u);
}

}  // namespace
