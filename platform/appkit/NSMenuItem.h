// One entry of a menu: title, action, target and state.
#pragma once

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

class NSMenu;
class NSMenuItem;

// Adopted by targets that decide whether their menu items are enabled.
class NSMenuItemValidation : public virtual objc::Protocol {
public:
    virtual bool validateMenuItem(NSMenuItem* item) = 0;
};

enum : NSInteger { NSControlStateValueMixed = -1, NSControlStateValueOff = 0, NSControlStateValueOn = 1 };

class NSMenuItem : public NSObject {
public:
    static Ref<NSMenuItem> separatorItem();

    bool init() { return NSObject::init(); }
    // The key equivalent's modifiers start as Command, as the platform's do.
    bool initWithTitle(NSString title, SEL action, NSString keyEquivalent);

    const NSString& title() const { return m_title; }
    void setTitle(NSString title) { m_title = std::move(title); }
    SEL action() const { return m_action; }
    void setAction(SEL action) { m_action = action; }
    NSObject* target() const { return m_target; }
    void setTarget(NSObject* target) { m_target = target; }
    NSInteger tag() const { return m_tag; }
    void setTag(NSInteger tag) { m_tag = tag; }
    const NSString& keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(NSString key) { m_keyEquivalent = std::move(key); }
    NSUInteger keyEquivalentModifierMask() const { return m_keyMask; }
    void setKeyEquivalentModifierMask(NSUInteger mask) { m_keyMask = mask; }
    NSInteger state() const { return m_state; }
    void setState(NSInteger state) { m_state = state; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    NSObject* representedObject() const { return m_representedObject.get(); }
    void setRepresentedObject(Ref<NSObject> object) { m_representedObject = std::move(object); }
    NSMenu* submenu() const { return m_submenu.get(); }
    void setSubmenu(Ref<NSMenu> submenu);
    bool hasSubmenu() const { return static_cast<bool>(m_submenu); }
    bool isSeparatorItem() const { return m_separator; }
    // The menu that holds the item (weak), or null.
    NSMenu* menu() const { return m_menu; }

    // A copy with a copy of the submenu; target and represented object are
    // shared. Subclasses with state of their own override it.
    virtual Ref<NSMenuItem> copy() const;

protected:
    void copyAttributesTo(NSMenuItem& into) const;

private:
    friend class NSMenu;
    NSString m_title;
    SEL m_action;
    NSObject* m_target = nullptr;  // weak
    NSInteger m_tag = 0;
    NSString m_keyEquivalent;
    NSUInteger m_keyMask = 1u << 20;
    NSInteger m_state = NSControlStateValueOff;
    bool m_hidden = false;
    bool m_enabled = true;
    bool m_separator = false;
    Ref<NSObject> m_representedObject;
    Ref<NSMenu> m_submenu;
    NSMenu* m_menu = nullptr;  // weak
};
