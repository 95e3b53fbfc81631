// Menu items and their copies.
#include "platform/appkit/NSMenuItem.h"

#include "platform/appkit/NSMenu.h"

Ref<NSMenuItem> NSMenuItem::separatorItem()
{
    // A separator is created disabled, so as built it is never offered as a choice.
    Ref<NSMenuItem> item = New<NSMenuItem>();
    item->m_separator = true;
    item->m_enabled = false;
    return item;
}

bool NSMenuItem::initWithTitle(NSString title, SEL action, NSString keyEquivalent)
{
    if (!NSObject::init()) return false;
    m_title = std::move(title);
    m_action = action;
    m_keyEquivalent = std::move(keyEquivalent);
    return true;
}

void NSMenuItem::setSubmenu(Ref<NSMenu> submenu)
{
    // Setting the same submenu again returns early, so its supermenu link is not cleared and then
    // set again.
    if (submenu == m_submenu) return;
    // The old submenu is detached first, so it no longer names this item's menu as its supermenu.
    if (m_submenu) m_submenu->m_supermenu = nullptr;
    m_submenu = std::move(submenu);
    // The new submenu's supermenu is whatever menu holds this item now, or null for an item that
    // is in no menu.
    if (m_submenu) m_submenu->m_supermenu = m_menu;
}

void NSMenuItem::copyAttributesTo(NSMenuItem& into) const
{
    into.m_title = m_title;
    into.m_action = m_action;
    into.m_target = m_target;
    into.m_tag = m_tag;
    into.m_keyEquivalent = m_keyEquivalent;
    into.m_keyMask = m_keyMask;
    into.m_state = m_state;
    into.m_hidden = m_hidden;
    into.m_enabled = m_enabled;
    into.m_separator = m_separator;
    into.m_representedObject = m_representedObject;
    // The submenu is copied deeply through NSMenu::copy. m_menu is not copied, so the new item is
    // in no menu and the submenu copy gets a null supermenu.
    into.setSubmenu(m_submenu ? m_submenu->copy() : nullptr);
}

Ref<NSMenuItem> NSMenuItem::copy() const
{
    Ref<NSMenuItem> item = New<NSMenuItem>();
    copyAttributesTo(*item);
    return item;
}
