// Nodes, selection items and selections.
#include "platform/engine/Selection.h"

#include <algorithm>

#include "platform/engine/testing/DocumentEngineTesting.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/kernel/Journal.h"

// Counts Nodes still alive, through the LiveTally member each Node holds.
std::size_t engine::testing::LiveNodeCount() { return Engine::LiveTally<Node>::Live(); }

Node::~Node()
{
    // Children may outlive this node through other counted handles. Nulling their parent pointer
    // stops GetParent and GetNextSibling from following a pointer to this destroyed node.
    for (auto& child : m_children) child->m_parent = nullptr;
}

Kernel::StringT<Kernel::TEncUtf8> Node::GetDescription(bool detailed) const
{
    // For example, a ShapeNode named "Frame" gives "Frame" or, when detailed, "Frame (Shape)".
    if (!detailed) return m_name;
    Kernel::String out = m_name;
    out += " (";
    out += GetKindName();
    out += ")";
    return out;
}

Kernel::JailCounted<Node> Node::GetFirstChild() const
{
    return m_children.empty() ? Kernel::JailCounted<Node>() : Kernel::JailCounted<Node>(m_children.front());
}

Kernel::JailCounted<Node> Node::GetNextSibling() const
{
    if (!m_parent) return {};
    const auto& siblings = m_parent->m_children;
    // This searches the parent's list linearly, so walking n children with GetNextSibling costs on
    // the order of n² comparisons.
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.Get() == this; });
    if (it == siblings.end() || ++it == siblings.end()) return {};
    return Kernel::JailCounted<Node>(*it);
}

void Node::AddChild(Kernel::Counted<Node> child)
{
    if (!child || child.Get() == this) return;
    // This walks up from this node; adding one of its own ancestors would form a cycle, so that
    // case is ignored.
    for (const Node* up = m_parent; up; up = up->m_parent)
        if (up == child.Get()) return;  // would make a cycle
    // The child is also detached when its old parent is this node, so adding an existing child
    // moves it to the end.
    if (Node* old = child->m_parent) {
        auto& list = old->m_children;
        list.erase(std::remove(list.begin(), list.end(), child), list.end());
    }
    child->m_parent = this;
    m_children.push_back(std::move(child));
}

Story::Selection SelectionItem::MakeStorySelection(bool) const
{
    // The flag is ignored; the stored ranges are returned as they are.
    return m_story;
}

bool Selection::ContainsOrphanedNodes() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const Kernel::Counted<SelectionItem>& item) {
        // Items whose selectable is gone, or is not a Node, do not count as orphaned.
        const Node* node = item ? Kernel::fast_dynamic_cast<const Node*>(item->GetSelectable().Get()) : nullptr;
        return node && node->IsOrphaned();
    });
}

Kernel::Counted<SelectionItem> MutableSelection::AddSelectable(Kernel::JailCounted<Selectable> selectable, bool)
{
    if (!selectable) return {};
    // Duplicates are found by comparing handles, in linear time; the existing item is returned.
    for (const auto& item : m_items)
        if (item->GetSelectable() == selectable) return item;
    Kernel::Counted<SelectionItem> item = Kernel::MakeCounted<SelectionItem>(std::move(selectable));
    m_items.push_back(item);
    return item;
}

Kernel::Counted<const Selection> MutableSelection::CloneImmutable() const
{
    // The vector of counted items is copied, so both selections share the same SelectionItem
    // objects. The copy starts with empty caches.
    return Kernel::Counted<const Selection>(new Selection(m_items));
}

std::string DescribeSelection(const Selection* selection)
{
    return platform::Journal::Handle("selection", selection);
}
