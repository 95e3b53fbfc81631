// One keyboard shortcut: a key with modifiers bound to a tool or to an action.
#pragma once

#include <cstdint>

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

// The associated tool ID of an entry that names no tool.
inline constexpr NSUInteger kNoTool = NSUInteger(NSNotFound);

class KeyEquivalentData : public NSObject {
public:
    bool init() { return NSObject::init(); }

    const NSString& key() const { return m_key; }
    void setKey(NSString key) { m_key = std::move(key); }
    NSUInteger modifierMask() const { return m_modifierMask; }
    void setModifierMask(NSUInteger mask) { m_modifierMask = mask; }
    const NSString& title() const { return m_title; }
    void setTitle(NSString title) { m_title = std::move(title); }
    // NSNotFound for an action entry.
    NSUInteger associatedToolID() const { return m_associatedToolID; }
    void setAssociatedToolID(NSUInteger tool) { m_associatedToolID = tool; }
    SEL action() const { return m_action; }
    void setAction(SEL action) { m_action = action; }
    // Weak; nil: the receiver is found when the key is pressed.
    NSObject* target() const { return m_target; }
    void setTarget(NSObject* target) { m_target = target; }
    // Nil until set.
    const NSString* superTitle() const { return m_hasSuperTitle ? &m_superTitle : nullptr; }
    void setSuperTitle(const NSString* superTitle);
    std::uint32_t categoryUID() const { return m_categoryUID; }
    void setCategoryUID(std::uint32_t category) { m_categoryUID = category; }

    // NO for an entry without a key ("").
    bool hasValidKey() const { return !m_key.empty(); }
    // The same key and exactly the same modifiers.
    bool isEqualToKey(const KeyEquivalentData* other) const;

private:
    friend struct objc::Alloc;
    KeyEquivalentData() = default;

    NSString m_key;
    NSUInteger m_modifierMask = 0;
    NSString m_title;
    NSUInteger m_associatedToolID = kNoTool;
    SEL m_action;
    NSObject* m_target = nullptr;  // weak
    NSString m_superTitle;
    bool m_hasSuperTitle = false;
    std::uint32_t m_categoryUID = 0;
};
