// The headless menu tracker.
#include "platform/appkit/MenuTracker.h"

#include "platform/appkit/NSMenu.h"
#include "platform/kernel/Journal.h"

namespace appkit {

namespace {

// Not owned. While it is null, CurrentMenuTracker falls back to the default tracker.
MenuTracker* g_tracker = nullptr;

// The first visible, non-separator item with `action`, submenus included.
NSMenuItem* FindChoice(NSMenu& menu, SEL action)
{
    return menu.itemWithAction(action, false);
}

}  // namespace

NSMenuItem* HeadlessMenuTracker::track(NSMenu& menu, NSPoint location, NSView* view)
{
    using platform::Journal;
    // Keeps the latest pop-up's menu, location, view and a running count so they can be inspected
    // after the event.
    m_lastMenu = &menu;
    m_lastLocation = location;
    m_lastView = view;
    ++m_count;
    Journal::Instance().Add("AppKit", "popUpMenu", {Journal::Text(menu.title().view()), Journal::Number(std::int64_t(menu.numberOfItems())),
                                                    Journal::Fields({{"x", Journal::Number(location.x)}, {"y", Journal::Number(location.y)}})});
    // The armed choice is used up by this pop-up whether or not it is found, so one choice applies
    // to one menu at most.
    const SEL armed = m_armed;
    m_armed = SEL();
    if (!armed) return nullptr;
    NSMenuItem* item = FindChoice(menu, armed);
    // A missing choice is journalled by its selector name, and null is returned as for no choice.
    if (!item) Journal::Instance().Add("AppKit", "menuChoiceMissing", {armed.name()});
    return item;
}

void HeadlessMenuTracker::reset()
{
    m_armed = SEL();
    m_lastMenu = nullptr;
    m_lastLocation = {};
    m_lastView = nullptr;
    m_count = 0;
}

HeadlessMenuTracker& DefaultMenuTracker()
{
    // Made once and never deleted, like the other process-wide singletons.
    static HeadlessMenuTracker* tracker = new HeadlessMenuTracker;
    return *tracker;
}

MenuTracker& CurrentMenuTracker()
{
    return g_tracker ? *g_tracker : DefaultMenuTracker();
}

void SetMenuTracker(MenuTracker* tracker)
{
    // Does not take ownership: the caller keeps the tracker alive until it sets null again.
    g_tracker = tracker;
}

}  // namespace appkit
