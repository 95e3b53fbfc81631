// What a document selects: selectables, nodes and their kinds, selection items, selections.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/LiveTally.h"
#include "platform/engine/Story.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/CriticalSection.h"
#include "platform/kernel/String.h"

// Anything a selection can hold.
class Selectable : public virtual Kernel::Countable {
public:
    ~Selectable() override = default;
};

// The user-facing description of an object.
class DescriptionInterface {
public:
    virtual ~DescriptionInterface() = default;
    // `detailed`: with the object's kind after its name.
    virtual Kernel::StringT<Kernel::TEncUtf8> GetDescription(bool detailed) const = 0;
};

// Raster content that can be changed in place.
class MutableRasterInterface : public virtual Kernel::Countable {
public:
    ~MutableRasterInterface() override = default;
};

// A node of the document's tree. Children are owned by their parent; a child
// links to the next one through its parent.
class Node : public Selectable, public DescriptionInterface {
public:
    // What the commands' static queries look for in a selection.
    enum Trait : std::uint32_t {
        PictureFrame = 1u << 0,     // picture-frame properties and fitting apply
        Curves = 1u << 1,           // can become curves
        PictureFrameable = 1u << 2,  // can become a picture frame
        TextFrameable = 1u << 3,    // can become a text frame
        Hyperlinkable = 1u << 4,
        PreflightComment = 1u << 5,  // holds a preflight comment
        CustomField = 1u << 6,      // its text can become a custom field
    };

    explicit Node(Kernel::String name = "Node", std::uint32_t traits = 0) : m_name(std::move(name)), m_traits(traits) {}

    Kernel::StringT<Kernel::TEncUtf8> GetDescription(bool detailed) const override;
    const DescriptionInterface& GetDescriptionInterface() const { return *this; }
    virtual const char* GetKindName() const { return "Node"; }

    // The first child in the node's listing, and each child's next one; empty at the end.
    Kernel::JailCounted<Node> GetFirstChild() const;
    Kernel::JailCounted<Node> GetNextSibling() const;
    bool HasChildren() const { return !m_children.empty(); }
    // Appends `child` (taken out of any earlier parent).
    void AddChild(Kernel::Counted<Node> child);
    Node* GetParent() const { return m_parent; }

    Kernel::JailCounted<Selectable> GetSelectable() { return Kernel::JailCounted<Selectable>(static_cast<Selectable*>(this)); }

    std::uint32_t GetTraits() const { return m_traits; }
    void SetTraits(std::uint32_t traits) { m_traits = traits; }
    // A node taken out of its document while a selection still holds it.
    bool IsOrphaned() const { return m_orphaned; }
    void SetOrphaned(bool orphaned) { m_orphaned = orphaned; }

    ~Node() override;

private:
    Kernel::String m_name;
    std::uint32_t m_traits;
    bool m_orphaned = false;
    Node* m_parent = nullptr;  // weak
    std::vector<Kernel::Counted<Node>> m_children;
    Engine::LiveTally<Node> m_tally;
};

class ShapeNode : public Node {
public:
    using Node::Node;
    const char* GetKindName() const override { return "Shape"; }
};

class RasterNode : public Node, public MutableRasterInterface {
public:
    using Node::Node;
    const char* GetKindName() const override { return "Pixel"; }
};

// The document's pixel selection.
class SelectionRasterNode : public RasterNode {
public:
    explicit SelectionRasterNode(bool selectNone = true) : RasterNode("Pixel Selection"), m_selectNone(selectNone) {}
    bool IsSelectNone() const { return m_selectNone; }
    void SetSelectNone(bool none) { m_selectNone = none; }

private:
    bool m_selectNone;
};

class SelectionGroupNode : public Node {
public:
    SelectionGroupNode() : Node("Group") {}
    const char* GetKindName() const override { return "Group"; }
};

// The text frames a story flows through.
class TextFlow : public virtual Kernel::Countable {};

// One entry of a selection: a selectable (possibly gone) and, for text, the
// selected ranges of its story.
class SelectionItem : public virtual Kernel::Countable {
public:
    explicit SelectionItem(Kernel::JailCounted<Selectable> selectable, Story::Selection story = {})
        : m_selectable(std::move(selectable)), m_story(std::move(story)) {}

    // Empty when the object is gone.
    const Kernel::JailCounted<Selectable>& GetSelectable() const { return m_selectable; }
    // The text selection of the item; `wholeStory` is accepted for the
    // callers' sake: an item without text ranges gives an empty selection.
    Story::Selection MakeStorySelection(bool wholeStory) const;

private:
    Kernel::JailCounted<Selectable> m_selectable;
    Story::Selection m_story;
};

class Selection : public virtual Kernel::Countable {
public:
    Selection() = default;
    explicit Selection(std::vector<Kernel::Counted<SelectionItem>> items) : m_items(std::move(items)) {}
    ~Selection() override = default;

    const std::vector<Kernel::Counted<SelectionItem>>& GetItems() const { return m_items; }
    bool IsEmpty() const { return m_items.empty(); }
    // Whether a held node is no longer in its document.
    bool ContainsOrphanedNodes() const;

    // Caches that the callers fill and read (the selection owns them and they
    // live as long as it). The first node item, and whether it was looked for.
    mutable Kernel::Counted<SelectionItem> m_firstNodeItem;
    mutable bool m_firstNodeItemComputed = false;
    // The nodes among the items, guarded by m_nodesLock.
    mutable std::vector<Kernel::JailCounted<Node>> m_nodes;
    mutable Kernel::CriticalSection m_nodesLock;

protected:
    std::vector<Kernel::Counted<SelectionItem>> m_items;
};

class MutableSelection : public Selection {
public:
    MutableSelection() = default;
    // Adds an item for `selectable` (none for an empty handle, or one already
    // held) and answers it. `extendStory` is accepted for the callers' sake.
    Kernel::Counted<SelectionItem> AddSelectable(Kernel::JailCounted<Selectable> selectable, bool extendStory);
    void AddItem(Kernel::Counted<SelectionItem> item) { if (item) m_items.push_back(std::move(item)); }
    // An immutable copy holding the same items.
    Kernel::Counted<const Selection> CloneImmutable() const;
};

// "selection#N" for the journal, "empty" for none.
std::string DescribeSelection(const Selection* selection);
