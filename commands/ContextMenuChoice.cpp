// The context menu's choice by tool and text state, with its spelling and look-up actions.
#include "commands/ContextMenuController.h"

// TODO(choice): getContextMenuForSelectionInView, doSpellingChange, lookupWord, the node picker.
const ActionTable<ContextMenuController> ContextMenuController::kChoiceActions{};
