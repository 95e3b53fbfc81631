// The raster menu's layer family: new layers, live filter layers and adjustment layers, each added through
// the app framework with the current view's tool, and the new-pattern dialog.
#include <cstdint>
#include <utility>

#include "commands/HostLookups.h"
#include "commands/MenuBarRasterController.h"
#include "commands/RasterAdjustmentDefaults.h"
#include "commands/RasterMenuFamilies.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appkit/NSApplication.h"
#include "platform/kernel/FourCharacterCode.h"
#include "platform/uiframework/Dialogs.h"
#include "platform/uiframework/Managers.h"

namespace {

namespace LayerTarget = Tessaron::RasterBaseTarget;

constexpr double kAdjustmentOpacity = -1.0;
constexpr Renderer::FillBlendMode::BlendMode kAdjustmentBlendMode = Renderer::FillBlendMode::AdjustmentDefault;
constexpr Raster::ColourSpace kAdjustmentColourSpace = 0;
constexpr std::uint32_t kLiquifyPersona = Kernel::FourCharacterCode("liqu");

// The tool-handle step for calls that take more than the tool: the current view held for the action, its
// tool (an empty handle without a view) for the call, then the tool released, `then` run, and the view released.
template <class Call>
void CallWithLayerTool(Call&& call, void (*then)() = nullptr)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    {
        const Kernel::Counted<Tool> tool = view ? view->currentTool() : Kernel::Counted<Tool>();
        std::forward<Call>(call)(tool);
    }
    if (then) then();
}

void ShowAdjustmentsPanelForLayer()
{
    if (AppPanelManager* panels = AppPanelManager::standardPanelManager()) panels->showAdjustmentsPanel();
}

// Builds the record, hands it over by value with the fixed opacity and blend mode, destroys it right
// after the call, then brings the Adjustments panel up.
template <class Record>
void AddAdjustmentLayer(void (*enqueue)(Kernel::Counted<Tool>, Record, double, Renderer::FillBlendMode::BlendMode),
                        Record (*defaults)())
{
    CallWithLayerTool([&](const Kernel::Counted<Tool>& tool) { enqueue(tool, defaults(), kAdjustmentOpacity, kAdjustmentBlendMode); },
                      &ShowAdjustmentsPanelForLayer);
}

// The same for the records that also take a colour space.
template <class Record>
void AddAdjustmentLayer(void (*enqueue)(Kernel::Counted<Tool>, Record, Raster::ColourSpace, double, Renderer::FillBlendMode::BlendMode),
                        Record (*defaults)())
{
    CallWithLayerTool(
        [&](const Kernel::Counted<Tool>& tool) { enqueue(tool, defaults(), kAdjustmentColourSpace, kAdjustmentOpacity, kAdjustmentBlendMode); },
        &ShowAdjustmentsPanelForLayer);
}

}  // namespace

// The family's table, taken from the action list: every action listed with the family Layers.
const MenuBarRasterController::Actions& RasterLayerActions()
{
#define VELMIRA_LAYER_ENTRY_Layers(member) {#member ":", &MenuBarRasterController::member},
#define VELMIRA_LAYER_ENTRY_Tools(member)
#define VELMIRA_LAYER_ENTRY_Edits(member)
#define VELMIRA_LAYER_ENTRY_Document(member)
#define VELMIRA_LAYER_ENTRY(member, family) VELMIRA_LAYER_ENTRY_##family(member)
    static const MenuBarRasterController::Actions actions{VELMIRA_RASTER_MENU_ACTIONS(VELMIRA_LAYER_ENTRY)};
#undef VELMIRA_LAYER_ENTRY
#undef VELMIRA_LAYER_ENTRY_Document
#undef VELMIRA_LAYER_ENTRY_Edits
#undef VELMIRA_LAYER_ENTRY_Tools
#undef VELMIRA_LAYER_ENTRY_Layers
    return actions;
}

void MenuBarRasterController::addRasterLayer(NSObject*) { CallWithViewTool(&LayerTarget::EnqueueAddRasterNodeWithTool, true); }

void MenuBarRasterController::addPatternRasterLayerFromSelection(NSObject*)
{
    CallWithViewTool(&LayerTarget::EnqueueAddPatternRasterNodeFromSelectionWithTool, true);
}

void MenuBarRasterController::addFillRasterLayer(NSObject*) { CallWithViewTool(&LayerTarget::EnqueueAddFillRasterNodeWithTool, true); }

