// Menus: editing, deep copies, automatic enabling, key equivalents and pop-ups.
#include "platform/appkit/MenuTracker.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NSView.h"
#include "platform/appkit/NSWindow.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/kernel/Journal.h"

#include <gtest/gtest.h>

namespace {

// Every action performed by Target or Responder, in order; cleared before each test.
std::vector<std::string> g_sent;

// Validates: "open:" only while allowed; "close:" always.
class Target : public NSObject, public NSMenuItemValidation {
public:
    // Records the sending item's title, or "?" when sent without an item.
    void open(NSMenuItem* item) { g_sent.push_back("open " + (item ? item->title().str() : std::string("?"))); }
    void close(NSObject*) { g_sent.push_back("close"); }
    // Counts each call; refuses only open:, and only while m_allowOpen is false.
    bool validateMenuItem(NSMenuItem* item) override
    {
        ++m_validations;
        return item->action() != sel("open:") || m_allowOpen;
    }
    // Answers open: and close: from the table and leaves every other selector to NSObject.
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || NSObject::respondsToSelector(s); }
    // Tries the table first, so open: and close: never reach NSObject.
    bool performSelector(SEL s, NSObject* sender) override { return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender); }

    bool m_allowOpen = true;
    int m_validations = 0;

private:
    static const ActionTable<Target> kActions;
};

// Maps each selector to its member function; looked up by both respondsToSelector and
// performSelector.
const ActionTable<Target> Target::kActions{{"open:", &Target::open}, {"close:", &Target::close}};

// A responder without validation: everything it answers is enabled.
class Responder : public NSResponder {
public:
    void paste(NSObject*) { g_sent.push_back("paste"); }
    // Adds paste: to what the base responder answers.
    bool respondsToSelector(SEL s) const override { return s == sel("paste:") || NSResponder::respondsToSelector(s); }
    bool performSelector(SEL s, NSObject* sender) override
    {
        // Any selector but paste: goes to the base class.
        if (s != sel("paste:")) return NSResponder::performSelector(s, sender);
        paste(sender);
        return true;
    }
};

// The layout the tests index into: 0 Open with target and key "o", 1 separator, 2 Paste with no
// target and tag 42, 3 More with tag 5, no action and a submenu holding Close.
Ref<NSMenu> MakeMenu(NSObject* target)
{
    Ref<NSMenu> menu = New<NSMenu>(&NSMenu::initWithTitle, NSString("Edit"));
    menu->addItemWithTitle("Open", sel("open:"), "o")->setTarget(target);
    menu->addItem(NSMenuItem::separatorItem());
    // Paste has no target, so it is enabled only when the responder chain answers paste:.
    NSMenuItem* paste = menu->addItemWithTitle("Paste", sel("paste:"), "v");
    paste->setTag(42);
    Ref<NSMenu> sub = New<NSMenu>(&NSMenu::initWithTitle, NSString("More"));
    sub->addItemWithTitle("Close", sel("close:"), "")->setTarget(target);
    NSMenuItem* more = menu->addItemWithTitle("More", SEL(), "");
    more->setSubmenu(sub);
    more->setTag(5);
    return menu;
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing the sent log and the default tracker keeps pop-up counts and queued choices
        // from carrying over between tests.
        g_sent.clear();
        appkit::DefaultMenuTracker().reset();
    }
    // Clears the shared application that one test installs.
    void TearDown() override { appkit::testing::SetSharedApplication(nullptr); }
};

TEST_F(Menus, ACopyIsDeepAndIndependent)
{
    Ref<Target> target = New<Target>();
    Ref<NSMenu> menu = MakeMenu(target.get());
    // The copy has its own items and submenu, each pointing back to the copy, while item targets
    // stay the same objects.
    Ref<NSMenu> copy = menu->copy();
    ASSERT_EQ(copy->numberOfItems(), 4);
    for (NSInteger i = 0; i < 4; ++i) {
        EXPECT_NE(copy->itemAtIndex(i), menu->itemAtIndex(i));
        EXPECT_EQ(copy->itemAtIndex(i)->title(), menu->itemAtIndex(i)->title());
        EXPECT_EQ(copy->itemAtIndex(i)->tag(), menu->itemAtIndex(i)->tag());
        EXPECT_EQ(copy->itemAtIndex(i)->menu(), copy.get());
    }
    EXPECT_EQ(copy->itemAtIndex(0)->target(), target.get());
    EXPECT_TRUE(copy->itemAtIndex(1)->isSeparatorItem());
    NSMenu* copiedSub = copy->itemAtIndex(3)->submenu();
    ASSERT_NE(copiedSub, nullptr);
    EXPECT_NE(copiedSub, menu->itemAtIndex(3)->submenu());
    EXPECT_EQ(copiedSub->supermenu(), copy.get());
    EXPECT_EQ(copiedSub->itemAtIndex(0)->action(), sel("close:"));

    // Inserting, emptying the submenu and renaming in the copy leave the original's count, title
    // and submenu unchanged.
    copy->insertItemWithTitle("Spelling", sel("fix:"), "", 0);
    copiedSub->removeAllItems();
    copy->itemAtIndex(1)->setTitle("Changed");
    EXPECT_EQ(menu->numberOfItems(), 4);
    EXPECT_EQ(menu->itemAtIndex(0)->title(), NSString("Open"));
    EXPECT_EQ(menu->itemAtIndex(3)->submenu()->numberOfItems(), 1);
}

