// Studio page numbers and names, and the vocabulary tables every source file of the application layer shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class NSArray;
class NSDictionary;

// The number of a studio page, shared with the UI framework's studio. The
// numbers are fixed by the studio: never renumber them.
using StudioPageID = std::uint32_t;

// Every page: X(name, number). 77 pages, 0 to 77; 35 names no page.
#define VELMIRA_STUDIO_PAGES(X) \
    X(ColourPage, 0) \
    X(LinePage, 1) \
    X(HistogramPage, 2) \
    X(NavigatorPage, 3) \
    X(BrushPage, 4) \
    X(LayerPage, 5) \
    X(HistoryPage, 6) \
    X(StylesPage, 7) \
    X(AdjustmentPage, 8) \
    X(TransformPage, 9) \
    X(EffectsPage, 10) \
    X(ChannelsPage, 11) \
    X(SwatchesPage, 12) \
    X(LiquifyBrushPage, 13) \
    X(LiquifyMeshPage, 14) \
    X(LiquifyMaskPage, 15) \
    X(DevelopBasicPage, 16) \
    X(DevelopOverlaysPage, 17) \
    X(DevelopLensPage, 18) \
    X(DevelopDetailsPage, 19) \
    X(DevelopTonesPage, 20) \
    X(DevelopSnapshotsPage, 21) \
    X(XMPPage, 22) \
    X(DebugPage, 23) \
    X(ExportPage, 24) \
    X(ExportableItemsPage, 25) \
    X(ExportLayerPage, 26) \
    X(MacroPage, 27) \
    X(WaveformPage, 28) \
    X(SnapshotsPage, 29) \
    X(MacrosPage, 30) \
    X(DevelopMapPage, 31) \
    X(DevelopFocusPage, 32) \
    X(StockPage, 33) \
    X(InformationPage, 34) \
    X(CharacterPage, 36) \
    X(ParagraphPage, 37) \
    X(FilesystemPage, 38) \
    X(KeywordsPage, 39) \
    X(PresetsPage, 40) \
    X(SymbolsPage, 41) \
    X(PagesPage, 42) \
    X(ConstraintsPage, 43) \
    X(HyperlinkPage, 44) \
    X(AssetsPage, 45) \
    X(TextStylesPage, 46) \
    X(TocPage, 47) \
    X(IndexPage, 48) \
    X(ToneMapPage, 49) \
    X(ToneMapOverlaysPage, 50) \
    X(ToneMapPresetsPage, 51) \
    X(BatchPage, 52) \
    X(CloneBrushSourcesPage, 53) \
    X(HDRPreviewPage, 54) \
    X(TextFramePage, 55) \
    X(GlyphBrowserPage, 56) \
    X(FindAndReplacePage, 57) \
    X(FieldsPage, 58) \
    X(PlaceToolSourcesPage, 59) \
    X(TablePage, 60) \
    X(TableFormatPage, 61) \
    X(GPUPage, 62) \
    X(PlanesPage, 63) \
    X(AppearancePage, 64) \
    X(PinningPage, 65) \
    X(AnchorsPage, 66) \
    X(PreflightPage, 67) \
    X(AstroStackFilesPage, 68) \
    X(AstroStackOptionsPage, 69) \
    X(AstroStackRAWOptionsPage, 70) \
    X(AstroStackResultsPage, 71) \
    X(BooksPage, 72) \
    X(LinksPage, 73) \
    X(NotesPage, 74) \
    X(LayerStatePage, 75) \
    X(CrossReferencesPage, 76) \
    X(TagsPage, 77)

namespace StudioPages {
#define VELMIRA_STUDIO_PAGE_CONSTANT(name, number) inline constexpr StudioPageID name = number;
VELMIRA_STUDIO_PAGES(VELMIRA_STUDIO_PAGE_CONSTANT)
#undef VELMIRA_STUDIO_PAGE_CONSTANT

#define VELMIRA_STUDIO_PAGE_COUNT(name, number) +1
inline constexpr std::size_t Count = 0 VELMIRA_STUDIO_PAGES(VELMIRA_STUDIO_PAGE_COUNT);
#undef VELMIRA_STUDIO_PAGE_COUNT
}  // namespace StudioPages

// The identifiers of the 23 kinds of adjustment, in the studio's order.
inline constexpr const char* kAdjustmentItemIdentifiers[] = {
    "com.quorvanet.LevelsAdjustmentItem",
    "com.quorvanet.WhiteBalanceAdjustmentItem",
    "com.quorvanet.HSLAdjustmentItem",
    "com.quorvanet.RecolourAdjustmentItem",
    "com.quorvanet.BlackAndWhiteAdjustmentItem",
    "com.quorvanet.BrightnessContrastAdjustmentItem",
    "com.quorvanet.PosteriseAdjustmentItem",
    "com.quorvanet.VibranceAdjustmentItem",
    "com.quorvanet.ExposureAdjustmentItem",
    "com.quorvanet.ShadowsHighlightsAdjustmentItem",
    "com.quorvanet.ThresholdAdjustmentItem",
    "com.quorvanet.CurvesAdjustmentItem",
    "com.quorvanet.ChannelMixerAdjustmentItem",
    "com.quorvanet.GradientMapAdjustmentItem",
    "com.quorvanet.SelectiveColourAdjustmentItem",
    "com.quorvanet.ColourBalanceAdjustmentItem",
    "com.quorvanet.InvertAdjustmentItem",
    "com.quorvanet.SoftProofAdjustmentItem",
    "com.quorvanet.LUT3DAdjustmentItem",
    "com.quorvanet.PhotoFilterAdjustmentItem",
    "com.quorvanet.SplitToningAdjustmentItem",
    "com.quorvanet.OCIOAdjustmentItem",
    "com.quorvanet.NormalsAdjustmentItem",
};

// The shared vocabulary, each made once on first use and kept for the life
// of the process (so no order of static initialisation matters); nothing
// changes them afterwards.
// Page name to page number (NSNumber made with numberWithUnsignedInt), exactly the 77 pages.
NSDictionary* StudioPageIDsByName();
// The 23 adjustment item identifiers as string objects, in order.
NSArray* AdjustmentItemIDs();
// 0, 1, 2, 3, 4 (size and capacity 5).
const std::vector<std::int32_t>& ZeroToFourIndices();
