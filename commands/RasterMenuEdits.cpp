// The raster menu's merges, selections from layers, masks, the scope and the one-shot operations.
#include <functional>

#include "commands/HostLookups.h"
#include "commands/RasterMenuFamilies.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/UICommands.h"
#include "platform/kernel/Dispatch.h"
#include "platform/uiframework/Managers.h"

// X(member, RasterBaseTarget function): called with the view's tool, or an empty handle without a view.
#define VELMIRA_RASTER_TOOL_CALLS(X) \
    X(mergeVisible, EnqueueMergeVisibleWithTool) \
    X(mergeDown, EnqueueMergeDownWithTool) \
    X(mergeSelected, EnqueueMergeSelectedWithTool) \
    X(rasterSelectionFromObject, EnqueueRasterSelectionFromObjectWithTool) \
    X(rasterSelectionFromObjectIntensity, EnqueueRasterSelectionFromObjectIntensityWithTool) \
    X(rasterSelectionFromObjectAndDelete, EnqueueRasterSelectionFromObjectAndDeleteWithTool) \
    X(reselect, EnqueueRasterReselectWithTool) \
    X(edgeDetect, DetectEdges) \
    X(horizontalEdgeDetect, DetectHorizontalEdges) \
    X(verticalEdgeDetect, DetectVerticalEdges) \
    X(deinterlaceEven, DeinterlaceEven) \
    X(deinterlaceOdd, DeinterlaceOdd) \
    X(autoLevels, ApplyAutoLevels) \
    X(autoContrast, ApplyAutoContrast) \
    X(autoColours, ApplyAutoColours) \
    X(autoWhiteBalance, ApplyAutoWhiteBalance) \
    X(paperErase, EraseWhitePaper) \
    X(invert, Invert) \
    X(chromaticAberration, ChromaticAberration) \
    X(rectangularToPolar, RectangularToPolar) \
    X(polarToRectangular, PolarToRectangular) \
    X(refineMask, RefineMask) \
    X(average, ApplyAverageBlur) \
    X(monoDither, MonochromeDither) \
    X(websafeDither, WebSafeDither) \
    X(solarise, Solarise) \
    X(saveSelectionAsSpare, SaveSelectionAsSpareChannel) \
    X(removeWhiteMatte, RemoveWhiteMatte) \
    X(removeBlackMatte, RemoveBlackMatte) \
    X(premultiply, PreMultiply) \
    X(postdivide, PostDivide) \
    X(linearFit, LinearFit)

// X(member, RasterBaseTarget function): called with the view's tool; nothing without a view.
#define VELMIRA_RASTER_MASK_CALLS(X) \
    X(addMaskRasterLayer, EnqueueAddMaskRasterNodeWithTool) \
    X(addCompoundMaskRasterLayer, EnqueueAddCompoundMaskRasterNodeWithTool) \
    X(addEmptyMaskRasterLayer, EnqueueAddEmptyMaskRasterNodeWithTool)

// X(member, RasterBaseTarget function): as the masks, with a completion that brings the live mask panel up.
#define VELMIRA_RASTER_RANGE_MASK_CALLS(X) \
    X(addHueRangeMaskRasterLayer, EnqueueAddHueRangeMaskRasterNodeWithTool) \
    X(addIntensityRangeMaskRasterLayer, EnqueueAddIntensityRangeMaskRasterNodeWithTool) \
    X(addBandpassMaskRasterLayer, EnqueueAddBandpassMaskRasterNodeWithTool)

