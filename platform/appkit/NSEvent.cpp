// Events and the current event's modifiers and pointer.
#include "platform/appkit/NSEvent.h"

#include <atomic>

#include "platform/kernel/Journal.h"

namespace {

// The current event's modifiers and pointer, shared by all threads: setCurrentEvent writes them
// and the static getters read them, each value loaded and stored on its own.
std::atomic<NSUInteger> g_modifiers{0};
std::atomic<double> g_mouseX{0}, g_mouseY{0};

}  // namespace

Ref<NSEvent> NSEvent::keyEvent(NSString characters, NSUInteger modifierFlags)
{
    // Fields not set here keep their defaults: the default location, subtype None, and 0 for both
    // data values.
    Ref<NSEvent> e = New<NSEvent>();
    e->m_type = NSEventType::KeyDown;
    e->m_characters = std::move(characters);
    e->m_modifierFlags = modifierFlags;
    return e;
}

Ref<NSEvent> NSEvent::rightMouseEvent(NSPoint location, NSUInteger modifierFlags, NSInteger data1, NSInteger data2)
{
    Ref<NSEvent> e = New<NSEvent>();
    e->m_type = NSEventType::RightMouseDown;
    e->m_location = location;
    e->m_modifierFlags = modifierFlags;
    e->m_data1 = data1;
    e->m_data2 = data2;
    return e;
}

Ref<NSEvent> NSEvent::otherEvent(NSEventSubtype subtype, NSString text, NSInteger data1, NSInteger data2)
{
    Ref<NSEvent> e = New<NSEvent>();
    e->m_type = NSEventType::ApplicationDefined;
    e->m_subtype = subtype;
    e->m_characters = std::move(text);
    e->m_data1 = data1;
    e->m_data2 = data2;
    return e;
}

NSUInteger NSEvent::currentModifierFlags() { return g_modifiers.load(); }
NSPoint NSEvent::mouseLocation() { return {g_mouseX.load(), g_mouseY.load()}; }

void NSEvent::setCurrentEvent(const NSEvent* event)
{
    // A null event resets the modifiers and pointer to zero, which is what the getters report
    // outside dispatch; key events carry only the default location, so dispatching one sets the
    // pointer to that.
    g_modifiers = event ? event->m_modifierFlags : 0;
    g_mouseX = event ? event->m_location.x : 0.0;
    g_mouseY = event ? event->m_location.y : 0.0;
}

std::string NSModifierNames(NSUInteger flags)
{
    std::string out;
    // The table fixes the order of the names, not the bit values: flags with command and shift set
    // give "shift command".
    const std::pair<NSUInteger, const char*> names[] = {{NSEventModifierFlagShift, "shift"}, {NSEventModifierFlagOption, "option"},
                                                        {NSEventModifierFlagCommand, "command"}, {NSEventModifierFlagControl, "control"}};
    for (const auto& [flag, name] : names) {
        if (!(flags & flag)) continue;
        // A blank goes only between names, so a single flag gives one bare name and no flags give
        // an empty string.
        if (!out.empty()) out += ' ';
        out += name;
    }
    return out;
}

std::string NSEvent::summary() const
{
    using platform::Journal;
    std::string out;
    switch (m_type) {
    case NSEventType::KeyDown: out = "keyDown " + Journal::Text(m_characters.view()); break;
    case NSEventType::RightMouseDown:
        out = "rightMouseDown " + Journal::Number(std::int64_t(m_data1)) + " " + Journal::Number(std::int64_t(m_data2)) + " at " +
              Journal::Number(m_location.x) + " " + Journal::Number(m_location.y);
        break;
    case NSEventType::ApplicationDefined:
        switch (m_subtype) {
        // The selector is appended as it is, while key characters and document paths go through
        // Journal::Text.
        case NSEventSubtype::MenuChoice: out = "menu " + m_characters.str(); break;
        case NSEventSubtype::OpenDocument: out = "open " + Journal::Text(m_characters.view()); break;
        case NSEventSubtype::PickTool: out = "tool " + Journal::Number(std::int64_t(m_data1)); break;
        case NSEventSubtype::None: out = "other"; break;
        }
        break;
    }
    const std::string mods = NSModifierNames(m_modifierFlags);
    // Modifier names follow the event text after one blank, as in "keyDown \"t\" command"; with no
    // modifiers nothing is added.
    if (!mods.empty()) out += " " + mods;
    return out;
}
