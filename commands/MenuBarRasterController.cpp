// The raster menu-bar target: its action table and the actions made from their rows in the action list, its
// outlet and its families.
#include "commands/MenuBarRasterController.h"

#include <functional>
#include <unordered_map>

#include "commands/CurrentDocumentLookups.h"
#include "commands/DocumentCommandQueue.h"
#include "commands/DocumentTools.h"
#include "commands/RasterAdjustmentDefaults.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/engine/AffineTool.h"
#include "platform/engine/FlattenCommand.h"
#include "platform/engine/UICommands.h"
#include "platform/kernel/Dispatch.h"
#include "platform/uiframework/Managers.h"

namespace {

namespace RasterTarget = Tessaron::RasterBaseTarget;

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
void CallWithViewToolAndCompletion(void (*call)(Kernel::Counted<Tool>, std::function<void()>))
{
    CallWithViewTool(
        [call](Kernel::Counted<Tool> tool) {
            const std::function<void()> completion(&QueueLiveMaskPanel);
            call(tool, completion);
        },
        WithoutView::Skip);
}

void ShowAdjustmentsPanel()
{
    if (AppPanelManager* panels = AppPanelManager::standardPanelManager()) panels->showAdjustmentsPanel();
}

// Builds the record, hands it over by value with the fixed opacity and blend mode, destroys it right after the
// call, releases the tool, then brings the Adjustments panel up before the view is released.
template <class Record>
void AddAdjustmentLayer(void (*enqueue)(Kernel::Counted<Tool>, Record, double, Renderer::FillBlendMode::BlendMode),
                        Record (*defaults)())
{
    CallWithViewTool([&](Kernel::Counted<Tool> tool) { enqueue(tool, defaults(), kAdjustmentOpacity, kAdjustmentBlendMode); },
                     WithoutView::EmptyTool, &ShowAdjustmentsPanel);
}

// The same for the records that also take a colour space.
template <class Record>
void AddAdjustmentLayer(void (*enqueue)(Kernel::Counted<Tool>, Record, Raster::ColourSpace, double, Renderer::FillBlendMode::BlendMode),
                        Record (*defaults)())
{
    CallWithViewTool(
        [&](Kernel::Counted<Tool> tool) { enqueue(tool, defaults(), kAdjustmentColourSpace, kAdjustmentOpacity, kAdjustmentBlendMode); },
        WithoutView::EmptyTool, &ShowAdjustmentsPanel);
}

void QueueRasterFill(FillCommandMode mode)
{
    QueueNewDocumentCommand<RasterFillCommand>(mode, Kernel::Consolidated<Renderer::Colour>(), 1.0, Raster::BlendModeType(0));
}

}  // namespace

// One definition per row, by its Body; an Own action is defined in its family's file.
#define VELMIRA_RASTER_ACTION_Own(member, call)
#define VELMIRA_RASTER_ACTION_Tool(member, call) \
    void MenuBarRasterController::member(NSObject*) { ActivateDocumentToolOfClass<call>(); }
#define VELMIRA_RASTER_ACTION_ToolCall(member, call) \
    void MenuBarRasterController::member(NSObject*) { CallWithViewTool(&RasterTarget::call, WithoutView::EmptyTool); }
#define VELMIRA_RASTER_ACTION_ViewToolCall(member, call) \
    void MenuBarRasterController::member(NSObject*) { CallWithViewTool(&RasterTarget::call, WithoutView::Skip); }
#define VELMIRA_RASTER_ACTION_RangeMask(member, call) \
    void MenuBarRasterController::member(NSObject*) { CallWithViewToolAndCompletion(&RasterTarget::call); }
#define VELMIRA_RASTER_ADJUSTMENT_LAYER(target, defaults) AddAdjustmentLayer(&RasterTarget::target, &adjustmentdefaults::defaults)
#define VELMIRA_RASTER_ACTION_Adjustment(member, call) \
    void MenuBarRasterController::member(NSObject*) { VELMIRA_RASTER_ADJUSTMENT_LAYER call; }
#define VELMIRA_RASTER_QUEUE_COMMAND(Command, ...) QueueNewDocumentCommand<Command>(__VA_ARGS__)
#define VELMIRA_RASTER_ACTION_Command(member, call) \
    void MenuBarRasterController::member(NSObject*) { VELMIRA_RASTER_QUEUE_COMMAND call; }
#define VELMIRA_RASTER_ACTION_Fill(member, call) \
    void MenuBarRasterController::member(NSObject*) { QueueRasterFill(call); }
#define VELMIRA_DEFINE_RASTER_ACTION(member, family, body, call, rules) VELMIRA_RASTER_ACTION_##body(member, call)
VELMIRA_RASTER_MENU_ACTIONS(VELMIRA_DEFINE_RASTER_ACTION)
#undef VELMIRA_DEFINE_RASTER_ACTION
#undef VELMIRA_RASTER_ACTION_Fill
#undef VELMIRA_RASTER_ACTION_Command
#undef VELMIRA_RASTER_QUEUE_COMMAND
#undef VELMIRA_RASTER_ACTION_Adjustment
#undef VELMIRA_RASTER_ADJUSTMENT_LAYER
#undef VELMIRA_RASTER_ACTION_RangeMask
#undef VELMIRA_RASTER_ACTION_ViewToolCall
#undef VELMIRA_RASTER_ACTION_ToolCall
#undef VELMIRA_RASTER_ACTION_Tool
#undef VELMIRA_RASTER_ACTION_Own

const MenuBarRasterController::Actions MenuBarRasterController::kActions{
#define VELMIRA_RASTER_ACTION_ENTRY(member, ...) {#member ":", &MenuBarRasterController::member},
    VELMIRA_RASTER_MENU_ACTIONS(VELMIRA_RASTER_ACTION_ENTRY)
#undef VELMIRA_RASTER_ACTION_ENTRY
};

const OutletTable<MenuBarRasterController> MenuBarRasterController::kOutlets{
    {"m_secretSeparator", &MenuBarRasterController::setSecretSeparator},
};

std::optional<RasterMenuFamily> MenuBarRasterController::familyOf(SEL s)
{
    static const std::unordered_map<SEL, RasterMenuFamily> families{
#define VELMIRA_RASTER_ACTION_FAMILY(member, family, ...) {sel(#member ":"), RasterMenuFamily::family},
        VELMIRA_RASTER_MENU_ACTIONS(VELMIRA_RASTER_ACTION_FAMILY)
#undef VELMIRA_RASTER_ACTION_FAMILY
    };
    const auto found = families.find(s);
    if (found == families.end()) return std::nullopt;
    return found->second;
}

bool MenuBarRasterController::respondsToSelector(SEL s) const
{
    return kActions.contains(s) || MenuBarController::respondsToSelector(s);
}

bool MenuBarRasterController::performSelector(SEL s, NSObject* sender)
{
    return kActions.perform(*this, s, sender) || MenuBarController::performSelector(s, sender);
}

bool MenuBarRasterController::connectOutlet(std::string_view name, NSObject* value, objc::Connect mode)
{
    return kOutlets.connect(*this, name, value, mode) || MenuBarController::connectOutlet(name, value, mode);
}
