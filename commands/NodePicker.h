// The node picker: the menu of the selection's nodes that a select tool shows with the Command key held.
#pragma once

#include <vector>

#include "platform/appkit/NSMenu.h"
#include "platform/engine/Selection.h"
#include "platform/engine/UICommands.h"
#include "platform/kernel/Counted.h"

class ContextMenuController;

// The nodes among the selection's items, in their order: a copy the caller
// owns. The selection keeps the list it works out (under its lock) and hands
// out copies of it from then on.
std::vector<Kernel::JailCounted<Node>> NodesInSelection(const Selection& selection);

// The picker for `nodes`, its items aimed at `controller`; nil for no nodes.
// Every menu of the picker has automatic enabling off.
Ref<NSMenu> NodePickerMenu(ContextMenuController& controller, const std::vector<Kernel::JailCounted<Node>>& nodes);

// The command that makes `node` (not empty) the document's whole selection.
Kernel::Counted<SetCurrentSelectionCommand> SelectNodeCommand(const Kernel::JailCounted<Node>& node);