TEST_F(Menus, RemovalByTagTakesTheFirstTaggedItem)
{
    Ref<NSMenu> menu = MakeMenu(nullptr);
    menu->addItemWithTitle("Second 42", sel("x:"), "")->setTag(42);
    // Paste (index 2) and the appended item (index 4) both carry tag 42; the lookup gives the
    // first, and after Paste is removed the other has moved to 3.
    EXPECT_EQ(menu->indexOfItemWithTag(42), 2);
    menu->removeItemAtIndex(menu->indexOfItemWithTag(42));
    EXPECT_EQ(menu->indexOfItemWithTag(42), 3);
    EXPECT_EQ(menu->itemWithTag(42)->title(), NSString("Second 42"));
    EXPECT_EQ(menu->indexOfItemWithTag(77), -1);
    // Indices -1 and 99 are out of range and remove nothing, so the count stays 4.
    menu->removeItemAtIndex(-1);
    menu->removeItemAtIndex(99);
    EXPECT_EQ(menu->numberOfItems(), 4);

    // An item moves between menus; an index past the end appends.
    Ref<NSMenu> other = New<NSMenu>();
    // The test holds its own reference to the item while it leaves one menu for another.
    Ref<NSMenuItem> moved(menu->itemAtIndex(0));
    // Inserting into another menu takes the item out of its old one; index 10 is past the end of
    // an empty menu, so the item is appended.
    other->insertItem(moved, 10);
    EXPECT_EQ(menu->numberOfItems(), 3);
    EXPECT_EQ(moved->menu(), other.get());
}

TEST_F(Menus, ASubmenusParentWithAnActionIsValidatedByItsReceiver)
{
    Ref<Target> target = New<Target>();
    Ref<NSMenu> menu = New<NSMenu>(&NSMenu::initWithTitle, NSString("Frames"));
    NSMenuItem* parent = menu->addItemWithTitle("Open Recent", sel("open:"), "");
    parent->setTarget(target.get());
    parent->setSubmenu(New<NSMenu>(&NSMenu::initWithTitle, NSString("Recent")));
    NSMenuItem* unanswered = menu->addItemWithTitle("Paste Special", sel("paste:"), "");
    unanswered->setSubmenu(New<NSMenu>(&NSMenu::initWithTitle, NSString("Special")));
    target->m_allowOpen = false;
    // An item with both an action and a submenu is still asked of its target: refused open:
    // disables it, after exactly one validation.
    menu->update();
    EXPECT_FALSE(parent->isEnabled());
    EXPECT_EQ(target->m_validations, 1);
    EXPECT_TRUE(unanswered->isEnabled());  // no receiver: a submenu stays open
    target->m_allowOpen = true;
    menu->update();
    EXPECT_TRUE(parent->isEnabled());
}

TEST_F(Menus, AutomaticEnablingAsksTheTargetOrTheResponderChain)
{
    Ref<Target> target = New<Target>();
    Ref<NSMenu> menu = MakeMenu(target.get());
    target->m_allowOpen = false;
    menu->update();
    EXPECT_FALSE(menu->itemAtIndex(0)->isEnabled());  // the target refuses
    EXPECT_FALSE(menu->itemAtIndex(1)->isEnabled());  // separator
    EXPECT_FALSE(menu->itemAtIndex(2)->isEnabled());  // no one answers paste:
    EXPECT_TRUE(menu->itemAtIndex(3)->isEnabled());   // a submenu
    EXPECT_TRUE(menu->itemAtIndex(3)->submenu()->itemAtIndex(0)->isEnabled());

    // The responder chain: the key window's first responder answers paste:.
    Ref<NSApplication> app = New<NSApplication>();
    appkit::testing::SetSharedApplication(app.get());
    Ref<NSWindow> window = New<NSWindow>();
    Ref<Responder> responder = New<Responder>();
    window->makeFirstResponder(responder.get());
    app->setKeyWindow(window.get());
    target->m_allowOpen = true;
    menu->update();
    EXPECT_TRUE(menu->itemAtIndex(0)->isEnabled());
    EXPECT_TRUE(menu->itemAtIndex(2)->isEnabled());
    // The first responder answers paste:, the application itself terminate:, and nobody an unknown
    // selector.
    EXPECT_EQ(app->targetForAction(sel("paste:")), responder.get());
    EXPECT_EQ(app->targetForAction(sel("terminate:")), app.get());
    EXPECT_EQ(app->targetForAction(sel("unknown:")), nullptr);

    // Without automatic enabling the flags stay as set.
    menu->setAutoenablesItems(false);
    menu->itemAtIndex(2)->setEnabled(false);
    menu->update();
    EXPECT_FALSE(menu->itemAtIndex(2)->isEnabled());
}

