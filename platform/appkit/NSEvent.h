// Input events: keys, right clicks and the headless loop's own requests.
#pragma once

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

enum class NSEventType { KeyDown, RightMouseDown, ApplicationDefined };

// Modifier flags; combined by OR and compared for exact equality.
enum : NSUInteger {
    NSEventModifierFlagShift = 1u << 17,
    NSEventModifierFlagControl = 1u << 18,
    NSEventModifierFlagOption = 1u << 19,
    NSEventModifierFlagCommand = 1u << 20,
    NSEventModifierFlagDeviceIndependentFlagsMask = 0xFFFF0000u,
};

// Subtypes of application-defined events made by the headless loop.
enum class NSEventSubtype : short { None = 0, MenuChoice = 1, OpenDocument = 2, PickTool = 3 };

class NSEvent : public NSObject {
public:
    static Ref<NSEvent> keyEvent(NSString characters, NSUInteger modifierFlags);
    static Ref<NSEvent> rightMouseEvent(NSPoint location, NSUInteger modifierFlags, NSInteger data1, NSInteger data2);
    // `text` carries the request's text: the selector of a menu choice, the
    // path of a document to open.
    static Ref<NSEvent> otherEvent(NSEventSubtype subtype, NSString text, NSInteger data1, NSInteger data2);

    NSEventType type() const { return m_type; }
    NSUInteger modifierFlags() const { return m_modifierFlags; }
    const NSString& characters() const { return m_characters; }
    const NSString& charactersIgnoringModifiers() const { return m_characters; }
    NSPoint locationInWindow() const { return m_location; }
    NSEventSubtype subtype() const { return m_subtype; }
    NSInteger data1() const { return m_data1; }
    NSInteger data2() const { return m_data2; }

    // The modifiers held now and the pointer in screen coordinates: those of
    // the event being dispatched (none outside dispatch).
    static NSUInteger currentModifierFlags();
    static NSPoint mouseLocation();
    // Set by the application while it dispatches `event`; null clears.
    static void setCurrentEvent(const NSEvent* event);

    // A short stable text for the journal: "keyDown \"t\" command".
    std::string summary() const;

private:
    friend struct objc::Alloc;
    NSEvent() = default;
    NSEventType m_type = NSEventType::ApplicationDefined;
    NSUInteger m_modifierFlags = 0;
    NSString m_characters;
    NSPoint m_location;
    NSEventSubtype m_subtype = NSEventSubtype::None;
    NSInteger m_data1 = 0, m_data2 = 0;
};

// "shift option command" for a mask (names in that order, control last).
std::string NSModifierNames(NSUInteger flags);
