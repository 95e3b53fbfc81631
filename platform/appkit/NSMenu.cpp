// Menus: editing, copying, automatic enabling, key equivalents and pop-ups.
#include "platform/appkit/NSMenu.h"

#include <algorithm>

#include "platform/appkit/MenuTracker.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSEvent.h"
#include "platform/kernel/Journal.h"

bool NSMenu::initWithTitle(NSString title)
{
    if (!NSObject::init()) return false;
    m_title = std::move(title);
    return true;
}

NSMenuItem* NSMenu::itemAtIndex(NSInteger index) const
{
    // Any index out of range, including the -1 the lookups return when nothing matches, gives
    // null, so itemWithTag needs no check of its own.
    return index >= 0 && index < numberOfItems() ? m_items[std::size_t(index)].get() : nullptr;
}

NSInteger NSMenu::indexOfItem(const NSMenuItem* item) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item) return NSInteger(i);
    return -1;
}

NSInteger NSMenu::indexOfItemWithTag(NSInteger tag) const
{
    // When tags repeat, the first item with the tag wins.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->tag() == tag) return NSInteger(i);
    return -1;
}

NSMenuItem* NSMenu::itemWithTag(NSInteger tag) const
{
    return itemAtIndex(indexOfItemWithTag(tag));
}

void NSMenu::addItem(Ref<NSMenuItem> item)
{
    insertItem(std::move(item), numberOfItems());
}

void NSMenu::insertItem(Ref<NSMenuItem> item, NSInteger index)
{
    if (!item) return;
    // An item sits in one menu at a time, so inserting moves it out of its old menu, this one
    // included; the index is clamped afterwards because the count may have just dropped by one.
    if (NSMenu* old = item->m_menu) old->removeItem(item.get());
    index = std::clamp<NSInteger>(index, 0, numberOfItems());
    item->m_menu = this;
    // A submenu's back link follows its item into the new menu.
    if (NSMenu* sub = item->submenu()) sub->m_supermenu = this;
    m_items.insert(m_items.begin() + index, std::move(item));
}

NSMenuItem* NSMenu::addItemWithTitle(NSString title, SEL action, NSString keyEquivalent)
{
    return insertItemWithTitle(std::move(title), action, std::move(keyEquivalent), numberOfItems());
}

NSMenuItem* NSMenu::insertItemWithTitle(NSString title, SEL action, NSString keyEquivalent, NSInteger index)
{
    Ref<NSMenuItem> item = New<NSMenuItem>(&NSMenuItem::initWithTitle, std::move(title), action, std::move(keyEquivalent));
    NSMenuItem* raw = item.get();
    insertItem(std::move(item), index);
    return raw;
}

void NSMenu::removeItem(NSMenuItem* item)
{
    removeItemAtIndex(indexOfItem(item));
}

void NSMenu::removeItemAtIndex(NSInteger index)
{
    if (index < 0 || index >= numberOfItems()) return;
    // The local reference keeps the item alive while its links are cleared, since erasing it may
    // drop the last other reference.
    Ref<NSMenuItem> item = m_items[std::size_t(index)];  // alive until unlinked
    m_items.erase(m_items.begin() + index);
    item->m_menu = nullptr;
    if (NSMenu* sub = item->submenu()) sub->m_supermenu = nullptr;
}

void NSMenu::removeAllItems()
{
    while (!m_items.empty()) removeItemAtIndex(numberOfItems() - 1);
}

Ref<NSMenu> NSMenu::copy() const
{
    // Each item's copy is added through addItem, so it links to the new menu rather than this one.
    Ref<NSMenu> menu = New<NSMenu>(&NSMenu::initWithTitle, m_title);
    menu->m_autoenables = m_autoenables;
    for (const Ref<NSMenuItem>& item : m_items) menu->addItem(item->copy());
    return menu;
}

namespace {

// The object that receives the item's action: its target when that answers
// the action, else the responder chain's first object that does.
NSObject* Receiver(const NSMenuItem& item)
{
    // A target that does not answer the action gives no receiver at all; the responder chain is
    // asked only when the item has no target.
    if (NSObject* target = item.target()) return target->respondsToSelector(item.action()) ? target : nullptr;
    NSApplication* app = NSApplication::sharedApplication();
    return app ? app->targetForAction(item.action()) : nullptr;
}

}  // namespace