void MenuBarRasterController::addGroupLayer(NSObject*)
{
    // No name: a null pointer, which the framework tells from an empty name.
    CallWithLayerTool([](const Kernel::Counted<Tool>& tool) { LayerTarget::EnqueueAddGroupNodeWithTool(tool, nullptr); });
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

// Live filter layers: X(action's filter name, the framework function's filter name).
#define VELMIRA_FILTER_LAYERS(X) \
    X(MotionBlur, MotionBlur) X(GaussianBlur, GaussianBlur) X(MeshWarp, MeshWarp) X(MaximumBlur, MaximumBlur) \
    X(MinimumBlur, MinimumBlur) X(BoxBlur, BoxBlur) X(Noise, Noise) X(Lighting, Lighting) X(Ripple, Ripple) \
    X(DepthOfField, DepthOfField) X(Clarity, Clarity) X(BilateralBlur, BilateralBlur) X(UnsharpMask, UnsharpMask) \
    X(MedianBlur, MedianBlur) X(DustAndScratches, DustAndScratches) X(DiffuseGlow, DiffuseGlow) \
    X(DisplacementMap, DisplacementMap) X(Spherical, Spherical) X(Vignette, Vignette) X(LensBlur, LensBlur) \
    X(RadialBlur, RadialBlur) X(Twirl, Twirl) X(HighPass, HighPass) X(Diffuse, Diffuse) X(PinchPunch, PinchPunch) \
    X(LensDistortion, LensDistortion) X(Denoise, NoiseReduction) X(Defringe, Defringe) \
    X(ProceduralTexture, ProceduralTexture) X(ShadowsHighlights, ShadowsHighlights) X(FieldBlur, FieldBlur) \
    X(Perspective, Perspective) X(Halftone, Halftone) X(Voronoi, Voronoi)
#define VELMIRA_DEFINE_FILTER_LAYER(action, function) \
    void MenuBarRasterController::add##action##FilterRasterLayer(NSObject*) \
    { \
        CallWithViewTool(&LayerTarget::EnqueueAdd##function##FilterRasterNodeWithTool, true); \
    }
VELMIRA_FILTER_LAYERS(VELMIRA_DEFINE_FILTER_LAYER)
#undef VELMIRA_DEFINE_FILTER_LAYER
#undef VELMIRA_FILTER_LAYERS

// The liquify layer is edited in the liquify persona, so the action switches there, view or not.
void MenuBarRasterController::addLiquifyFilterRasterLayer(NSObject*)
{
    CallWithViewTool(&LayerTarget::EnqueueAddLiquifyFilterRasterNodeWithTool, true);
    if (AppController* controller = AppController::controller()) controller->setupWorkspaceByUID(kLiquifyPersona);
}

// Adjustment layers: X(action's name, the framework function's name); the record's defaults are named
// after the action.
#define VELMIRA_ADJUSTMENT_LAYERS(X) \
    X(Exposure, Exposure) X(LUT3D, LUT3D) X(OCIO, OCIO) X(Posterise, Posterise) X(Threshold, Threshold) \
    X(Levels, Levels) X(Curves, Curves) X(BrightnessContrast, BrightnessContrast) X(HSLShift, HSLShift) \
    X(Recolour, Recolour) X(Vibrance, Vibrance) X(WhiteBalance, WhiteBalance) X(ColourBalance, ColourBalance) \
    X(ChannelMixer, ChannelMixer) X(BlackAndWhite, BlackAndWhite) X(SoftProof, SoftProof) X(GradientMap, GradientMap) \
    X(SelectiveColour, SelectiveColour) X(ShadowsHighlights, ShadowsHighlights) X(PhotoFilter, LensFilter) \
    X(SplitToning, SplitToning) X(Normals, Normals)
#define VELMIRA_DEFINE_ADJUSTMENT_LAYER(action, function) \
    void MenuBarRasterController::add##action##AdjustmentRasterLayer(NSObject*) \
    { \
        AddAdjustmentLayer(&LayerTarget::EnqueueAdd##function##AdjustmentRasterNodeWithTool, &adjustmentdefaults::action); \
    }
VELMIRA_ADJUSTMENT_LAYERS(VELMIRA_DEFINE_ADJUSTMENT_LAYER)
#undef VELMIRA_DEFINE_ADJUSTMENT_LAYER
#undef VELMIRA_ADJUSTMENT_LAYERS

// Invert takes no record and brings no panel up.
void MenuBarRasterController::addInvertAdjustmentRasterLayer(NSObject*)
{
    CallWithLayerTool([](const Kernel::Counted<Tool>& tool) {
        LayerTarget::EnqueueAddInvertAdjustmentRasterNodeWithTool(tool, kAdjustmentOpacity, kAdjustmentBlendMode);
    });
}
