// The node picker: the selection's node list, the picker's menus, its item class and the choice of a node.
#include "tests/commands/ContextMenuFixture.h"

#include "commands/NodeMenuItem.h"
#include "commands/NodePicker.h"

namespace {

using ctxtest::Row;
using platform::Journal;

// Builds a freshly counted node named by the string, so a count read right afterwards measures
// only the references that later code adds.
Kernel::Counted<Node> MakeNode(const char* name) { return Kernel::MakeCounted<Node>(Kernel::String(name)); }

// The selectable goes in through a JailCounted, and passing nullptr gives an item whose object is
// already gone, as the first test uses.
Kernel::Counted<SelectionItem> ItemOf(Kernel::Counted<Selectable> selectable)
{
    return Kernel::MakeCounted<SelectionItem>(Kernel::JailCounted<Selectable>(selectable));
}

Kernel::Counted<Selection> SelectionOf(std::vector<Kernel::Counted<SelectionItem>> items)
{
    return Kernel::MakeCounted<Selection>(std::move(items));
}

// A selectable that is no node.
class Thing : public Selectable {};

// NodesInSelection must skip the Thing and the empty item, keep b before a in the order they were
// added, and, once it finds a node, keep that list on the selection.
TEST(NodesInSelection, KeepsTheItemsOrderLeavesOutNonNodesAndIsWorkedOutOnce)
{
    auto a = MakeNode("A"), b = Kernel::Counted<Node>(Kernel::MakeCounted<ShapeNode>(Kernel::String("B")));
    auto mutableSelection = Kernel::MakeCounted<MutableSelection>();
    mutableSelection->AddItem(ItemOf(Kernel::MakeCounted<Thing>()));
    mutableSelection->AddItem(ItemOf(b));
    mutableSelection->AddItem(ItemOf(nullptr));  // its object is gone
    mutableSelection->AddItem(ItemOf(a));
    // The count is taken after a joined the selection, so the later plus three counts only the
    // selection's node list and the two returned vectors.
    const int countA = a->GetRefCount();

    std::vector<Kernel::JailCounted<Node>> first = NodesInSelection(*mutableSelection);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].Get(), b.Get());
    EXPECT_EQ(first[1].Get(), a.Get());

    // Items added later are not looked at again: the list was worked out once.
    mutableSelection->AddItem(ItemOf(MakeNode("C")));
    // C was added after the first call, so an equal result shows that the stored list came back
    // rather than a fresh walk of the items.
    std::vector<Kernel::JailCounted<Node>> second = NodesInSelection(*mutableSelection);
    EXPECT_EQ(second, first);

    // The caller's copies are its own.
    EXPECT_EQ(a->GetRefCount(), countA + 3);  // the selection's list and two copies
    // Clearing both vectors leaves one extra reference, the selection's own list, so each returned
    // vector holds its own counted copies.
    first.clear();
    second.clear();
    EXPECT_EQ(a->GetRefCount(), countA + 1);
}

// An empty result is not stored: each call looks at the items again, so the node added later is
// found by the third call.
TEST(NodesInSelection, ASelectionWithoutNodesIsLookedAtEachTime)
{
    auto selection = Kernel::MakeCounted<MutableSelection>();
    EXPECT_TRUE(NodesInSelection(*selection).empty());
    selection->AddItem(ItemOf(Kernel::MakeCounted<Thing>()));
    EXPECT_TRUE(NodesInSelection(*selection).empty());
    auto node = MakeNode("late");
    selection->AddItem(ItemOf(node));
    const auto nodes = NodesInSelection(*selection);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].Get(), node.Get());
}

TEST(NodeMenuItemTest, HoldsItsNodeCountedAndHandsOutCopies)
{
    auto node = MakeNode("N");
    const int alone = node->GetRefCount();
    {
        // Built with an empty key equivalent; a new item carries no node until setNode.
        Ref<NodeMenuItem> item = New<NodeMenuItem>(&NSMenuItem::initWithTitle, NSString("N"), sel("showNodesMenu:"), NSString(""));
        EXPECT_FALSE(item->node());
        // setNode keeps a counted reference, one more than the test's own.
        item->setNode(node);
        EXPECT_EQ(node->GetRefCount(), alone + 1);
        {
            // node() hands out a counted copy, so the count is two above alone while got lives.
            Kernel::JailCounted<Node> got = item->node();
            EXPECT_EQ(got.Get(), node.Get());
            EXPECT_EQ(node->GetRefCount(), alone + 2);
        }
        // Setting again the node that only the item holds keeps it alive.
        Node* raw = node.Get();
        // Once the test's own reference is dropped the item is the only holder, and setting the
        // node it already holds must leave it alive with a count of exactly one.
        node.Reset();
        item->setNode(item->node());
        ASSERT_EQ(raw->GetRefCount(), 1);
        // Gives the test a reference again, so the check after the block can compare with alone.
        node = Kernel::Counted<Node>(raw);
        // copy() must give a NodeMenuItem that carries the same node and title.
        Ref<NSMenuItem> copy = item->copy();
        auto* copied = dynamic_cast<NodeMenuItem*>(copy.get());
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->node().Get(), raw);
        EXPECT_EQ(copied->title(), "N");
    }
    // Once the item and its copy are gone the count is back to alone, so neither keeps its node.
    EXPECT_EQ(node->GetRefCount(), alone);
}

