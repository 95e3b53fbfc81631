// The node picker: the selection's node list, the picker menu and the choice of a node.
#include "commands/NodePicker.h"

#include "commands/ContextMenuController.h"
#include "commands/CurrentDocumentLookups.h"
#include "commands/DocumentCommandQueue.h"
#include "commands/NodeMenuItem.h"
#include "platform/engine/DocumentCommand.h"
#include "platform/engine/DocumentController.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/uiframework/NSMakeString.h"

namespace {

NSString DescriptionOf(const Node& node)
{
    return NSMakeString(node.GetDescriptionInterface().GetDescription(true));
}

// A picker item titled with the node's description; no target, no node yet.
Ref<NodeMenuItem> MakeItem(const Node& node)
{
    return New<NodeMenuItem>(&NSMenuItem::initWithTitle, DescriptionOf(node), sel("showNodesMenu:"), NSString(""));
}

// A submenu titled with the node's description, holding its children.
Ref<NSMenu> ChildrenMenu(ContextMenuController& controller, const Kernel::JailCounted<Node>& node)
{
    Ref<NSMenu> submenu = New<NSMenu>(&NSMenu::initWithTitle, DescriptionOf(*node));
    controller.addNodeChildren(node, submenu.get());
    submenu->setAutoenablesItems(false);
    return submenu;
}

}  // namespace

std::vector<Kernel::JailCounted<Node>> NodesInSelection(const Selection& selection)
{
    Kernel::CriticalSection& lock = selection.m_nodesLock;
    lock.AcquireLock();
    struct Release {
        Kernel::CriticalSection& lock;
        ~Release() { lock.ReleaseLock(); }
    } release{lock};

    // Worked out once: a selection's items never change.
    if (selection.m_nodes.empty()) {
        const auto& items = selection.GetItems();
        selection.m_nodes.reserve(items.size());
        for (const Kernel::Counted<SelectionItem>& item : items) {
            Selectable* selectable = item ? item->GetSelectable().Get() : nullptr;
            if (Node* node = Kernel::fast_dynamic_cast<Node*>(selectable)) selection.m_nodes.emplace_back(node);
        }
    }
    return selection.m_nodes;
}

Ref<NSMenu> NodePickerMenu(ContextMenuController& controller, const std::vector<Kernel::JailCounted<Node>>& nodes)
{
    if (nodes.empty()) return nullptr;
    Ref<NSMenu> menu = New<NSMenu>();
    if (nodes.size() == 1 && !nodes.front()->HasChildren()) {
        controller.addNode(nodes.front(), menu.get());
    } else {
        // Each selected node opens its subtree; the top-level items carry no node.
        for (const Kernel::JailCounted<Node>& node : nodes) {
            Ref<NodeMenuItem> item = MakeItem(*node);
            item->setTarget(&controller);
            item->setSubmenu(ChildrenMenu(controller, node));
            menu->addItem(item);
        }
    }
    menu->setAutoenablesItems(false);
    return menu;
}

Kernel::Counted<SetCurrentSelectionCommand> SelectNodeCommand(const Kernel::JailCounted<Node>& node)
{
    Kernel::Counted<MutableSelection> selection = Kernel::MakeCounted<MutableSelection>();
    selection->AddSelectable(node->GetSelectable(), false);
    return Kernel::Counted<SetCurrentSelectionCommand>(
        new SetCurrentSelectionCommand(selection->CloneImmutable(), false, false, false, CurrentSpreadEnsureVisibleYes));
}

void ContextMenuController::addNodeChildren(Kernel::JailCounted<Node> node, NSMenu* menu)
{
    if (!node || !menu) return;
    for (Kernel::JailCounted<Node> child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        Ref<NodeMenuItem> item = MakeItem(*child);
        if (child->HasChildren()) item->setSubmenu(ChildrenMenu(*this, child));
        item->setTarget(this);
        item->setNode(child);
        menu->addItem(item);
    }
}

void ContextMenuController::addNode(Kernel::JailCounted<Node> node, NSMenu* menu)
{
    if (!node || !menu) return;
    Ref<NodeMenuItem> item = MakeItem(*node);
    item->setTarget(this);
    item->setNode(std::move(node));
    menu->addItem(item);
}

void ContextMenuController::showNodesMenu(NSObject* sender)
{
    auto* item = dynamic_cast<NodeMenuItem*>(sender);
    Kernel::JailCounted<Node> node = item ? item->node() : Kernel::JailCounted<Node>();
    // Selecting nothing would clear the user's selection: an item without a
    // node (the picker never makes one) does nothing.
    if (!node) return;

    QueueDocumentCommand(SelectNodeCommand(node), CurrentDocumentView());
}
