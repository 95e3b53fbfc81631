// Passing events along the responder chain.
#include "platform/appkit/NSResponder.h"

#include "platform/appkit/NSEvent.h"
#include "platform/kernel/Journal.h"

void NSResponder::keyDown(NSEvent* event)
{
    // The event is forwarded unchanged; a subclass that overrides keyDown ends the forwarding
    // unless it calls this.
    if (m_nextResponder) m_nextResponder->keyDown(event);
    else noResponderFor(event);
}

void NSResponder::rightMouseDown(NSEvent* event)
{
    if (m_nextResponder) m_nextResponder->rightMouseDown(event);
    else noResponderFor(event);
}

void NSResponder::noResponderFor(NSEvent* event)
{
    // A null event is journalled as "none", so the entry is still written.
    platform::Journal::Instance().Add("AppKit", "unhandledEvent", {event ? event->summary() : std::string("none")});
}
