// A menu item of the node picker: it carries the document node it selects.
#pragma once

#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NSMenuItem.h"
#include "platform/engine/Selection.h"
#include "platform/kernel/Counted.h"

class NodeMenuItem : public NSMenuItem {
public:
    // A new counted handle of the item's node; empty when it has none.
    Kernel::JailCounted<Node> node() const { return _node; }
    // The new node is counted before the old one is let go, so setting the
    // node the item already holds keeps it alive.
    void setNode(Kernel::JailCounted<Node> node) { _node = std::move(node); }

    // A copy carries the same node.
    Ref<NSMenuItem> copy() const override;

protected:
    friend struct objc::Alloc;
    NodeMenuItem() = default;

private:
    // The platform names this instance variable "node", which C++ keeps for the getter.
    Kernel::JailCounted<Node> _node;
};
