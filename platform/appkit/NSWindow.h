// A window: frame on the screen, content view, first responder, sheets.
#pragma once

#include <functional>

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSResponder.h"
#include "platform/appkit/NSString.h"

class NSView;

class NSWindow : public NSResponder {
public:
    bool init() { return NSResponder::init(); }
    bool initWithContentRect(NSRect frame);

    NSRect frame() const { return m_frame; }
    void setFrame(NSRect frame) { m_frame = frame; }
    const NSString& title() const { return m_title; }
    void setTitle(NSString title) { m_title = std::move(title); }
    NSView* contentView() const;
    void setContentView(Ref<NSView> view);
    NSResponder* firstResponder() const { return m_firstResponder ? m_firstResponder : const_cast<NSWindow*>(this); }
    bool makeFirstResponder(NSResponder* responder) { m_firstResponder = responder; return true; }
    NSObject* delegate() const { return m_delegate; }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }

    // Screen and window coordinates differ by the window's origin.
    NSRect convertRectFromScreen(NSRect rect) const;
    NSRect convertRectToScreen(NSRect rect) const;

    // Shows `sheet` on the window; the modal responder answers and the
    // completion runs later on the main queue (journalled).
    void beginSheet(NSWindow* sheet, std::function<void(NSModalResponse)> completion);

protected:
    ~NSWindow() override;

private:
    NSRect m_frame;
    NSString m_title;
    Ref<NSObject> m_contentView;
    NSResponder* m_firstResponder = nullptr;  // weak
    NSObject* m_delegate = nullptr;           // weak
};