namespace {

using RangeMaskCall = void (*)(Kernel::Counted<Tool>, std::function<void()>);

// Runs on the main thread. The panel manager is asked for here, when the
// panel is wanted, so a late completion finds none rather than a stale one.
void ShowLiveMaskPanelNow()
{
    if (AppPanelManager* panels = AppPanelManager::standardPanelManager()) panels->showLiveMaskPanel();
}

// The range masks' completion: the framework may call it on any thread, so
// it only queues the panel for the main thread.
void QueueLiveMaskPanel() { Kernel::Dispatch::DispatchOnMainThread(&ShowLiveMaskPanelNow); }

// The framework keeps a copy of the completion; ours goes first, then the tool, then the view.
void CallWithViewToolAndCompletion(RangeMaskCall call)
{
    DocumentView* view = CurrentDocumentView();
    if (!view) return;
    Ref<DocumentView> holdView(view);
    const Kernel::Counted<Tool> tool = view->currentTool();
    const std::function<void()> completion(&QueueLiveMaskPanel);
    call(tool, completion);
}

}  // namespace

#define VELMIRA_DEFINE_TOOL_CALL(member, function) \
    void MenuBarRasterController::member(NSObject*) { CallWithViewTool(&Tessaron::RasterBaseTarget::function, true); }
VELMIRA_RASTER_TOOL_CALLS(VELMIRA_DEFINE_TOOL_CALL)
#undef VELMIRA_DEFINE_TOOL_CALL

#define VELMIRA_DEFINE_MASK_CALL(member, function) \
    void MenuBarRasterController::member(NSObject*) { CallWithViewTool(&Tessaron::RasterBaseTarget::function, false); }
VELMIRA_RASTER_MASK_CALLS(VELMIRA_DEFINE_MASK_CALL)
#undef VELMIRA_DEFINE_MASK_CALL

#define VELMIRA_DEFINE_RANGE_MASK_CALL(member, function) \
    void MenuBarRasterController::member(NSObject*) { CallWithViewToolAndCompletion(&Tessaron::RasterBaseTarget::function); }
VELMIRA_RASTER_RANGE_MASK_CALLS(VELMIRA_DEFINE_RANGE_MASK_CALL)
#undef VELMIRA_DEFINE_RANGE_MASK_CALL

void MenuBarRasterController::maskToBelow(NSObject*)
{
    DocumentView* view = CurrentDocumentView();
    if (!view) return;
    Ref<DocumentView> holdView(view);
    Tessaron::CommonBaseTarget::MaskToBelow(Kernel::Counted<const DocumentController>(view->unsafeDocumentController()), false);
}

// Queues a new, selected group for the document (an empty handle without a view: the engine drops it).
void MenuBarRasterController::addScope(NSObject*)
{
    DocumentView* view = CurrentDocumentView();
    Ref<DocumentView> holdView(view);
    const Kernel::Counted<Node> node(Kernel::MakeCounted<SelectionGroupNode>());
    const Kernel::Counted<AddChildNodesCommand> command = Kernel::MakeCounted<AddChildNodesCommand>(
        true, NodeChildListType(0), false, true, false, Kernel::Counted<Geometry::CurveDbl>(), Kernel::Counted<const Selection>(),
        InsertionMode(6), 0, false);
    command->AddNode(node);
    command->m_selectAddedNodes = true;
    const Kernel::Counted<const DocumentController> document(view ? view->unsafeDocumentController() : nullptr);
    PersonaController::GetInstance()->EnqueueCommand(command, document, false);
}

const MenuBarRasterController::Actions& RasterEditActions()
{
    static const MenuBarRasterController::Actions actions{
#define VELMIRA_EDIT_ACTION_ENTRY(member, function) {#member ":", &MenuBarRasterController::member},
        VELMIRA_RASTER_TOOL_CALLS(VELMIRA_EDIT_ACTION_ENTRY)
        VELMIRA_RASTER_MASK_CALLS(VELMIRA_EDIT_ACTION_ENTRY)
        VELMIRA_RASTER_RANGE_MASK_CALLS(VELMIRA_EDIT_ACTION_ENTRY)
#undef VELMIRA_EDIT_ACTION_ENTRY
        {"maskToBelow:", &MenuBarRasterController::maskToBelow},
        {"addScope:", &MenuBarRasterController::addScope},
    };
    return actions;
}

#undef VELMIRA_RASTER_TOOL_CALLS
#undef VELMIRA_RASTER_MASK_CALLS
#undef VELMIRA_RASTER_RANGE_MASK_CALLS
