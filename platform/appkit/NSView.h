// A view: frame, bounds, subviews, redraw requests and drawing.
#pragma once

#include <vector>

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSResponder.h"
#include "platform/appkit/NSString.h"

class NSWindow;

class NSView : public NSResponder {
public:
    bool init() { return NSResponder::init(); }
    bool initWithFrame(NSRect frame);

    NSRect frame() const { return m_frame; }
    virtual void setFrame(NSRect frame);
    // The frame's size at the origin unless set apart.
    NSRect bounds() const { return m_boundsSet ? m_bounds : NSRect{{0, 0}, m_frame.size}; }
    void setBounds(NSRect bounds) { m_bounds = bounds; m_boundsSet = true; }

    bool needsDisplay() const { return m_needsDisplay; }
    void setNeedsDisplay(bool needs) { m_needsDisplay = needs; }
    // Draws the view (all of its bounds) into the current graphics context
    // and clears the redraw request; then the subviews.
    void display();
    void displayIfNeeded();
    virtual void drawRect(NSRect dirtyRect);

    NSWindow* window() const;
    NSView* superview() const { return m_superview; }
    const std::vector<Ref<NSView>>& subviews() const { return m_subviews; }
    void addSubview(Ref<NSView> view);
    void removeFromSuperview();

    // Conversions between the view and another view (null: the window).
    NSPoint convertPoint(NSPoint point, const NSView* from) const;
    NSRect convertRect(NSRect rect, const NSView* from) const;

    // Shows the dictionary's definition of `text` at `point` (journalled).
    void showDefinitionForAttributedString(const NSString& text, NSPoint point);

private:
    friend class NSWindow;
    NSPoint originInWindow() const;

    NSRect m_frame;
    NSRect m_bounds;
    bool m_boundsSet = false;
    bool m_needsDisplay = false;
    NSView* m_superview = nullptr;  // weak
    NSWindow* m_window = nullptr;   // weak, set on the content view
    std::vector<Ref<NSView>> m_subviews;
};