TEST_F(Menus, APoppedUpMenuIsRecordedAndAChosenItemIsValidatedAndSent)
{
    Ref<Target> target = New<Target>();
    Ref<NSMenu> menu = MakeMenu(target.get());
    Ref<NSView> view = New<NSView>();
    platform::Journal& journal = platform::Journal::Instance();
    // Only journal lines written after this point are compared.
    const std::size_t start = journal.Size();

    // With no choice queued, the pop-up picks nothing and answers false, but the tracker still
    // records the menu, point and view.
    EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, NSMakePoint(12, 34), view.get()));
    appkit::HeadlessMenuTracker& tracker = appkit::DefaultMenuTracker();
    EXPECT_EQ(tracker.popUpCount(), 1);
    EXPECT_EQ(tracker.lastMenu(), menu.get());
    EXPECT_EQ(tracker.lastLocation(), NSMakePoint(12, 34));
    EXPECT_EQ(tracker.lastView(), view.get());
    EXPECT_TRUE(g_sent.empty());

    // chooseNext picks the item with that action for the next pop-up, searching submenus too;
    // Close is found and sent to its target.
    tracker.chooseNext(sel("close:"));  // in the submenu
    EXPECT_TRUE(menu->popUpMenuPositioningItem(nullptr, NSMakePoint(1, 2), view.get()));
    target->m_allowOpen = false;
    // A chosen item its target refuses is not sent; the pop-up answers false and journals it as
    // disabled.
    tracker.chooseNext(sel("open:"));
    EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, NSMakePoint(1, 2), view.get()));
    // A selector no item carries answers false and is journalled as missing.
    tracker.chooseNext(sel("missing:"));
    EXPECT_FALSE(menu->popUpMenuPositioningItem(nullptr, NSMakePoint(1, 2), view.get()));
    EXPECT_EQ(g_sent, std::vector<std::string>{"close"});

    // The journal names the receiver by class name and address, so the expected line is built the
    // same way.
    const std::string handle = platform::Journal::Handle(target->className(), target.get());
    // Each pop-up is journalled with the menu title and its four top-level items; Close in the
    // submenu is not counted.
    EXPECT_EQ(journal.LinesSince(start), (std::vector<std::string>{
                                              "AppKit popUpMenu(\"Edit\", 4, {x=12, y=34})",
                                              "AppKit popUpMenu(\"Edit\", 4, {x=1, y=2})",
                                              "AppKit sendAction(close:, " + handle + ")",
                                              "AppKit popUpMenu(\"Edit\", 4, {x=1, y=2})",
                                              "AppKit menuItemDisabled(\"Open\", open:)",
                                              "AppKit popUpMenu(\"Edit\", 4, {x=1, y=2})",
                                              "AppKit menuChoiceMissing(missing:)",
                                          }));

    // A replaced tracker is used instead.
    struct Picker : appkit::MenuTracker {
        // Always picks the first item, Open.
        NSMenuItem* track(NSMenu& m, NSPoint, NSView*) override { return m.itemAtIndex(0); }
    } picker;
    appkit::SetMenuTracker(&picker);
    target->m_allowOpen = true;
    // With Open allowed again, the first item passes validation and is sent, adding "open Open".
    EXPECT_TRUE(menu->popUpMenuPositioningItem(nullptr, {}, nullptr));
    // The replacement is cleared before the checks so it does not outlive the local picker.
    appkit::SetMenuTracker(nullptr);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"close", "open Open"}));
}

TEST_F(Menus, KeyEquivalentsMatchKeyAndModifiersExactly)
{
    Ref<Target> target = New<Target>();
    Ref<NSMenu> menu = MakeMenu(target.get());
    // Close gets key "w" with command and shift.
    menu->itemAtIndex(3)->submenu()->itemAtIndex(0)->setKeyEquivalent("w");
    menu->itemAtIndex(3)->submenu()->itemAtIndex(0)->setKeyEquivalentModifierMask(NSEventModifierFlagCommand | NSEventModifierFlagShift);
    // Open's "o" matches with command alone; adding shift or dropping command matches nothing.
    EXPECT_TRUE(menu->performKeyEquivalent(*NSEvent::keyEvent("o", NSEventModifierFlagCommand)));
    EXPECT_FALSE(menu->performKeyEquivalent(*NSEvent::keyEvent("o", NSEventModifierFlagCommand | NSEventModifierFlagShift)));
    EXPECT_FALSE(menu->performKeyEquivalent(*NSEvent::keyEvent("o", 0)));
    EXPECT_TRUE(menu->performKeyEquivalent(*NSEvent::keyEvent("w", NSEventModifierFlagCommand | NSEventModifierFlagShift)));
    EXPECT_EQ(g_sent, (std::vector<std::string>{"open Open", "close"}));
}

}  // namespace