TEST(NodeMenuItemTest, TheSelectCommandHoldsExactlyTheNode)
{
    auto node = MakeNode("N");
    // The command must hold a one-item selection whose selectable is the node itself, with extend,
    // toggle and keepTool off and ensureVisible set to yes.
    Kernel::Counted<SetCurrentSelectionCommand> command = SelectNodeCommand(Kernel::JailCounted<Node>(node));
    ASSERT_TRUE(command && command->m_selection);
    const auto& items = command->m_selection->GetItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->GetSelectable().Get(), static_cast<Selectable*>(node.Get()));
    EXPECT_FALSE(command->m_extend || command->m_toggle || command->m_keepTool);
    EXPECT_EQ(command->m_ensureVisible, CurrentSpreadEnsureVisibleYes);
}

class Picker : public ctxtest::ContextMenuTest {
protected:
    // Shows the document with a select tool and `nodes` as its selection.
    DocumentView* ShowWith(std::vector<Kernel::Counted<Node>> nodes)
    {
        std::vector<Kernel::Counted<SelectionItem>> items;
        for (auto& n : nodes) items.push_back(ItemOf(n));
        // The selection is set before Show, so the view opens with these nodes selected.
        document->SetUnrestrictedSelection(SelectionOf(std::move(items)));
        return Show(Kernel::MakeCounted<SelectTool>());
    }
    // The picker of a right click with Command held.
    NSMenu* Pick()
    {
        // Pick returns the newest menu only if this request showed one; otherwise it returns
        // nullptr, so a menu left from an earlier request is never mistaken for a new one.
        const std::size_t shown = tracker.menus.size();
        Request(0, nullptr, NSEventModifierFlagCommand);
        return tracker.menus.size() > shown ? tracker.menus.back().get() : nullptr;
    }
    static std::vector<NSMenu*> AllMenus(NSMenu* menu)
    {
        // Walks depth first: the menu itself, then each submenu's whole subtree in item order.
        std::vector<NSMenu*> out{menu};
        for (const Ref<NSMenuItem>& item : menu->itemArray())
            if (item->submenu())
                for (NSMenu* m : AllMenus(item->submenu())) out.push_back(m);
        return out;
    }
};

TEST_F(Picker, OneNodeWithoutChildrenIsOneItemCarryingIt)
{
    auto node = MakeNode("Ellipse");
    ASSERT_NE(ShowWith({node}), nullptr);
    NSMenu* menu = Pick();
    ASSERT_NE(menu, nullptr);
    // One childless node gives one row titled with its name and "(Node)", sending showNodesMenu:
    // to the controller, and that item carries the node directly.
    EXPECT_EQ(ctxtest::RowsOf(menu), (std::vector<Row>{{"Ellipse (Node)", "showNodesMenu:", 0, controller.get()}}));
    auto* item = dynamic_cast<NodeMenuItem*>(menu->itemAtIndex(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->node().Get(), node.Get());
    EXPECT_FALSE(item->submenu());
    EXPECT_EQ(item->keyEquivalent(), "");
    EXPECT_FALSE(menu->autoenablesItems());
}

TEST_F(Picker, SelectedGroupsOpenTheirSubtreesInSubmenus)
{
    // The tree is group holding leaf then inner, and inner holding deep.
    auto group = Kernel::Counted<Node>(Kernel::MakeCounted<SelectionGroupNode>());
    auto inner = Kernel::Counted<Node>(Kernel::MakeCounted<SelectionGroupNode>());
    auto leaf = MakeNode("Leaf"), deep = MakeNode("Deep");
    inner->AddChild(deep);
    group->AddChild(leaf);
    group->AddChild(inner);
    ASSERT_NE(ShowWith({group}), nullptr);
    NSMenu* menu = Pick();
    ASSERT_NE(menu, nullptr);

    // One selected group: one item with no node and a submenu of its children.
    ASSERT_EQ(menu->numberOfItems(), 1);
    // With one group selected, the top item carries no node but opens a submenu titled like
    // itself, whose rows list the group's children in order.
    auto* top = dynamic_cast<NodeMenuItem*>(menu->itemAtIndex(0));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->title(), "Group (Group)");
    EXPECT_EQ(top->action(), sel("showNodesMenu:"));
    EXPECT_FALSE(top->node());
    EXPECT_EQ(top->target(), controller.get());
    ASSERT_NE(top->submenu(), nullptr);
    EXPECT_EQ(top->submenu()->title(), "Group (Group)");
    EXPECT_EQ(ctxtest::RowsOf(top->submenu()), (std::vector<Row>{{"Leaf (Node)", "showNodesMenu:", 0, controller.get()},
                                                                 {"Group (Group)", "showNodesMenu:", 0, controller.get()}}));
    // A child group carries its node and a submenu of its own; a leaf has none.
    auto* innerItem = dynamic_cast<NodeMenuItem*>(top->submenu()->itemAtIndex(1));
    ASSERT_NE(innerItem, nullptr);
    EXPECT_EQ(innerItem->node().Get(), inner.Get());
    ASSERT_NE(innerItem->submenu(), nullptr);
    EXPECT_EQ(ctxtest::RowsOf(innerItem->submenu()), (std::vector<Row>{{"Deep (Node)", "showNodesMenu:", 0, controller.get()}}));
    auto* leafItem = dynamic_cast<NodeMenuItem*>(top->submenu()->itemAtIndex(0));
    ASSERT_NE(leafItem, nullptr);
    EXPECT_EQ(leafItem->node().Get(), leaf.Get());
    EXPECT_FALSE(leafItem->submenu());
    // Each menu in the tree, nested or not, must have autoenabling off; the title is added to any
    // failure message.
    for (NSMenu* m : AllMenus(menu)) EXPECT_FALSE(m->autoenablesItems()) << m->title().str();

    // Two selected nodes without children: two items, each with an empty submenu.
    auto a = MakeNode("A"), b = MakeNode("B");
    // With two childless nodes the result differs from the single-node case: each top item carries
    // no node and opens an empty submenu.
    document->SetUnrestrictedSelection(SelectionOf({ItemOf(a), ItemOf(b)}));
    menu = Pick();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->numberOfItems(), 2);
    for (NSInteger i = 0; i < 2; ++i) {
        auto* item = dynamic_cast<NodeMenuItem*>(menu->itemAtIndex(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->title(), i == 0 ? "A (Node)" : "B (Node)");
        EXPECT_FALSE(item->node());
        ASSERT_NE(item->submenu(), nullptr);
        EXPECT_EQ(item->submenu()->numberOfItems(), 0);
        EXPECT_FALSE(item->submenu()->autoenablesItems());
    }
}

