// The export persona's menu-bar command target.
#pragma once

#include "platform/uiframework/MenuBarController.h"

namespace objc {
class ClassRegistry;
}

// Made by the UI framework from its class name; its items are validated
// exactly as the framework's base does.
class MenuBarExportController : public MenuBarController {
public:
    bool init() { return MenuBarController::init(); }
    bool validateMenuItem(NSMenuItem* item) override { return MenuBarController::validateMenuItem(item); }

protected:
    friend struct objc::Alloc;
    MenuBarExportController() = default;
};

// Registers the menu-bar command targets the UI framework makes by name.
void RegisterMenuBarControllers(objc::ClassRegistry& registry);
