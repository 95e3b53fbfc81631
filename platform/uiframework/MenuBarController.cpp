// The menu-bar controllers' base validation.
#include "platform/uiframework/MenuBarController.h"

#include "platform/uiframework/AppController.h"

bool MenuBarController::validateMenuItem(NSMenuItem* item)
{
    AppController* controller = AppController::controller();
    // A null item, no application controller or no current document view each give NO before the
    // action is looked up.
    if (!item || !controller || !controller->getCurrentView()) return false;
    return respondsToSelector(item->action());
}
