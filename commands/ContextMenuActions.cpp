// The context menu's actions.
#include "commands/ContextMenuController.h"

// TODO(actions): the thirty actions.
const ActionTable<ContextMenuController> ContextMenuController::kMenuActions{};
