// Validation of the context menu's items: enabling and visibility rule by rule, missing objects, the first-node cache and handle counts.
#include "tests/commands/ContextMenuTestWorld.h"

#include <optional>

#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NSMenuItem.h"

namespace {

using namespace ctxactions;

// Something a selection can hold that is not a node.
class PlainSelectable : public Selectable {};

// Builds a bare item with only an action and a starting visibility, and no title, target or tag.
// Validation then sees nothing but the selector, and any change to the hidden flag can only come
// from the controller.
Ref<NSMenuItem> Item(const char* action, bool hidden = false)
{
    Ref<NSMenuItem> item = New<NSMenuItem>();
    item->setAction(sel(action));
    item->setHidden(hidden);
    return item;
}

// What validation makes of an item: its answer and its visibility afterwards.
struct Outcome {
    bool enabled;
    bool hidden;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};
// Prints both fields, so a failing comparison names the answer and the visibility instead of
// dumping raw bytes.
std::ostream& operator<<(std::ostream& out, const Outcome& o) { return out << "{enabled=" << o.enabled << ", hidden=" << o.hidden << "}"; }

class Validation : public World {
protected:
    // A fresh item is made on each call, so a hidden flag set by one validation never carries into
    // the next. The result pairs the returned answer with the visibility read after validation,
    // which is how these tests see whether an item was hidden or shown.
    Outcome Validate(const char* action, bool hidden = false)
    {
        Ref<NSMenuItem> item = Item(action, hidden);
        const bool enabled = menu->validateMenuItem(item.get());
        return {enabled, item->isHidden()};
    }
    // Uses an item that starts shown and keeps only the answer.
    bool Enabled(const char* action) { return Validate(action).enabled; }
};

TEST_F(Validation, OtherActionsAreDisabledAndKeepTheirVisibility)
{
    // Actions that the controller has no rule for are refused, and the visibility they came with
    // is left as it was, whether they start shown or hidden.
    ASSERT_NE(Show(), nullptr);
    for (bool hidden : {false, true}) {
        EXPECT_EQ(Validate("cut:", hidden), (Outcome{false, hidden}));
        EXPECT_EQ(Validate("", hidden), (Outcome{false, hidden}));
        EXPECT_EQ(Validate("showNodesMenu:", hidden), (Outcome{false, hidden}));
    }
    // A null item is answered with false.
    EXPECT_FALSE(menu->validateMenuItem(nullptr));
}

// No document is shown here. The swatches page under ID 12, which World saves and restores in
// TearDown, is replaced by a recording one, and the anchor query is set to answer yes. Any item
// still disabled is therefore disabled for want of a document, not by those answers.
TEST_F(Validation, WithoutADocumentOnlyTheUnconditionalItemsAreEnabled)
{
    auto page = New<RecordingSwatches>();
    page->setPageID(12);
    StudioManager::GetInstance()->setPage(Ref<StudioPage>(page.get()));
    appframework::testing::SetQueryAnswer("AnchorBaseTarget::CanInsertAnchor", true);
    struct Case {
        const char* action;
        Outcome outcome;  // from a shown item
    };
    // Each outcome is from an item that starts shown. The {false, true} rows are the frame items
    // and the preflight parent, which are hidden as well as disabled.
    const Case cases[] = {
        {"doCreateObjectStyle:", {false, false}},
        {"doConvertToCurves:", {false, false}},
        {"doSetSelectionBox:", {false, false}},
        {"doConvertToPictureFrame:", {false, false}},
        {"doConvertToTextFrame:", {false, false}},
        {"doEditFilterEffects:", {false, false}},
        {"addToObjects:", {false, false}},
        {"addToShapes:", {false, false}},
        {"doEditTransparency:", {false, false}},
        {"addToSwatchesFromLineStyleInterface:", {true, false}},  // the page answers for an empty selection
        {"addToSwatchesFromBrushInterface:", {true, false}},
        {"addToSwatchesFromBrushAndLine:", {true, false}},
        {"lookupWord:", {true, false}},
        {"doSpellingChange:", {true, false}},
        {"expandFields:", {true, false}},
        {"openFieldEditor:", {true, false}},
        {"convertTextToField:", {true, false}},
        {"openAnchorProperties:", {true, false}},
        {"insertAnchor:", {false, false}},  // asked with an empty tool
        {"insertHyperlink:", {false, false}},
        {"doFrameProperties:", {false, true}},
        {"doScaleToMaxFit:", {false, true}},
        {"doScaleToMinFit:", {false, true}},
        {"doStretchToFit:", {false, true}},
        {"doNoneFit:", {false, true}},
        {"doAnchorToCentre:", {false, true}},
        {"doSizeFrameToContent:", {false, true}},
        {"addToSwatchesFromBrushInterfaceAsGlobal:", {true, false}},
        {"addToSwatchesFromLineStyleInterfaceAsGlobal:", {true, false}},
        {"addToSwatchesFromBrushAndLineAsGlobal:", {true, false}},
        {"moveSelectionToNewVectorLayer:", {false, false}},
        {"pointlessPreflightSubMenuSelector:", {false, true}},
        {"setPreflightComment:", {false, false}},
        {"clearPreflightComment:", {false, false}},
        {"deleteNodeOnCurve:", {false, false}},
        {"deleteFitToCurveNodeOnCurve:", {false, false}},
    };
    // The journal mark is taken before the loop, so only lines caused by these validations are
    // compared.
    const std::size_t start = platform::Journal::Instance().Size();
    for (const Case& c : cases) EXPECT_EQ(Validate(c.action), c.outcome) << c.action;
    // Exactly one line: of all the cases, only insertAnchor: reaches the anchor query, and it asks
    // with no tool. Its item stays disabled even though the query was set to answer yes.
    EXPECT_EQ(platform::Journal::Instance().LinesSince(start),
              std::vector<std::string>{"Tessaron AnchorBaseTarget::CanInsertAnchor(empty)"});
    // The page is asked once for each of its own items, in table order: line style gives "line",
    // brush gives "fill", and brush and line gives "fill line". The global variants never ask it.
    EXPECT_EQ(page->asked, (std::vector<std::string>{"empty line", "empty fill", "empty fill line"}));
}

TEST_F(Validation, ToolRulesNeedAToolThatCanQueueCommands)
{
    ASSERT_NE(Show(), nullptr);
    // One node carries every conversion flag, so the selection never disables the conversions here
    // and only the tool can.
    document->SetCurrentSelection(SelectionOf({Kernel::MakeCounted<Node>(
        "All", Node::Curves | Node::PictureFrameable | Node::TextFrameable)}));
    auto tool = Kernel::MakeCounted<RecordingTool>();
    tool->SetCanSetSelectionBox(true);
    // The recording tool can also set a selection box, which lets doSetSelectionBox: be checked
    // apart from the command rules.
    UseTool(Kernel::Counted<Tool>(tool.Get()));
    const char* const toolRules[] = {"doConvertToCurves:", "doConvertToPictureFrame:", "doConvertToTextFrame:",
                                     "doEditFilterEffects:", "doEditTransparency:"};
    for (const char* action : toolRules) EXPECT_TRUE(Enabled(action)) << action;
    EXPECT_TRUE(Enabled("doSetSelectionBox:"));

    // A tool that cannot queue commands disables them whatever the selection; the selection box asks the tool alone.
    tool->SetCanEnqueueCommands(false);
    for (const char* action : toolRules) EXPECT_FALSE(Enabled(action)) << action;
    EXPECT_TRUE(Enabled("doSetSelectionBox:"));
    tool->SetCanSetSelectionBox(false);
    EXPECT_FALSE(Enabled("doSetSelectionBox:"));

    // A selection the conversions do not apply to.
    tool->SetCanEnqueueCommands(true);
    // A node with no flags, so none of the three conversions applies to it.
    document->SetCurrentSelection(SelectionOf({Kernel::MakeCounted<Node>("Plain")}));
    for (const char* action : {"doConvertToCurves:", "doConvertToPictureFrame:", "doConvertToTextFrame:"})
        EXPECT_FALSE(Enabled(action)) << action;
    // Filter effects and transparency do not depend on what kind of node is selected, so they stay
    // enabled.
    for (const char* action : {"doEditFilterEffects:", "doEditTransparency:"}) EXPECT_TRUE(Enabled(action)) << action;

    // No tool in the view.
    UseTool({});
    // An empty tool disables all five tool rules, whatever the selection holds.
    for (const char* action : toolRules) EXPECT_FALSE(Enabled(action)) << action;
}

TEST_F(Validation, PictureFrameConversionIsHiddenOnlyWhenTheProductHasNoFrames)
{
    // The node can become a picture frame, so only the product setting decides the item's
    // visibility.
    ASSERT_NE(Show(), nullptr);
    document->SetCurrentSelection(SelectionOf({Kernel::MakeCounted<Node>("Shape", Node::PictureFrameable)}));
    // With frames allowed, the item is enabled and keeps whatever visibility it came with.
    for (bool hidden : {false, true}) EXPECT_EQ(Validate("doConvertToPictureFrame:", hidden), (Outcome{true, hidden}));
    uiframework::testing::CurrentApplicationSettings().allowPictureFrames = false;
    // With frames disallowed, the item is disabled and forced hidden, even when it starts shown.
    for (bool hidden : {false, true}) EXPECT_EQ(Validate("doConvertToPictureFrame:", hidden), (Outcome{false, true}));
}

TEST_F(Validation, DocumentSelectionRules)
{
    ASSERT_NE(Show(), nullptr);
    // This item's selectable is empty, as if its object had gone away.
    auto withoutSelectable = Kernel::MakeCounted<MutableSelection>();
    withoutSelectable->AddItem(Kernel::MakeCounted<SelectionItem>(Kernel::JailCounted<Selectable>()));
    auto plain = Kernel::MakeCounted<MutableSelection>();
    // A selectable that is not a node.
    plain->AddSelectable(Kernel::JailCounted<Selectable>(new PlainSelectable), false);
    struct Case {
        const char* what;
        Kernel::Counted<Selection> selection;
        bool styles, objects, shapes;
    };
    // Object styles need the selection to hold any item at all, even one whose object is gone.
    // Adding to objects needs a node. Adding to shapes needs a shape node, which in the last case
    // is found in second place, after a plain node.
    const Case cases[] = {
        {"empty", Kernel::MakeCounted<Selection>(), false, false, false},
        {"an item whose object is gone", Kernel::Counted<Selection>(withoutSelectable.Get()), true, false, false},
        {"not a node", Kernel::Counted<Selection>(plain.Get()), true, false, false},
        {"a node", SelectionOf({Kernel::MakeCounted<Node>()}), true, true, false},
        {"a node, then a shape", SelectionOf({Kernel::MakeCounted<Node>(), Kernel::MakeCounted<ShapeNode>()}), true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document->SetCurrentSelection(c.selection);
        EXPECT_EQ(Enabled("doCreateObjectStyle:"), c.styles);
        EXPECT_EQ(Enabled("addToObjects:"), c.objects);
        EXPECT_EQ(Enabled("addToShapes:"), c.shapes);
        // Any open document will do for deleting nodes.
        EXPECT_TRUE(Enabled("deleteNodeOnCurve:"));
        EXPECT_TRUE(Enabled("deleteFitToCurveNodeOnCurve:"));
    }
}

TEST_F(Validation, TheFirstNodeIsLookedForOncePerSelection)
{
    ASSERT_NE(Show(), nullptr);
    auto selection = Kernel::MakeCounted<MutableSelection>();
    selection->AddSelectable(Kernel::JailCounted<Selectable>(new PlainSelectable), false);
    auto node = Kernel::MakeCounted<Node>();
    // The node is the second item, after a non-node, so finding it means walking past the first
    // item.
    Kernel::Counted<SelectionItem> nodeItem = selection->AddSelectable(node->GetSelectable(), false);
    document->SetCurrentSelection(Kernel::Counted<Selection>(selection.Get()));
    // The count is read before validating, so the single extra reference afterwards can be put
    // down to the cache.
    const int itemCount = nodeItem->GetRefCount();
    EXPECT_TRUE(Enabled("addToObjects:"));
    // The walk stores the item it found in the selection, and the next query for this selection
    // reuses it.
    EXPECT_EQ(selection->m_firstNodeItem, nodeItem);
    EXPECT_EQ(nodeItem->GetRefCount(), itemCount + 1);  // the cache holds the item

    // A selection found without nodes keeps that answer: its items are not walked again.
    auto plain = Kernel::MakeCounted<MutableSelection>();
    plain->AddSelectable(Kernel::JailCounted<Selectable>(new PlainSelectable), false);
    document->SetCurrentSelection(Kernel::Counted<Selection>(plain.Get()));
    EXPECT_FALSE(Enabled("addToObjects:"));
    // The flag records that the walk was done, even though it found no node.
    EXPECT_TRUE(plain->m_firstNodeItemComputed);
    auto shape = Kernel::MakeCounted<ShapeNode>();
    // A shape is added after the answer was cached. The next query still reports no node, because
    // the cached result is reused rather than computed again.
    plain->AddSelectable(shape->GetSelectable(), false);
    EXPECT_FALSE(Enabled("addToObjects:"));
    EXPECT_TRUE(Enabled("addToShapes:"));  // the shape test caches nothing
}

TEST_F(Validation, SwatchItemsAskThePageWithTheDocumentSelectionAndGlobalOnesAreAlwaysEnabled)
{
    ASSERT_NE(Show(), nullptr);
    Kernel::Counted<Selection> selection = SelectionOf({Kernel::MakeCounted<Node>()});
    document->SetCurrentSelection(selection);
    // The page records questions by the selection's description, so the expected lines are built
    // from the same description.
    const std::string name = DescribeSelection(selection.Get());
    auto page = New<RecordingSwatches>();
    // Registering under page ID 12 makes this page the one the controller looks up for swatches.
    page->setPageID(12);
    StudioManager::GetInstance()->setPage(Ref<StudioPage>(page.get()));
    const char* const own[] = {"addToSwatchesFromLineStyleInterface:", "addToSwatchesFromBrushInterface:", "addToSwatchesFromBrushAndLine:"};
    const char* const global[] = {"addToSwatchesFromBrushInterfaceAsGlobal:", "addToSwatchesFromLineStyleInterfaceAsGlobal:",
                                  "addToSwatchesFromBrushAndLineAsGlobal:"};
    for (const char* action : own) EXPECT_TRUE(Enabled(action)) << action;
    // The page is given the document's current selection, one question per item, in the order of
    // `own`.
    EXPECT_EQ(page->asked, (std::vector<std::string>{name + " line", name + " fill", name + " fill line"}));
    page->answer = false;
    // The page's answer is passed straight through as the item's enabled state.
    for (const char* action : own) EXPECT_FALSE(Enabled(action)) << action;

    // No swatches page, or a page of another kind.
    Ref<StudioPage> other = New<StudioPage>();
    // A plain page under the same ID, of a kind other than the swatches page.
    other->setPageID(12);
    // The first round uses the page of another kind; the second removes ID 12 altogether.
    for (const Ref<StudioPage>& replacement : {other, Ref<StudioPage>()}) {
        if (replacement) StudioManager::GetInstance()->setPage(replacement);
        else StudioManager::GetInstance()->removePage(12);
        for (const char* action : own) EXPECT_FALSE(Enabled(action)) << action;
        // The global variants do not depend on the page, so they stay enabled in both rounds.
        for (const char* action : global) EXPECT_TRUE(Enabled(action)) << action;
    }
}

TEST_F(Validation, FrameItemsAreShownExactlyWhileTheUnrestrictedSelectionTakesFrameProperties)
{
    ASSERT_NE(Show(), nullptr);
    const char* const frameItems[] = {"doFrameProperties:", "doScaleToMaxFit:", "doScaleToMinFit:", "doStretchToFit:",
                                      "doNoneFit:", "doAnchorToCentre:"};
    Kernel::Counted<Selection> frames = SelectionOf({Kernel::MakeCounted<PictureFrameNode>()});
    Kernel::Counted<Selection> plain = SelectionOf({Kernel::MakeCounted<Node>("Plain")});
    struct Case {
        const char* what;
        Kernel::Counted<Selection> unrestricted, current;
        Outcome frameItem, sizeToContent;
    };
    // The frame items are enabled and shown exactly when the unrestricted selection holds a frame,
    // and disabled and hidden otherwise. Size to content takes its enabled state from the current
    // selection and its visibility from the same unrestricted test.
    const Case cases[] = {
        {"frames in both", frames, frames, {true, false}, {true, false}},
        {"no frames", plain, plain, {false, true}, {false, true}},
        // Fitting to content asks the current selection, its visibility follows the frame items.
        {"frames unrestricted only", frames, plain, {true, false}, {false, false}},
        {"frames current only", plain, frames, {false, true}, {true, true}},
        {"frames again", frames, frames, {true, false}, {true, false}},
    };
    // The same items, validated case after case: they come back when the frames do.
    std::vector<Ref<NSMenuItem>> items;
    // The same item objects are reused across the cases, so items hidden by "no frames" must be
    // shown again by "frames again". Validation therefore has to set visibility both ways, not
    // only hide.
    for (const char* action : frameItems) items.push_back(Item(action));
    Ref<NSMenuItem> size = Item("doSizeFrameToContent:");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document->SetUnrestrictedSelection(c.unrestricted);
        document->SetCurrentSelection(c.current);
        for (const Ref<NSMenuItem>& item : items) {
            const bool enabled = menu->validateMenuItem(item.get());
            EXPECT_EQ((Outcome{enabled, item->isHidden()}), c.frameItem) << item->action().name();
        }
        const bool enabled = menu->validateMenuItem(size.get());
        EXPECT_EQ((Outcome{enabled, size->isHidden()}), c.sizeToContent);
    }
}

TEST_F(Validation, PreflightParentFollowsTheEngineSettingAndItsItemsTheirQueries)
{
    ASSERT_NE(Show(), nullptr);
    // With preflight off, the parent is disabled and hidden even though the item started shown.
    EXPECT_EQ(Validate("pointlessPreflightSubMenuSelector:"), (Outcome{false, true}));
    PersonaController::GetInstance()->m_preflightEnabled = 1;
    // With preflight on, the item starts hidden and comes back enabled and shown.
    EXPECT_EQ(Validate("pointlessPreflightSubMenuSelector:", true), (Outcome{true, false}));

    struct Case {
        const char* what;
        Kernel::Counted<Selection> selection;
        bool set, clear;
    };
    // Setting a comment needs any node. Clearing one needs a node flagged as carrying a preflight
    // comment.
    const Case cases[] = {
        {"nothing", Kernel::MakeCounted<Selection>(), false, false},
        {"a node", SelectionOf({Kernel::MakeCounted<Node>()}), true, false},
        {"a commented node", SelectionOf({Kernel::MakeCounted<Node>("Noted", Node::PreflightComment)}), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document->SetCurrentSelection(c.selection);
        EXPECT_EQ(Enabled("setPreflightComment:"), c.set);
        EXPECT_EQ(Enabled("clearPreflightComment:"), c.clear);
    }
}

TEST_F(Validation, AnchorHyperlinkAndNewLayerItemsAskTheView)
{
    ASSERT_NE(Show(), nullptr);
    // This is the tool that Show made current. The anchor query journals its description.
    Kernel::Counted<Tool> tool = controller->getCurrentTool();
    ASSERT_TRUE(tool);
    const std::size_t start = platform::Journal::Instance().Size();
    // With no answer set for the query, the item comes out enabled.
    EXPECT_TRUE(Enabled("insertAnchor:"));
    appframework::testing::SetQueryAnswer("AnchorBaseTarget::CanInsertAnchor", false);
    EXPECT_FALSE(Enabled("insertAnchor:"));
    // Two lines, one per validation, each naming the view's current tool. In the no-document test
    // the tool was empty instead.
    EXPECT_EQ(platform::Journal::Instance().LinesSince(start),
              std::vector<std::string>(2, "Tessaron AnchorBaseTarget::CanInsertAnchor(" + DescribeTool(tool.Get()) + ")"));

    EXPECT_FALSE(Enabled("insertHyperlink:"));
    EXPECT_FALSE(Enabled("moveSelectionToNewVectorLayer:"));
    // The hyperlink item asks the unrestricted selection; the new-layer item asks the current
    // selection. Changing one selection at a time shows which item reads which.
    document->SetUnrestrictedSelection(SelectionOf({Kernel::MakeCounted<Node>("Link", Node::Hyperlinkable)}));
    EXPECT_TRUE(Enabled("insertHyperlink:"));
    EXPECT_FALSE(Enabled("moveSelectionToNewVectorLayer:"));  // the current selection is still empty
    document->SetCurrentSelection(SelectionOf({Kernel::MakeCounted<Node>()}));
    EXPECT_TRUE(Enabled("moveSelectionToNewVectorLayer:"));
}

TEST_F(Validation, EveryHandleTakenIsReleased)
{
    ASSERT_NE(Show(), nullptr);
    Kernel::Counted<Selection> current = SelectionOf({Kernel::MakeCounted<ShapeNode>("Shape", Node::PictureFrame)});
    Kernel::Counted<Selection> unrestricted = SelectionOf({Kernel::MakeCounted<PictureFrameNode>()});
    document->SetCurrentSelection(current);
    document->SetUnrestrictedSelection(unrestricted);
    Kernel::Counted<Tool> tool = controller->getCurrentTool();
    // The first-node cache keeps an item, not the selection: fill it first.
    Enabled("addToObjects:");
    // The counts are taken after the cache is filled, so references the cache holds on to are part
    // of the baseline and not taken for leaks.
    const int counts[] = {document->GetRefCount(), current->GetRefCount(), unrestricted->GetRefCount(), tool->GetRefCount()};
    // With preflight on, the preflight items go on to their selection queries instead of stopping
    // at the engine setting.
    PersonaController::GetInstance()->m_preflightEnabled = 1;
    for (const char* action : {"doCreateObjectStyle:", "doConvertToCurves:", "doSetSelectionBox:", "doConvertToPictureFrame:",
                               "doConvertToTextFrame:", "doEditFilterEffects:", "addToObjects:", "addToShapes:",
                               "doEditTransparency:", "addToSwatchesFromBrushAndLine:", "lookupWord:", "insertAnchor:",
                               "insertHyperlink:", "doNoneFit:", "doSizeFrameToContent:", "addToSwatchesFromBrushAndLineAsGlobal:",
                               "moveSelectionToNewVectorLayer:", "pointlessPreflightSubMenuSelector:", "setPreflightComment:",
                               "clearPreflightComment:", "deleteNodeOnCurve:"})
        Enabled(action);
    // Each validation above must give back every reference it took on the document, the selections
    // and the tool.
    EXPECT_EQ(document->GetRefCount(), counts[0]);
    EXPECT_EQ(current->GetRefCount(), counts[1]);
    EXPECT_EQ(unrestricted->GetRefCount(), counts[2]);
    EXPECT_EQ(tool->GetRefCount(), counts[3]);
}

// The shipped menu validated as the platform does it: items aimed at the controller follow its answers.
TEST_F(Validation, TheSelectMenusItemsFollowTheControllersAnswers)
{
    ASSERT_NE(Show(), nullptr);
    NSMenu* select = menu->selectMenu();
    ASSERT_NE(select, nullptr);
    // update() runs the platform's validation over the shipped items and sets their enabled and
    // hidden states.
    select->update();
    int aimedAtController = 0;
    for (NSInteger i = 0; i < select->numberOfItems(); ++i) {
        NSMenuItem* item = select->itemAtIndex(i);
        // Items aimed at other objects are validated by those objects, so they are skipped.
        if (item->target() != menu.get()) continue;
        ++aimedAtController;
        // The probe starts with the visibility the shipped item has after update. A rule that
        // keeps visibility as given therefore still compares equal, and the check becomes that a
        // second validation agrees with what update set.
        Ref<NSMenuItem> probe = Item(item->action().name(), item->isHidden());
        const bool enabled = menu->validateMenuItem(probe.get());
        EXPECT_EQ((Outcome{item->isEnabled(), item->isHidden()}), (Outcome{enabled, probe->isHidden()})) << item->action().name();
    }
    // At least one item must be aimed at the controller; otherwise the loop checks nothing.
    EXPECT_GT(aimedAtController, 0);
}

}  // namespace
