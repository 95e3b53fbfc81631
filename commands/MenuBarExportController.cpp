// Registration of the menu-bar command targets.
#include "commands/MenuBarExportController.h"

#include "commands/MenuBarRasterController.h"
#include "platform/objc/ClassRegistry.h"

// Each class is added under its own class name, which is the string the UI framework uses to make
// it. The raster target is added before the export target.
void RegisterMenuBarControllers(objc::ClassRegistry& registry)
{
    registry.add<MenuBarRasterController>("MenuBarRasterController");
    registry.add<MenuBarExportController>("MenuBarExportController");
}
