// Views: geometry, redraw requests and the view tree.
#include "platform/appkit/NSView.h"

#include <algorithm>

#include "platform/appkit/NSWindow.h"
#include "platform/kernel/Journal.h"

bool NSView::initWithFrame(NSRect frame)
{
    if (!NSResponder::init()) return false;
    m_frame = frame;
    return true;
}

void NSView::setFrame(NSRect frame)
{
    m_frame = frame;
}

void NSView::display()
{
    // Keeps the view alive while drawRect or a subview's drawing runs, in case that code removes
    // the view and drops its last reference.
    Ref<NSView> self(this);
    m_needsDisplay = false;
    drawRect(bounds());
    // Walks a copy of the subview list, so subviews added or removed during drawing do not disturb
    // the loop.
    for (const Ref<NSView>& sub : std::vector<Ref<NSView>>(m_subviews)) sub->display();
}

void NSView::displayIfNeeded()
{
    // display already redraws the whole subtree, so the children are not visited a second time.
    if (m_needsDisplay) {
        display();
        return;
    }
    for (const Ref<NSView>& sub : std::vector<Ref<NSView>>(m_subviews)) sub->displayIfNeeded();
}

void NSView::drawRect(NSRect) {}

NSWindow* NSView::window() const
{
    // Only the root's window pointer counts; a subtree that is not attached to a content view
    // gives null.
    const NSView* v = this;
    while (v->m_superview) v = v->m_superview;
    return v->m_window;
}

void NSView::addSubview(Ref<NSView> view)
{
    if (!view || view.get() == this) return;
    // Leaving the old parent first keeps one superview per view; adding a view again to the same
    // parent moves it to the end.
    view->removeFromSuperview();
    view->m_superview = this;
    view->setNextResponder(this);
    m_subviews.push_back(std::move(view));
}

void NSView::removeFromSuperview()
{
    NSView* parent = m_superview;
    if (!parent) return;
    // The erase below may drop the last reference to this view; self keeps it alive until the
    // method returns.
    Ref<NSView> self(this);
    m_superview = nullptr;
    setNextResponder(nullptr);
    std::erase_if(parent->m_subviews, [this](const Ref<NSView>& v) { return v.get() == this; });
}

NSPoint NSView::originInWindow() const
{
    NSPoint origin;
    for (const NSView* v = this; v; v = v->m_superview) {
        // Each level adds its frame origin and subtracts its bounds origin if one is set. A frame
        // at (10,20) inside a parent frame at (5,5) gives (15,25); a bounds origin of (2,0) on the
        // inner view gives (13,25).
        origin.x += v->m_frame.origin.x - (v->m_boundsSet ? v->m_bounds.origin.x : 0);
        origin.y += v->m_frame.origin.y - (v->m_boundsSet ? v->m_bounds.origin.y : 0);
    }
    return origin;
}

NSPoint NSView::convertPoint(NSPoint point, const NSView* from) const
{
    const NSPoint source = from ? from->originInWindow() : NSPoint{};
    const NSPoint mine = originInWindow();
    // The point goes from the source's coordinates to window coordinates, then into this view's.
    // With the source at (15,25), this view at (5,5) and the point (1,1), the result is (11,21).
    return {point.x + source.x - mine.x, point.y + source.y - mine.y};
}

NSRect NSView::convertRect(NSRect rect, const NSView* from) const
{
    // Only the origin moves; the size is never scaled.
    return {convertPoint(rect.origin, from), rect.size};
}

void NSView::showDefinitionForAttributedString(const NSString& text, NSPoint point)
{
    using platform::Journal;
    // The definition is only recorded in the journal, as text plus the point's x and y.
    Journal::Instance().Add("AppKit", "showDefinition", {Journal::Text(text.view()),
                                                         Journal::Fields({{"x", Journal::Number(point.x)}, {"y", Journal::Number(point.y)}})});
}