TEST_F(Picker, NoNodeMeansNoMenuAndCommandMattersOnlyForTheSelectTools)
{
    document->SetUnrestrictedSelection(SelectionOf({ItemOf(Kernel::MakeCounted<Thing>())}));
    // The selection holds only a Thing, so no node is found, and with this select tool a Command
    // click shows no menu.
    DocumentView* view = Show(Kernel::MakeCounted<SelectExportableTool>());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Pick(), nullptr);
    Kernel::Counted<Tool> zoom = Kernel::MakeCounted<ZoomTool>();
    view->setCurrentTool(&zoom);
    // Under the zoom tool the Command flag makes no difference: the controller's zoom menu comes
    // up.
    EXPECT_EQ(Pick(), controller->zoomMenu());
}

TEST_F(Picker, ChoosingAnItemQueuesTheSelectionOfItsNodeForTheViewsDocument)
{
    auto node = MakeNode("Star");
    ASSERT_NE(ShowWith({node}), nullptr);
    // The tracker picks the item with this action, and Request returns the journal lines written
    // while it ran.
    tracker.choose = "showNodesMenu:";
    const std::vector<std::string> lines = Request(0, nullptr, NSEventModifierFlagCommand);
    const std::string queued = "engine EnqueueCommand(SetCurrentSelection{selection=";
    const auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(queued); });
    ASSERT_NE(it, lines.end()) << ::testing::PrintToString(lines);
    // The queued command has every flag off and ensureVisible at 1, and is sent to the view's
    // document with a trailing false.
    EXPECT_TRUE(it->ends_with(", extend=false, toggle=false, keepTool=false, ensureVisible=1}, " + DescribeDocument(document.Get()) + ", false)"))
        << *it;
}

TEST_F(Picker, TheChoiceWithoutANodeOrAViewIsSafe)
{
    // An item without a node selects nothing (the user's selection stays).
    Ref<NodeMenuItem> bare = New<NodeMenuItem>(&NSMenuItem::initWithTitle, NSString("x"), sel("showNodesMenu:"), NSString(""));
    // Reading the journal size first lets LinesSince return only what the following calls write.
    std::size_t from = Journal::Instance().Size();
    controller->showNodesMenu(bare.get());
    controller->showNodesMenu(nullptr);
    // Neither the bare item nor a null sender may write any line.
    EXPECT_EQ(Journal::Instance().LinesSince(from), std::vector<std::string>{});

    // Without a view the command goes to no document: the engine drops it.
    auto node = MakeNode("N");
    const int count = node->GetRefCount();
    bare->setNode(node);
    from = Journal::Instance().Size();
    // No view was shown in this test, so the one line ends with an empty document.
    controller->showNodesMenu(bare.get());
    const auto lines = Journal::Instance().LinesSince(from);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(", empty, false)")) << lines[0];
    bare = nullptr;
    // Releasing the item brings the count back to what it was before setNode.
    EXPECT_EQ(node->GetRefCount(), count);
}

}  // namespace
