// The base of the menu-bar command targets.
#pragma once

#include "platform/appkit/NSMenuItem.h"
#include "platform/objc/Object.h"

class MenuBarController : public NSObject, public NSMenuItemValidation {
public:
    bool init() { return NSObject::init(); }
    // The framework's answer for items it has no rule for: YES exactly when a
    // document view is current and this object answers the item's action.
    bool validateMenuItem(NSMenuItem* item) override;
};
