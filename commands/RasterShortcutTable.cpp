// The raster persona's default shortcuts and the table's two own actions.
#include "commands/PersonaShortcutTables.h"

#include "appshell/Localisation.h"
#include "appshell/StudioPages.h"
#include "commands/CurrentDocumentLookups.h"
#include "commands/DocumentCommandQueue.h"
#include "commands/ShortcutTableRows.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appkit/NSNumber.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/UICommands.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Document.h"

using namespace shortcuts;

// Registers in a fixed sequence: tool letters, the table tool, shape letters, this table's own
// keys, view commands, studio toggles, view switching and blend modes.
void RasterToolsKeyboardAcceleratorPopulator::initialise()
{
    namespace tool = ToolNumber;
    // Each letter maps to a list of tool numbers in the order written. For example, 'm' carries
    // four marquee tools and 'j' carries five retouch tools.
    RegisterToolKeys(*this, {{'v', {tool::Move}},
                             {'z', {tool::Zoom}},
                             {'h', {tool::View}},
                             {'i', {tool::ColourSampler}},
                             {'k', {tool::Smudge}},
                             {'l', {tool::FreehandSelection}},
                             {'m', {tool::RectangularMarquee, tool::EllipticalMarquee, tool::RowMarquee, tool::ColumnMarquee}},
                             {'w', {tool::MagicWand, tool::FloodSelect}},
                             {'c', {tool::Artboard}},
                             {'p', {tool::Pen, tool::Node}},
                             {'j', {tool::InpaintingBrush, tool::MedianBrush, tool::SharpenBrush, tool::BlurBrush, tool::Patch}},
                             {'b', {tool::PaintBrush}},
                             {'y', {tool::ColourPicker}},
                             {'r', {tool::RedEye}},
                             {'s', {tool::CloneBrush}},
                             {'e', {tool::EraseBrush, tool::BackgroundErase, tool::ErasePixel}},
                             {'o', {tool::DodgeBrush, tool::BurnBrush, tool::SpongeBrush}},
                             {'g', {tool::Gradient, tool::SelectionBrush}},
                             {'t', {tool::ArtisticText, tool::FrameText}}});
    // Called between the two tool-key batches, so anything it registers comes before the 'u'
    // shapes.
    RegisterTableToolIfOffered(*this);
    // The shape tools on 'u' are registered after the table tool.
    RegisterToolKeys(*this, {{'u', {tool::Rectangle, tool::Ellipse, tool::RoundedRectangle}}});

    // The table's own actions; the q title is looked up with itself as context.
    const char* editAsLayer = "Toggle Edit Selection As Layer";
    // The selector string has no colon and must match the name in kActions. That table is how this
    // object answers the key.
    registerKeyCodeForKey(NSNumber::numberWithChar('q').get(), sel("doEditSelectionAsLayer"), this,
                          LocalisedStringWithContext(editAsLayer, editAsLayer, nullptr));
    // Unlike q, this title goes through AcceleratorTitle. The selector must also appear in
    // kActions.
    registerKeyCodeForKey(NSNumber::numberWithChar('f').get(), sel("toggleFrequencySep"), this,
                          AcceleratorTitle("Toggle Frequency Layer"));

    RegisterViewCommands(*this, {ViewCommand::ToggleFillContext, ViewCommand::SwapLineAndFill, ViewCommand::SetFillNone,
                                 ViewCommand::ToggleSnapping, ViewCommand::CycleSnappingPlanes,
                                 ViewCommand::SetFillToBlackAndWhite, ViewCommand::SetFillTo50Grey, ViewCommand::ZoomIn,
                                 ViewCommand::ZoomOut});

    // The toggles are split into two batches so that the Character entry, registered on its own
    // below, falls between Channels and Colour.
    RegisterStudioToggles(*this, {{"toggle32BitPreviewPage", "32-bit Preview"},
                                  {"toggleAdjustmentPage", "Adjustment"},
                                  {"toggleBatchPage", "Batch"},
                                  {"toggleBrushPage", "Brushes"},
                                  {"toggleChannelsPage", "Channels"}});
    // Command-T on the Character panel carries category 0, unlike the other toggles.
    registerKey("t", kCommand, sel("toggleCharacterPage"), StudioCommandObject(), AcceleratorTitle("Character"));
    // Titles are not derived from selector names. For example, toggleXMPPage is titled Metadata,
    // toggleWaveformPage is Scope and toggleMacrosPage is Library.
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
    // These pages are named by StudioPages identifiers instead of selector strings.
    RegisterStudioPageToggle(*this, StudioPages::LinksPage, "Links");
    RegisterStudioPageToggle(*this, StudioPages::EffectsPage, "Quick FX");
    RegisterStudioPageToggle(*this, StudioPages::LayerStatePage, "States");

    RegisterViewCommands(*this, {ViewCommand::SwitchToNextView, ViewCommand::SwitchToPreviousView});
    // Blend-mode keys are registered last.
    registerDefaultBlendModeKeys();
}

// Queues a toggle command for the current view's document. Without a view, the key does nothing.
void RasterToolsKeyboardAcceleratorPopulator::doEditSelectionAsLayer()
{
    // Holds a reference to the view while the command is queued.
    Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    // Each press queues a new command.
    QueueDocumentCommand(Kernel::MakeCounted<ToggleEditSelectionAsLayerCommand>(), view.get());
}

// Toggles the frequency layer through the view's current tool. Unlike q, nothing is queued as a
// document command.
void RasterToolsKeyboardAcceleratorPopulator::toggleFrequencySep()
{
    Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    // The current tool is passed as the view reports it at the moment of the key press.
    Tessaron::RasterBaseTarget::ToggleFrequencyLayer(view->currentTool());
}

// Maps selector names to member functions. If a key registered above is missing here, it falls
// through to the base class.
const ActionTable<RasterToolsKeyboardAcceleratorPopulator> RasterToolsKeyboardAcceleratorPopulator::kActions{
    {"doEditSelectionAsLayer", &RasterToolsKeyboardAcceleratorPopulator::doEditSelectionAsLayer},
    {"toggleFrequencySep", &RasterToolsKeyboardAcceleratorPopulator::toggleFrequencySep},
};

bool RasterToolsKeyboardAcceleratorPopulator::respondsToSelector(SEL s) const
{
    // Checks this table first and asks the base class only for selectors that are not in the
    // table.
    return kActions.contains(s) || ToolsKeyboardAcceleratorPopulator::respondsToSelector(s);
}

bool RasterToolsKeyboardAcceleratorPopulator::performSelector(SEL s, NSObject* sender)
{
    // Because of the short-circuit, the base class runs only when this table did not perform the
    // selector.
    return kActions.perform(*this, s, sender) || ToolsKeyboardAcceleratorPopulator::performSelector(s, sender);
}