bool NSMenu::validateItem(NSMenuItem& item)
{
    // An item with a submenu and no action is always enabled, before any separator check.
    if (item.hasSubmenu() && !item.action()) return true;
    if (!item.action() || item.isSeparatorItem()) return false;
    NSObject* receiver = Receiver(item);
    // A submenu's parent stays enabled unless its receiver validates it (and so may hide it).
    if (!receiver) return item.hasSubmenu();
    // Only receivers that implement NSMenuItemValidation decide; any other receiver enables the
    // item.
    if (auto* validator = dynamic_cast<NSMenuItemValidation*>(receiver)) return validator->validateMenuItem(&item);
    return true;
}

void NSMenu::update()
{
    // Items may be removed by a validation: walk a snapshot.
    std::vector<Ref<NSMenuItem>> items = m_items;
    for (const Ref<NSMenuItem>& item : items) {
        // With autoenabling off, enabled states stay as they were set, but submenus are still
        // updated.
        if (m_autoenables) item->setEnabled(validateItem(*item));
        if (NSMenu* sub = item->submenu()) sub->update();
    }
}

bool NSMenu::sendItemAction(NSMenuItem& item)
{
    using platform::Journal;
    // An item in a menu that does not autoenable uses its stored flag; an item with no menu, or in
    // an autoenabling menu, is validated now.
    const bool enabled = item.menu() && !item.menu()->autoenablesItems() ? item.isEnabled() : validateItem(item);
    if (!enabled || item.hasSubmenu()) {
        Journal::Instance().Add("AppKit", "menuItemDisabled", {Journal::Text(item.title().view()), item.action().name()});
        return false;
    }
    Ref<NSObject> receiver(Receiver(item));
    // Sender and receiver are held so the action can remove the item or release its target without
    // freeing either during the call.
    Ref<NSMenuItem> sender(&item);
    const std::string kind = receiver ? receiver->className() : std::string();
    Journal::Instance().Add("AppKit", "sendAction", {item.action().name(), Journal::Handle(kind, receiver.get())});
    // The journal entry is written even when no receiver was found; the result is true only when
    // performSelector reports success.
    return receiver && receiver->performSelector(item.action(), &item);
}

bool NSMenu::performKeyEquivalent(NSEvent& event)
{
    // Only the device-independent high bits count, and the item's mask must equal them exactly, so
    // command with shift does not match an item that wants command alone.
    const NSUInteger mods = event.modifierFlags() & NSEventModifierFlagDeviceIndependentFlagsMask;
    std::vector<Ref<NSMenuItem>> items = m_items;
    for (const Ref<NSMenuItem>& item : items) {
        if (NSMenu* sub = item->submenu()) {
            // Submenus are searched depth first, before later siblings, and an item that has a
            // submenu never has its own key equivalent checked.
            if (sub->performKeyEquivalent(event)) return true;
            continue;
        }
        if (item->isHidden() || item->keyEquivalent().empty()) continue;
        if (item->keyEquivalent() == event.charactersIgnoringModifiers() && item->keyEquivalentModifierMask() == mods) {
            // A match returns true even when the item turns out disabled and its action is not
            // sent.
            sendItemAction(*item);
            return true;
        }
    }
    return false;
}

NSMenuItem* NSMenu::itemWithAction(SEL action, bool includeHidden) const
{
    for (const Ref<NSMenuItem>& item : m_items) {
        if (item->isHidden() && !includeHidden) continue;
        // Separators never match; a hidden item's submenu is skipped along with it unless
        // includeHidden is set.
        if (item->action() == action && !item->isSeparatorItem()) return item.get();
        if (NSMenu* sub = item->submenu())
            if (NSMenuItem* found = sub->itemWithAction(action, includeHidden)) return found;
    }
    return nullptr;
}

bool NSMenu::popUpMenuPositioningItem(NSMenuItem*, NSPoint location, NSView* view)
{
    // Holding the menu keeps it alive through tracking and the chosen action.
    Ref<NSMenu> self(this);
    // Validating first lets the tracker see current enabled states.
    update();
    NSMenuItem* chosen = appkit::CurrentMenuTracker().track(*this, location, view);
    if (!chosen) return false;
    // The chosen item is held in case its action removes it from the menu.
    Ref<NSMenuItem> hold(chosen);
    return sendItemAction(*chosen);
}
