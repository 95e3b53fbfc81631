// Registration of the menu-bar command targets.
#include "commands/MenuBarExportController.h"

#include "platform/objc/ClassRegistry.h"

void RegisterMenuBarControllers(objc::ClassRegistry& registry)
{
    registry.add<MenuBarExportController>("MenuBarExportController");
}
