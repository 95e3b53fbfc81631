// Validation of the raster menu's items.
#include "commands/MenuBarRasterController.h"

bool MenuBarRasterController::validateMenuItem(NSMenuItem* item)
{
    return MenuBarController::validateMenuItem(item);
}
