// The responder chain: objects that take events and actions in turn.
#pragma once

#include "platform/objc/Object.h"

class NSEvent;

class NSResponder : public NSObject {
public:
    NSResponder* nextResponder() const { return m_nextResponder; }
    void setNextResponder(NSResponder* next) { m_nextResponder = next; }

    // Each passes the event on to the next responder; at the end of the
    // chain the event is journalled as unhandled.
    virtual void keyDown(NSEvent* event);
    virtual void rightMouseDown(NSEvent* event);

protected:
    virtual void noResponderFor(NSEvent* event);

private:
    NSResponder* m_nextResponder = nullptr;  // weak
};
