// The default shortcuts of the drawing, pixel, technical and export personas.
#include "commands/PersonaShortcutTables.h"

#include "appshell/StudioPages.h"
#include "commands/ShortcutTableRows.h"

using namespace shortcuts;

namespace {

// The drawing and technical personas' keys, top to bottom; the technical
// table starts with E and leaves out K, S and R.
void RegisterDrawingToolKeys(ToolsKeyboardAcceleratorPopulator& table, bool technical)
{
    namespace tool = ToolNumber;
    // In the technical table, E and its isometric tools come before every other key.
    if (technical)
        RegisterToolKeys(table,
                         {{'e', {tool::IsometricPen, tool::IsometricLine, tool::IsometricShape, tool::IsometricGrid}}});
    // Keys common to the drawing and technical tables, in table order.
    RegisterToolKeys(table, {{'v', {tool::Move}},
                             {'a', {tool::Node}},
                             {'f', {tool::FillArea}},
                             {'c', {tool::Crop}},
                             {'o', {tool::Contour}},
                             {'z', {tool::Zoom}},
                             {'h', {tool::View}},
                             {'p', {tool::Pen}},
                             {'n', {tool::Pencil}},
                             {'g', {tool::Gradient}},
                             {'b', {tool::VectorBrush}},
                             {'y', {tool::Transparency}},
                             {'i', {tool::ColourSampler}}});
    // Knife, Shape Builder and Measure appear only in the drawing table.
    if (!technical) RegisterToolKeys(table, {{'k', {tool::Knife}}, {'s', {tool::ShapeBuilder}}, {'r', {tool::Measure}}});
    // M cycles through rectangle, ellipse and rounded rectangle in that order. T holds the two
    // text tools.
    RegisterToolKeys(table,
                     {{'m', {tool::Rectangle, tool::Ellipse, tool::RoundedRectangle}}, {'t', {tool::ArtisticText, tool::FrameText}}});
    // Must follow the T row above, so that the Table tool is appended after Artistic Text and
    // Frame Text when the persona controller offers it.
    RegisterTableToolIfOffered(table);
}

// The view commands in the order of the drawing and technical tables.
void RegisterDrawingViewCommands(ToolsKeyboardAcceleratorPopulator& table)
{
    // The drawing order puts zoom between the snapping rows and the fill colour rows. The pixel
    // table uses a different order.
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
    // The toggles are registered in the alphabetical order of their titles. Character sits between
    // Brushes and Colour whichever way it is registered.
    RegisterStudioToggles(table, {{"toggle32BitPreviewPage", "32-bit Preview"},
                                  {"toggleAssetPage", "Assets"},
                                  {"toggleBrushPage", "Brushes"}});
    // With Command as the mask, this does not clash with the plain T tool key, which has no
    // modifier.
    if (characterOnCommandT)
        table.registerKey("t", kCommand, sel("toggleCharacterPage"), StudioCommandObject(), AcceleratorTitle("Character"),
                          nullptr, kStudioCategory);
    else
        RegisterStudioToggles(table, {{"toggleCharacterPage", "Character"}});
    // Sixteen toggles follow the three above and Character, making twenty. The planes page is
    // titled "Isometric" and the line page "Stroke".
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

// The drawing table: tool keys, then view commands, then panel toggles, then the page toggles and
// blend mode keys.
void VectorToolsKeyboardAcceleratorPopulator::initialise()
{
    RegisterDrawingToolKeys(*this, false);
    RegisterDrawingViewCommands(*this);
    // Character is on Command-T here, and the constraint panel's title is plural.
    RegisterDrawingPanelToggles(*this, true, "Constraints");
    // Pages whose toggle the studio names; the Effects page is "Quick FX"
    // here, apart from the Effects toggle above.
    RegisterStudioPageToggle(*this, StudioPages::AppearancePage, "Appearance");
    // The Effects page gets a second toggle titled "Quick FX", separate from the "Effects" toggle
    // registered by selector.
    RegisterStudioPageToggle(*this, StudioPages::EffectsPage, "Quick FX");
    RegisterStudioPageToggle(*this, StudioPages::StockPage, "Stock");
    RegisterStudioPageToggle(*this, StudioPages::LayerStatePage, "States");
    // Called last here and in the pixel table. The technical and export tables do not call it.
    registerDefaultBlendModeKeys();
}

void PixelToolsKeyboardAcceleratorPopulator::initialise()
{
    namespace tool = ToolNumber;
    // Pixel keys reuse some drawing letters for other tools, for example O for the dodge and burn
    // brushes and E for the erase brush.
    RegisterToolKeys(*this, {{'m', {tool::RectangularMarquee, tool::EllipticalMarquee, tool::ColumnMarquee, tool::RowMarquee}},
                             {'v', {tool::Move}},
                             {'z', {tool::Zoom}},
                             {'h', {tool::View}},
                             {'y', {tool::ColourPicker}},
                             {'b', {tool::PaintBrush}},
                             {'l', {tool::FreehandSelection}},
                             {'w', {tool::MagicWand, tool::FloodSelect}},
                             {'e', {tool::EraseBrush}},
                             {'g', {tool::SelectionBrush}},
                             {'o', {tool::DodgeBrush, tool::BurnBrush}},
                             {'i', {tool::ColourSampler}}});
    // Only the first seven view commands come before the panels. Zoom and view switching follow
    // them.
    RegisterViewCommands(*this, {ViewCommand::ToggleFillContext, ViewCommand::SwapLineAndFill, ViewCommand::SetFillNone,
                                 ViewCommand::ToggleSnapping, ViewCommand::CycleSnappingPlanes,
                                 ViewCommand::SetFillToBlackAndWhite, ViewCommand::SetFillTo50Grey});
    // Same twenty panels as the drawing table, with Character on Command-T and the singular title
    // "Constraint".
    RegisterDrawingPanelToggles(*this, true, "Constraint");
    // These four rows are registered after the panel toggles, which changes their place in the
    // table compared with the drawing order.
    RegisterViewCommands(*this, {ViewCommand::ZoomIn, ViewCommand::ZoomOut, ViewCommand::SwitchToNextView,
                                 ViewCommand::SwitchToPreviousView});
    registerDefaultBlendModeKeys();
}

void TechnicalToolsKeyboardAcceleratorPopulator::initialise()
{
    // true selects the technical keys: E for the isometric tools first, and no K, S or R.
    RegisterDrawingToolKeys(*this, true);
    RegisterDrawingViewCommands(*this);
    // Character is a keyless toggle here. This table registers no page toggles and no blend mode
    // keys.
    RegisterDrawingPanelToggles(*this, false, "Constraint");
}

void ExportToolsKeyboardAcceleratorPopulator::initialise()
{
    namespace tool = ToolNumber;
    // Export uses its own tools, including separate view and zoom tools for the export persona.
    RegisterToolKeys(*this, {{'s', {tool::Slice}},
                             {'l', {tool::SelectExportable}},
                             {'h', {tool::ExportView}},
                             {'z', {tool::ExportZoom}}});
    // The export panels carry no 'stud' category.
    NSObject* studio = StudioCommandObject();
    // Registered with only a selector, target and title, with no nullptr or category argument like
    // RegisterStudioToggles passes. "Layers" and "History" toggle export-specific or shared pages
    // under the same titles as elsewhere.
    for (const PanelToggle& row : {PanelToggle{"toggleExportPage", "Export Options"},
                                   PanelToggle{"toggleExportLayerPage", "Layers"},
                                   PanelToggle{"toggleExportableItemsPage", "Slices"},
                                   PanelToggle{"toggleHistoryPage", "History"},
                                   PanelToggle{"toggleNavigatorPage", "Navigator"},
                                   PanelToggle{"toggleTransformPage", "Transform"}})
        registerSelector(sel(row.selector), studio, AcceleratorTitle(row.title));
    // Of the view commands, export has only zoom and view switching.
    RegisterViewCommands(*this, {ViewCommand::ZoomIn, ViewCommand::ZoomOut, ViewCommand::SwitchToNextView,
                                 ViewCommand::SwitchToPreviousView});
}
