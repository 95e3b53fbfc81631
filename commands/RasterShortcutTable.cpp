// The raster persona's default shortcuts and the table's two own actions.
#include "commands/PersonaShortcutTables.h"

#include "commands/HostLookups.h"
#include "commands/ShortcutTableRows.h"
#include "personas/Localisation.h"
#include "personas/StudioPages.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appkit/NSNumber.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/UICommands.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Document.h"

using namespace shortcuts;

void RasterToolsKeyboardAcceleratorPopulator::initialise()
{
    RegisterToolKeys(*this, {{'v', {1}},
                             {'z', {140}},
                             {'h', {0}},
                             {'i', {146}},
                             {'k', {39}},
                             {'l', {131}},
                             {'m', {127, 128, 130, 129}},
                             {'w', {134, 51}},
                             {'c', {2}},
                             {'p', {31, 3}},
                             {'j', {114, 113, 112, 83, 115}},
                             {'b', {36}},
                             {'y', {41}},
                             {'r', {38}},
                             {'s', {48}},
                             {'e', {42, 43, 133}},
                             {'o', {44, 45, 46}},
                             {'g', {33, 132}},
                             {'t', {122, 123}}});
    RegisterTool231IfOffered(*this);
    RegisterToolKeys(*this, {{'u', {7, 8, 9}}});

    // The table's own actions; the q title is looked up with itself as context.
    const char* editAsLayer = "Toggle Edit Selection As Layer";
    registerKeyCodeForKey(NSNumber::numberWithChar('q').get(), sel("doEditSelectionAsLayer"), this,
                          LocalisedStringWithContext(editAsLayer, editAsLayer, nullptr));
    registerKeyCodeForKey(NSNumber::numberWithChar('f').get(), sel("toggleFrequencySep"), this,
                          AcceleratorTitle("Toggle Frequency Layer"));

    RegisterViewCommands(*this, {ViewCommand::ToggleFillContext, ViewCommand::SwapLineAndFill, ViewCommand::SetFillNone,
                                 ViewCommand::ToggleSnapping, ViewCommand::CycleSnappingPlanes,
                                 ViewCommand::SetFillToBlackAndWhite, ViewCommand::SetFillTo50Grey, ViewCommand::ZoomIn,
                                 ViewCommand::ZoomOut});

    RegisterStudioToggles(*this, {{"toggle32BitPreviewPage", "32-bit Preview"},
                                  {"toggleAdjustmentPage", "Adjustment"},
                                  {"toggleBatchPage", "Batch"},
                                  {"toggleBrushPage", "Brushes"},
                                  {"toggleChannelsPage", "Channels"}});
    // Command-T on the Character panel carries category 0, unlike the other toggles.
    registerKey("t", kCommand, sel("toggleCharacterPage"), StudioCommandObject(), AcceleratorTitle("Character"));
    RegisterStudioToggles(*this, {{"toggleColourPage", "Colour"},
                                  {"toggleEffectsPage", "Effects"},
                                  {"toggleXMPPage", "Metadata"},
                                  {"toggleGlyphBrowserPage", "Glyph Browser"},
                                  {"toggleHistogramPage", "Histogram"},
                                  {"toggleHistoryPage", "History"},
                                  {"toggleInformationPage", "Information"},
                                  {"toggleGPUPage", "GPU"},  // only while GPU telemetry is on
                                  {"toggleLayerPage", "Layers"},
                                  {"toggleMacrosPage", "Library"},
                                  {"toggleMacroPage", "Macro"},
                                  {"toggleNavigatorPage", "Navigator"},
                                  {"toggleParagraphPage", "Paragraph"},
                                  {"toggleWaveformPage", "Scope"},
                                  {"toggleSnapshotsPage", "Snapshots"},
                                  {"toggleCloneBrushSourcesPage", "Sources"},
                                  {"toggleStockPage", "Stock"},
                                  {"toggleStylesPage", "Styles"},
                                  {"toggleSwatchesPage", "Swatches"},
                                  {"toggleTextStylesPage", "Text Styles"},
                                  {"toggleTransformPage", "Transform"},
                                  {"toggleAssetPage", "Assets"}});
    RegisterStudioPageToggle(*this, StudioPages::LinksPage, "Links");
    RegisterStudioPageToggle(*this, StudioPages::EffectsPage, "Quick FX");
    RegisterStudioPageToggle(*this, StudioPages::LayerStatePage, "States");

    RegisterViewCommands(*this, {ViewCommand::SwitchToNextView, ViewCommand::SwitchToPreviousView});
    registerDefaultBlendModeKeys();
}

void RasterToolsKeyboardAcceleratorPopulator::doEditSelectionAsLayer()
{
    Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    Kernel::Counted<DocumentCommand> command = Kernel::MakeCounted<ToggleEditSelectionAsLayerCommand>();
    Kernel::Counted<const DocumentController> document(view->unsafeDocumentController());
    PersonaController::GetInstance()->EnqueueCommand(std::move(command), std::move(document), false);
}

void RasterToolsKeyboardAcceleratorPopulator::toggleFrequencySep()
{
    Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    Tessaron::RasterBaseTarget::ToggleFrequencyLayer(view->currentTool());
}

const ActionTable<RasterToolsKeyboardAcceleratorPopulator> RasterToolsKeyboardAcceleratorPopulator::kActions{
    {"doEditSelectionAsLayer", &RasterToolsKeyboardAcceleratorPopulator::doEditSelectionAsLayer},
    {"toggleFrequencySep", &RasterToolsKeyboardAcceleratorPopulator::toggleFrequencySep},
};

bool RasterToolsKeyboardAcceleratorPopulator::respondsToSelector(SEL s) const
{
    return kActions.contains(s) || ToolsKeyboardAcceleratorPopulator::respondsToSelector(s);
}

bool RasterToolsKeyboardAcceleratorPopulator::performSelector(SEL s, NSObject* sender)
{
    return kActions.perform(*this, s, sender) || ToolsKeyboardAcceleratorPopulator::performSelector(s, sender);
}
