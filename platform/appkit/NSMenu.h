// A menu: an ordered list of items, automatic enabling and popping up.
#pragma once

#include <vector>

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSMenuItem.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

class NSEvent;
class NSView;

class NSMenu : public NSObject {
public:
    bool init() { return NSObject::init(); }
    bool initWithTitle(NSString title);

    const NSString& title() const { return m_title; }
    void setTitle(NSString title) { m_title = std::move(title); }
    bool autoenablesItems() const { return m_autoenables; }
    void setAutoenablesItems(bool on) { m_autoenables = on; }
    NSMenu* supermenu() const { return m_supermenu; }

    NSInteger numberOfItems() const { return NSInteger(m_items.size()); }
    const std::vector<Ref<NSMenuItem>>& itemArray() const { return m_items; }
    // Null for an index out of range.
    NSMenuItem* itemAtIndex(NSInteger index) const;
    // -1 when absent.
    NSInteger indexOfItem(const NSMenuItem* item) const;
    NSInteger indexOfItemWithTag(NSInteger tag) const;
    NSMenuItem* itemWithTag(NSInteger tag) const;

    // An item moves here from any menu that held it. An index past the end
    // appends; a negative one inserts first.
    void addItem(Ref<NSMenuItem> item);
    void insertItem(Ref<NSMenuItem> item, NSInteger index);
    NSMenuItem* addItemWithTitle(NSString title, SEL action, NSString keyEquivalent);
    NSMenuItem* insertItemWithTitle(NSString title, SEL action, NSString keyEquivalent, NSInteger index);
    void removeItem(NSMenuItem* item);
    // An index out of range removes nothing.
    void removeItemAtIndex(NSInteger index);
    void removeAllItems();

    // A deep copy: every item and submenu copied.
    Ref<NSMenu> copy() const;

    // Automatic enabling: with autoenablesItems on, every item (and submenu)
    // is enabled exactly when validateItem says so.
    void update();
    // An item with a submenu is enabled, unless it has an action whose
    // receiver validates it; an item without an action is not; otherwise the
    // receiver of the action (the item's target when it answers the action,
    // else the responder chain's first object that does) decides through
    // validateMenuItem, and a receiver without it enables.
    static bool validateItem(NSMenuItem& item);

    // The first item, submenus included, whose key equivalent and modifiers
    // equal the key event's; validated and sent. False when none matched.
    bool performKeyEquivalent(NSEvent& event);
    // The first item (depth first) with that action; hidden items only when asked.
    NSMenuItem* itemWithAction(SEL action, bool includeHidden = false) const;

    // Shows the menu at `location` in `view` through the current MenuTracker
    // after updating it; a chosen item is validated and its action sent.
    // Answers whether an item was chosen and sent.
    bool popUpMenuPositioningItem(NSMenuItem* item, NSPoint location, NSView* view);

    // Validates `item` and sends its action to its receiver; journalled.
    static bool sendItemAction(NSMenuItem& item);

private:
    friend class NSMenuItem;
    NSString m_title;
    bool m_autoenables = true;
    std::vector<Ref<NSMenuItem>> m_items;
    NSMenu* m_supermenu = nullptr;  // weak
};
