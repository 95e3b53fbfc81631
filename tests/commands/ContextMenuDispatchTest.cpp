// A right click's request: the menus built for tables and curve nodes, the panels, pruning, the pop-up and what follows it.
#include "tests/commands/ContextMenuFixture.h"

#include <algorithm>
#include <limits>

#include "platform/appframework/Texts.h"

namespace {

using ctxtest::Row;
using platform::Journal;

// Another kind of payload than a table's.
class OtherData : public ContextMenuAdditionalData {};

// Wraps a row or column index in the table tool's payload class, typed as the base class that
// requests carry.
Kernel::Counted<ContextMenuAdditionalData> TableData(std::int32_t index)
{
    return Kernel::Counted<ContextMenuAdditionalData>(new TableTextTool::ContextMenuData(index));
}

// Uses the shared context-menu fixture unchanged.
class Dispatch : public ctxtest::ContextMenuTest {};

TEST_F(Dispatch, TableMenusAreBuiltInOrderWithTheirTagsAndTheTableCommandsAsTarget)
{
    // Table requests are made with the table text tool current.
    ASSERT_NE(Show(Kernel::MakeCounted<TableTextTool>()), nullptr);
    // The target that every table row must carry.
    const NSObject* t = CommandControllerManager::GetInstance()->tableCommands();
    const Row sep{"-", "", 0, nullptr};
    struct Case {
        const char* name;
        ContextMenuRequestKind kind;
        Kernel::Counted<ContextMenuAdditionalData> data;
        std::vector<Row> rows;
    };
    // Kinds 2 and 3 put the payload's index into each item's tag, or -1 when there is no payload.
    // Kind 6 gives its items tag 0 and its sorts -1, even with a payload of another class. Kinds 7
    // and 8 ignore the index, since index 7 still yields -1 tags, and only their evenly-distribute
    // item has tag 0.
    const Case cases[] = {
        {"row, index 3", 2, TableData(3),
         {{"Insert Row", "insertRow:", 3, t}, {"Delete Row", "deleteRow:", 3, t}, sep,
          {"Merge Cells", "mergeRowCells:", 3, t}, {"Separate Cells", "separateRowCells:", 3, t}, sep,
          {"AutoFit Row to Contents", "autoFitRow:", 3, t}, {"Sort Ascending", "sortByRowAscending:", 3, t},
          {"Sort Descending", "sortByRowDescending:", 3, t}}},
        {"column, no data", 3, nullptr,
         {{"Insert Column", "insertColumn:", -1, t}, {"Delete Column", "deleteColumn:", -1, t}, sep,
          {"Merge Cells", "mergeColumnCells:", -1, t}, {"Separate Cells", "separateColumnCells:", -1, t}, sep,
          {"AutoFit Column to Contents", "autoFitColumn:", -1, t}, {"Sort Ascending", "sortByColumnAscending:", -1, t},
          {"Sort Descending", "sortByColumnDescending:", -1, t}}},
        {"cells, data of another class", 6, Kernel::Counted<ContextMenuAdditionalData>(new OtherData),
         {{"Merge Cells", "mergeTableCells:", 0, t}, {"Separate Cells", "separateTableCells:", 0, t}, sep,
          {"Evenly Distribute Columns", "evenlyDistributeTableColumns:", 0, t},
          {"Evenly Distribute Rows", "evenlyDistributeTableRows:", 0, t}, sep,
          {"AutoFit Row(s)", "autoFitCurrentRows:", 0, t}, {"AutoFit Column(s)", "autoFitCurrentColumns:", 0, t},
          {"Sort by Row Ascending", "sortByRowAscending:", -1, t}, {"Sort by Row Descending", "sortByRowDescending:", -1, t},
          {"Sort by Column Ascending", "sortByColumnAscending:", -1, t},
          {"Sort by Column Descending", "sortByColumnDescending:", -1, t}}},
        {"rows, index 7 unused", 7, TableData(7),
         {{"Insert Row", "insertRows:", -1, t}, {"Delete Row(s)", "deleteRows:", -1, t}, sep,
          {"Merge Cells", "mergeTableCells:", -1, t}, {"Separate Cells", "separateTableCells:", -1, t}, sep,
          {"Evenly Distribute Rows", "evenlyDistributeTableRows:", 0, t}, sep,
          {"AutoFit Row to Contents", "autoFitCurrentRows:", -1, t}, {"Sort Ascending", "sortByRowAscending:", -1, t},
          {"Sort Descending", "sortByRowDescending:", -1, t}}},
        {"columns", 8, nullptr,
         {{"Insert Column", "insertColumns:", -1, t}, {"Delete Column(s)", "deleteColumns:", -1, t}, sep,
          {"Merge Cells", "mergeTableCells:", -1, t}, {"Separate Cells", "separateTableCells:", -1, t}, sep,
          {"Evenly Distribute Columns", "evenlyDistributeTableColumns:", 0, t}, sep,
          {"AutoFit Column to Contents", "autoFitCurrentColumns:", -1, t}, {"Sort Ascending", "sortByColumnAscending:", -1, t},
          {"Sort Descending", "sortByColumnDescending:", -1, t}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each request must add exactly one shown menu.
        const std::size_t shown = tracker.rows.size();
        Request(c.kind, c.data);
        ASSERT_EQ(tracker.rows.size(), shown + 1);
        EXPECT_EQ(LastRows(), c.rows);
        // As with the text menu, no table item has a key equivalent.
        for (const Ref<NSMenuItem>& item : tracker.menus.back()->itemArray()) EXPECT_EQ(item->keyEquivalent(), "");
    }
}

TEST_F(Dispatch, TableTitlesAreLocalisedInTheContextMenuContext)
{
    // Insert Row is found under "[Context menu]". The Delete Row entry is under "[Context Menu]",
    // so it is not matched.
    UseStrings("\"Insert Row [Context menu]\" = \"Zeile einfuegen\";\n\"Delete Row [Context Menu]\" = \"wrong context\";\n");
    ASSERT_NE(Show(), nullptr);
    Request(2, TableData(0));
    ASSERT_GE(LastRows().size(), 2u);
    EXPECT_EQ(LastRows()[0].title, "Zeile einfuegen");
    EXPECT_EQ(LastRows()[1].title, "Delete Row");  // no entry in its context: the key itself
}

TEST_F(Dispatch, TheCurveNodeMenuTakesTheLibrarysTitlesAndKeepsItsTagFiveItem)
{
    using S = Tessaron::NodeToolContextToolbarStrings;
    MakeFramework(1);  // nothing tagged 42 to remove either
    ASSERT_NE(Show(Kernel::MakeCounted<NodeTool>()), nullptr);
    Request(11);
    // The conversion and curve actions go to the vector commands, while the two delete items go to
    // the controller.
    const NSObject* v = CommandControllerManager::GetInstance()->vectorCommands();
    const NSObject* self = controller.get();
    auto title = [](Kernel::LocalisedString s) { return std::string(s.str()); };
    const Row sep{"-", "", 0, nullptr};
    const std::vector<Row> expected{
        {title(S::ConvertSharpMenuTitle()), "curveNodeConvertToCusp:", 1, v},
        {title(S::ConvertSmoothMenuTitle()), "curveNodeConvertToSmooth:", 2, v},
        {title(S::ConvertSmartMenuTitle()), "curveNodeConvertToSmart:", 3, v},
        sep,
        {title(S::ActionSplitMenuTitle()), "curveNodeSplitCurve:", 4, v},
        {title(S::ActionBreakMenuTitle()), "curveNodeBreakCurve:", 5, v},
        sep,
        {title(S::ActionCloseMenuTitle()), "curveNodeCloseCurve:", 6, v},
        {title(S::ActionReverseMenuTitle()), "curveNodeReverseCurve:", 7, v},
        sep,
        {title(S::ActionDeleteNodeTitle()), "deleteNodeOnCurve:", 8, self},
        {title(S::ActionFitToCurveDeleteNodeTitle()), "deleteFitToCurveNodeOnCurve:", 9, self},
    };
    // The break item keeps tag 5 under product 1, and the rows carry tags 1 to 9 in order.
    EXPECT_EQ(LastRows(), expected);
    // Guards against the library returning empty titles, which would let the rows match without
    // proving anything.
    EXPECT_FALSE(expected[0].title.empty());
}

TEST_F(Dispatch, PanelKindsOpenTheirPanelAndOtherKindsDoNothing)
{
    DocumentView* view = Show(Kernel::MakeCounted<SelectTool>());
    ASSERT_NE(view, nullptr);
    struct Case {
        ContextMenuRequestKind kind;
        std::vector<std::string> lines;
    };
    // Only kinds 1, 4 and 5 open a panel, and 4 and 5 differ only in the flag passed. Every other
    // kind logs nothing, including negative ones and the smallest int32.
    const Case cases[] = {
        {1, {"UIFramework AppPanelManager.showTabstopEditor()"}},
        {4, {"UIFramework AppPanelManager.showTableExtender(false)"}},
        {5, {"UIFramework AppPanelManager.showTableExtender(true)"}},
        {9, {}}, {10, {}}, {13, {}}, {-1, {}}, {std::numeric_limits<std::int32_t>::min(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Made fresh for each case, so its count starts at 1.
        auto data = TableData(2);
        EXPECT_EQ(Request(c.kind, data), c.lines);
        // The count is back to 1 after the request, so nothing keeps the payload once the request
        // has been handled.
        EXPECT_EQ(data->GetRefCount(), 1);
    }
    // None of these kinds pops up a menu.
    EXPECT_TRUE(tracker.rows.empty());
}

TEST_F(Dispatch, NilRequestsEmptyRequestsAndNoSelectionMenuDoNothing)
{
    ASSERT_NE(Show(Kernel::MakeCounted<PlaceTool>()), nullptr);
    const std::size_t from = Journal::Instance().Size();
    // A null request object, and an object holding a null request, both return before anything is
    // logged.
    controller->showContextMenu(nullptr);
    Ref<ContextMenuRequestObject> empty = New<ContextMenuRequestObject>(Kernel::Counted<ContextMenuRequest>());
    controller->showContextMenu(empty.get());
    EXPECT_EQ(Journal::Instance().LinesSince(from), std::vector<std::string>{});
    // A tool without a selection menu: no pop-up, no pan timer, no tool calls.
    EXPECT_EQ(Request(0), std::vector<std::string>{});
    EXPECT_EQ(Request(12), std::vector<std::string>{});
    EXPECT_TRUE(tracker.rows.empty());
}

// A selection menu of ten items with a tag 42 at position 4 and a tag 5 at position 8.
Ref<NSMenu> MarkedMenu(NSInteger at42 = 4, NSInteger at5 = 8)
{
    // Titles run from "item 0" to "item 9". The other tags are 100 + i, so no other item matches
    // 42 or 5.
    Ref<NSMenu> menu = New<NSMenu>();
    for (int i = 0; i < 10; ++i) {
        Ref<NSMenuItem> item = New<NSMenuItem>(&NSMenuItem::initWithTitle, NSString("item " + std::to_string(i)), sel("copy:"), NSString(""));
        // at42 is checked first, so if both positions are equal that item gets 42.
        item->setTag(i == at42 ? 42 : i == at5 ? 5 : 100 + i);
        menu->addItem(item);
    }
    return menu;
}

std::vector<std::string> Titles(const std::vector<Row>& rows)
{
    std::vector<std::string> titles;
    for (const Row& r : rows) titles.push_back(r.title);
    return titles;
}

// Expected titles, named as MarkedMenu names its items.
std::vector<std::string> Items(std::initializer_list<int> numbers)
{
    std::vector<std::string> titles;
    for (int n : numbers) titles.push_back("item " + std::to_string(n));
    return titles;
}

TEST_F(Dispatch, MarkedItemsGoWithTheirPredecessorByProductAndTextSetting)
{
    ASSERT_NE(Show(Kernel::MakeCounted<SelectTool>()), nullptr);
    struct Case {
        const char* name;
        int product;  // -1: no app framework application
        bool advancedText;
        std::vector<std::string> shown;
    };
    // Under product 1, the tag 42 item at 4 goes together with item 3 before it. In plain text,
    // the tag 5 item at 8 goes together with item 7. Product 0 keeps the tag 42 pair, and advanced
    // text keeps the tag 5 pair. Without an app framework the result matches product 0.
    const Case cases[] = {
        {"product 1, plain text", 1, false, Items({0, 1, 2, 5, 6, 9})},
        {"product 1, advanced text", 1, true, Items({0, 1, 2, 5, 6, 7, 8, 9})},
        {"product 0, plain text", 0, false, Items({0, 1, 2, 3, 4, 5, 6, 9})},
        {"product 0, advanced text", 0, true, Items({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"no app framework, plain text", -1, false, Items({0, 1, 2, 3, 4, 5, 6, 9})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // reset drops the app framework application altogether.
        if (c.product < 0) framework.reset();
        else MakeFramework(c.product);
        engine().m_supportsAdvancedText = c.advancedText;
        Ref<NSMenu> menu = MarkedMenu();
        // The controller is handed this menu object itself, not a copy, so removals show in menu
        // too.
        controller->setSelectMenu(menu.get());
        Request(0);
        EXPECT_EQ(Titles(LastRows()), c.shown);
        // The menu is the controller's own: what went stays gone, nothing more goes.
        Request(12);
        EXPECT_EQ(Titles(LastRows()), c.shown);
        // The outlet itself has lost the items.
        EXPECT_EQ(Titles(ctxtest::RowsOf(menu.get())), c.shown);
    }
}

TEST_F(Dispatch, AMarkedFirstItemGoesAloneAndTableIndicesAreNoMarks)
{
    MakeFramework(1);
    ASSERT_NE(Show(Kernel::MakeCounted<SelectTool>()), nullptr);
    // Positions 0 and 1: the tag 42 item comes first and the tag 5 item second.
    controller->setSelectMenu(MarkedMenu(0, 1).get());
    Request(0);
    // 42 at 0 goes alone; the 5 then at 0 goes alone too.
    EXPECT_EQ(Titles(LastRows()), Items({2, 3, 4, 5, 6, 7, 8, 9}));

    // Indices 5 and 42 become tags on the row and column items, yet each of those menus keeps all
    // nine of its rows.
    for (std::int32_t index : {5, 42}) {
        Request(2, TableData(index));
        EXPECT_EQ(LastRows().size(), 9u) << index;
        Request(3, TableData(index));
        EXPECT_EQ(LastRows().size(), 9u) << index;
    }
}

TEST_F(Dispatch, TheMenuPopsUpAtThePointerInTheViewAndTheToolIsToldAfterwards)
{
    DocumentView* view = Show(Kernel::MakeCounted<ZoomTool>());
    ASSERT_NE(view, nullptr);
    Kernel::Counted<Tool> zoom = view->currentTool();
    // The counts are taken before the request, so the test can show that it releases what it took.
    const int toolCount = zoom->GetRefCount();
    const int viewCount = view->GetRefCount();
    // DescribeTool names the tool the way the journal lines do.
    const std::string t = DescribeTool(zoom.Get());

    // Kind 0 with no payload, at window point (150, 260).
    const std::vector<std::string> lines = Request(0, nullptr, 0, {150, 260});
    ASSERT_EQ(tracker.rows.size(), 1u);
    EXPECT_EQ(tracker.menus[0].get(), controller->zoomMenu());
    EXPECT_EQ(tracker.views[0], view);
    // The window's origin is (100, 200); the view fills the window.
    EXPECT_EQ(tracker.locations[0], (NSPoint{50, 60}));
    ASSERT_GE(lines.size(), 4u);
    // After the pop-up the pan timer is stopped. The tool is then told in this order: its cursor
    // is invalidated, then the first and second post-menu steps run.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"UIFramework DocumentView.stopPanTimer()", "engine Tool.ForceCursorInvalidate(" + t + ")",
                                        "engine Tool.PostContextMenuFirst(" + t + ")", "engine Tool.PostContextMenuSecond(" + t + ")"}));
    EXPECT_EQ(zoom->GetRefCount(), toolCount);
    EXPECT_EQ(view->GetRefCount(), viewCount);
}

// A zoom tool that hands the view another tool once it is told the menu closed.
class HandingOverTool : public ZoomTool {
public:
    // Keeps the view unowned and the next tool counted.
    HandingOverTool(DocumentView* view, Kernel::Counted<Tool> next) : m_view(view), m_next(std::move(next)) {}
    void PostContextMenuFirst() override
    {
        ZoomTool::PostContextMenuFirst();
        // Runs between the two post-menu steps, so the second step goes to m_next.
        m_view->setCurrentTool(&m_next);
    }

private:
    // Not owned; the test's view outlives the tool.
    DocumentView* m_view;
    Kernel::Counted<Tool> m_next;
};

TEST_F(Dispatch, TheToolIsTakenAfreshForEachStepAndMissingToolsAreSkipped)
{
    DocumentView* view = Show(Kernel::MakeCounted<ZoomTool>());
    ASSERT_NE(view, nullptr);
    // A choice that drops the tool: only the pan timer is stopped.
    tracker.during = [view] {
        Kernel::Counted<Tool> none;
        view->setCurrentTool(&none);
    };
    std::vector<std::string> lines = Request(0);
    ASSERT_FALSE(lines.empty());
    // With no tool, none of the three tool calls is logged.
    EXPECT_EQ(lines.back(), "UIFramework DocumentView.stopPanTimer()");

    // A choice that changes the tool: the new one is told.
    auto slice = Kernel::MakeCounted<SliceTool>();
    Kernel::Counted<Tool> zoom = Kernel::MakeCounted<ZoomTool>();
    view->setCurrentTool(&zoom);
    tracker.during = [view, slice] {
        Kernel::Counted<Tool> tool(slice);
        view->setCurrentTool(&tool);
    };
    lines = Request(0);
    ASSERT_GE(lines.size(), 3u);
    // Only the last step is checked here, and it goes to the slice tool.
    EXPECT_EQ(lines.back(), "engine Tool.PostContextMenuSecond(" + DescribeTool(slice.Get()) + ")");

    // A tool that changes the view's tool between the steps: the last step goes to the new one.
    tracker.during = nullptr;
    auto successor = Kernel::MakeCounted<ZoomTool>();
    Kernel::Counted<Tool> handing(new HandingOverTool(view, successor));
    view->setCurrentTool(&handing);
    lines = Request(0);
    ASSERT_GE(lines.size(), 4u);
    // The view logs the switch between the two post-menu steps, and the tool is looked up again
    // for the second step.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"engine Tool.ForceCursorInvalidate(" + DescribeTool(handing.Get()) + ")",
                                        "engine Tool.PostContextMenuFirst(" + DescribeTool(handing.Get()) + ")",
                                        "UIFramework DocumentView.setCurrentTool(" + DescribeTool(successor.Get()) + ")",
                                        "engine Tool.PostContextMenuSecond(" + DescribeTool(successor.Get()) + ")"}));
}

TEST_F(Dispatch, WithoutAViewOrAWindowNothingIsShownOrTheWindowOriginIsUsed)
{
    // There has been no Show, so there is no view and no kind pops up anything.
    auto data = TableData(1);
    EXPECT_EQ(Request(2, data), std::vector<std::string>{});
    EXPECT_EQ(Request(0), std::vector<std::string>{});
    EXPECT_EQ(Request(11), std::vector<std::string>{});
    EXPECT_TRUE(tracker.rows.empty());
    // The count is back to 1 even though no menu was shown.
    EXPECT_EQ(data->GetRefCount(), 1);

    // A view outside any window: the window's origin, converted into the view.
    Ref<NSView> host = New<NSView>(&NSView::initWithFrame, NSMakeRect(0, 0, 300, 300));
    DocumentView* view = Show(Kernel::MakeCounted<ZoomTool>());
    ASSERT_NE(view, nullptr);
    // Holds the view while it is out of any superview.
    Ref<DocumentView> keep(view);
    view->removeFromSuperview();
    host->addSubview(keep);
    // Frame origin (30, 40) in the windowless host.
    view->setFrame(NSMakeRect(30, 40, 100, 100));
    ASSERT_EQ(view->window(), nullptr);
    Request(0, nullptr, 0, {150, 260});
    ASSERT_EQ(tracker.locations.size(), 1u);
    // The requested point is not used. The origin (0, 0) converted into the view at (30, 40) gives
    // (-30, -40).
    EXPECT_EQ(tracker.locations[0], (NSPoint{-30, -40}));
}

TEST_F(Dispatch, AChosenItemIsSentToItsTargetAndEveryHandleIsReleased)
{
    DocumentView* view = Show(Kernel::MakeCounted<TableTextTool>());
    ASSERT_NE(view, nullptr);
    // The tracker picks the item with this action when the menu pops up.
    tracker.choose = "deleteRow:";
    auto data = TableData(4);
    auto request = Kernel::MakeCounted<ContextMenuRequest>(2, data);
    Ref<ContextMenuRequestObject> object = New<ContextMenuRequestObject>(request);
    const int requestCount = request->GetRefCount(), objectCount = object->GetRefCount(), dataCount = data->GetRefCount();
    const std::size_t from = Journal::Instance().Size();
    controller->showContextMenu(object.get());
    const std::vector<std::string> lines = Journal::Instance().LinesSince(from);
    // The chosen row reaches the table commands with tag 4 from the payload and no represented
    // object.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "UIFramework tableCommands.deleteRow:({title=\"Delete Row\", tag=4, represented=nil})"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_EQ(request->GetRefCount(), requestCount);
    EXPECT_EQ(object->GetRefCount(), objectCount);
    EXPECT_EQ(data->GetRefCount(), dataCount);
    // The built menu dies with the request once nothing else holds it.
    ASSERT_EQ(tracker.menus.size(), 1u);
    // Only the tracker's handle is left.
    EXPECT_EQ(tracker.menus[0]->GetRefCount(), 1);
}

}  // namespace
