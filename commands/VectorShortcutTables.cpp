// The default shortcuts of the drawing, pixel, technical and export personas.
#include "commands/PersonaShortcutTables.h"

#include "commands/ShortcutTableRows.h"
#include "personas/StudioPages.h"

using namespace shortcuts;

namespace {

// The drawing and technical personas' keys, top to bottom; the technical
// table starts with E and leaves out K, S and R.
void RegisterDrawingToolKeys(ToolsKeyboardAcceleratorPopulator& table, bool technical)
{
    if (technical) RegisterToolKeys(table, {{'e', {242, 243, 244, 245}}});
    RegisterToolKeys(table, {{'v', {1}}, {'a', {3}}, {'f', {236}}, {'c', {148}}, {'o', {125}}, {'z', {140}},
                             {'h', {0}}, {'p', {31}}, {'n', {30}}, {'g', {33}}, {'b', {141}}, {'y', {35}}, {'i', {146}}});
    if (!technical) RegisterToolKeys(table, {{'k', {255}}, {'s', {256}}, {'r', {260}}});
    RegisterToolKeys(table, {{'m', {7, 8, 9}}, {'t', {122, 123}}});
    RegisterTool231IfOffered(table);
}

// The view commands in the order of the drawing and technical tables.
void RegisterDrawingViewCommands(ToolsKeyboardAcceleratorPopulator& table)
{
    RegisterViewCommands(table, {ViewCommand::ToggleFillContext, ViewCommand::SwapLineAndFill, ViewCommand::SetFillNone,
                                 ViewCommand::ToggleSnapping, ViewCommand::CycleSnappingPlanes, ViewCommand::ZoomIn,
                                 ViewCommand::ZoomOut, ViewCommand::SetFillToBlackAndWhite, ViewCommand::SetFillTo50Grey,
                                 ViewCommand::SwitchToNextView, ViewCommand::SwitchToPreviousView});
}

// The twenty panel toggles of the drawing, pixel and technical tables. The
// Character panel is on Command-T where `characterOnCommandT`; the
// Constraint panel's title differs between the personas.
void RegisterDrawingPanelToggles(ToolsKeyboardAcceleratorPopulator& table, bool characterOnCommandT,
                                 const char* constraintTitle)
{
    RegisterStudioToggles(table, {{"toggle32BitPreviewPage", "32-bit Preview"},
                                  {"toggleAssetPage", "Assets"},
                                  {"toggleBrushPage", "Brushes"}});
    if (characterOnCommandT)
        table.registerKey("t", kCommand, sel("toggleCharacterPage"), StudioCommandObject(), AcceleratorTitle("Character"),
                          nullptr, kStudioCategory);
    else
        RegisterStudioToggles(table, {{"toggleCharacterPage", "Character"}});
    RegisterStudioToggles(table, {{"toggleColourPage", "Colour"},
                                  {"toggleConstraintPage", constraintTitle},
                                  {"toggleEffectsPage", "Effects"},
                                  {"toggleGlyphBrowserPage", "Glyph Browser"},
                                  {"toggleHistoryPage", "History"},
                                  {"togglePlanesPage", "Isometric"},
                                  {"toggleLayerPage", "Layers"},
                                  {"toggleNavigatorPage", "Navigator"},
                                  {"toggleParagraphPage", "Paragraph"},
                                  {"toggleSnapshotsPage", "Snapshots"},
                                  {"toggleLinePage", "Stroke"},
                                  {"toggleStylesPage", "Styles"},
                                  {"toggleSwatchesPage", "Swatches"},
                                  {"toggleSymbolPage", "Symbol"},
                                  {"toggleTextStylesPage", "Text Styles"},
                                  {"toggleTransformPage", "Transform"}});
}

}  // namespace

void VectorToolsKeyboardAcceleratorPopulator::initialise()
{
    RegisterDrawingToolKeys(*this, false);
    RegisterDrawingViewCommands(*this);
    RegisterDrawingPanelToggles(*this, true, "Constraints");
    // Pages whose toggle the studio names; the Effects page is "Quick FX"
    // here, apart from the Effects toggle above.
    RegisterStudioPageToggle(*this, StudioPages::AppearancePage, "Appearance");
    RegisterStudioPageToggle(*this, StudioPages::EffectsPage, "Quick FX");
    RegisterStudioPageToggle(*this, StudioPages::StockPage, "Stock");
    RegisterStudioPageToggle(*this, StudioPages::LayerStatePage, "States");
    registerDefaultBlendModeKeys();
}

void PixelToolsKeyboardAcceleratorPopulator::initialise()
{
    RegisterToolKeys(*this, {{'m', {127, 128, 129, 130}},
                             {'v', {1}},
                             {'z', {140}},
                             {'h', {0}},
                             {'y', {41}},
                             {'b', {36}},
                             {'l', {131}},
                             {'w', {134, 51}},
                             {'e', {42}},
                             {'g', {132}},
                             {'o', {44, 45}},
                             {'i', {146}}});
    RegisterViewCommands(*this, {ViewCommand::ToggleFillContext, ViewCommand::SwapLineAndFill, ViewCommand::SetFillNone,
                                 ViewCommand::ToggleSnapping, ViewCommand::CycleSnappingPlanes,
                                 ViewCommand::SetFillToBlackAndWhite, ViewCommand::SetFillTo50Grey});
    RegisterDrawingPanelToggles(*this, true, "Constraint");
    RegisterViewCommands(*this, {ViewCommand::ZoomIn, ViewCommand::ZoomOut, ViewCommand::SwitchToNextView,
                                 ViewCommand::SwitchToPreviousView});
    registerDefaultBlendModeKeys();
}

void TechnicalToolsKeyboardAcceleratorPopulator::initialise()
{
    RegisterDrawingToolKeys(*this, true);
    RegisterDrawingViewCommands(*this);
    RegisterDrawingPanelToggles(*this, false, "Constraint");
}

void ExportToolsKeyboardAcceleratorPopulator::initialise()
{
    RegisterToolKeys(*this, {{'s', {144}}, {'l', {143}}, {'h', {198}}, {'z', {199}}});
    // The export panels carry no 'stud' category.
    NSObject* studio = StudioCommandObject();
    for (const PanelToggle& row : {PanelToggle{"toggleExportPage", "Export Options"},
                                   PanelToggle{"toggleExportLayerPage", "Layers"},
                                   PanelToggle{"toggleExportableItemsPage", "Slices"},
                                   PanelToggle{"toggleHistoryPage", "History"},
                                   PanelToggle{"toggleNavigatorPage", "Navigator"},
                                   PanelToggle{"toggleTransformPage", "Transform"}})
        registerSelector(sel(row.selector), studio, AcceleratorTitle(row.title));
    RegisterViewCommands(*this, {ViewCommand::ZoomIn, ViewCommand::ZoomOut, ViewCommand::SwitchToNextView,
                                 ViewCommand::SwitchToPreviousView});
}
