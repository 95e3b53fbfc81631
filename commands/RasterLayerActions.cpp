// The raster menu's layer actions written by hand: the unnamed group, the new-pattern dialog, the liquify layer
// with its persona switch and the invert layer; the other layer actions are made from their rows.
#include "commands/CurrentDocumentLookups.h"
#include "commands/MenuBarRasterController.h"
#include "commands/RasterAdjustmentDefaults.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appframework/PersonaCodes.h"
#include "platform/appkit/NSApplication.h"
#include "platform/uiframework/Dialogs.h"

namespace {

namespace LayerTarget = Tessaron::RasterBaseTarget;

}  // namespace

void MenuBarRasterController::addGroupLayer(NSObject*)
{
    // No name: a null pointer, which the framework tells from an empty name.
    CallWithViewTool([](Kernel::Counted<Tool> tool) { LayerTarget::EnqueueAddGroupNodeWithTool(tool, nullptr); }, WithoutView::EmptyTool);
}

// Runs the new-pattern window modally; the dialog itself does the rest. No view is consulted.
void MenuBarRasterController::addPatternRasterLayer(NSObject*)
{
    NSApplication* application = NSApp();
    if (!application) return;
    const Ref<NewPatternWindowController> dialog = New<NewPatternWindowController>();
    if (!dialog) return;
    const Ref<NSWindow> window(dialog->window());
    if (!window) return;
    application->runModalForWindow(window.get());
}

// The liquify layer is edited in the liquify persona, so the action switches there, view or not, once the tool
// and the view are released.
void MenuBarRasterController::addLiquifyFilterRasterLayer(NSObject*)
{
    CallWithViewTool(&LayerTarget::EnqueueAddLiquifyFilterRasterNodeWithTool, WithoutView::EmptyTool);
    if (AppController* controller = AppController::controller()) controller->setupWorkspaceByUID(Tessaron::PersonaCodes::kLiquify);
}

// Invert takes no record and brings no panel up.
void MenuBarRasterController::addInvertAdjustmentRasterLayer(NSObject*)
{
    CallWithViewTool(
        [](Kernel::Counted<Tool> tool) {
            LayerTarget::EnqueueAddInvertAdjustmentRasterNodeWithTool(tool, kAdjustmentOpacity, kAdjustmentBlendMode);
        },
        WithoutView::EmptyTool);
}
