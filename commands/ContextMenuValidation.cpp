// Validation of the context menu's items.
#include "commands/ContextMenuController.h"

// TODO(validation)
bool ContextMenuController::validateMenuItem(NSMenuItem*) { return false; }
