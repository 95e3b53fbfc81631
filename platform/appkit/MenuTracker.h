// The replaceable tracking of popped-up menus.
#pragma once

#include "platform/appkit/Geometry.h"
#include "platform/objc/Object.h"
#include "platform/objc/Selector.h"

class NSMenu;
class NSMenuItem;
class NSView;

namespace appkit {

class MenuTracker {
public:
    virtual ~MenuTracker() = default;
    // Shows `menu` (already updated) and answers the item chosen, or null.
    virtual NSMenuItem* track(NSMenu& menu, NSPoint location, NSView* view) = 0;
};

// Without a screen: journals the menu and the location and chooses nothing,
// unless a choice was armed, in which case it chooses the first visible item
// with that action (once).
class HeadlessMenuTracker : public MenuTracker {
public:
    NSMenuItem* track(NSMenu& menu, NSPoint location, NSView* view) override;

    void chooseNext(SEL action) { m_armed = action; }
    void clearChoice() { m_armed = SEL(); }
    // The last menu shown, not retained (a built menu may be gone since):
    // for comparing only.
    const NSMenu* lastMenu() const { return m_lastMenu; }
    NSPoint lastLocation() const { return m_lastLocation; }
    NSView* lastView() const { return m_lastView; }
    int popUpCount() const { return m_count; }
    void reset();

private:
    SEL m_armed;
    const NSMenu* m_lastMenu = nullptr;  // weak
    NSPoint m_lastLocation;
    NSView* m_lastView = nullptr;  // weak, for tests to compare
    int m_count = 0;
};

MenuTracker& CurrentMenuTracker();
HeadlessMenuTracker& DefaultMenuTracker();
// Replaces the tracker (not owned); null restores the headless one.
void SetMenuTracker(MenuTracker* tracker);

}  // namespace appkit
