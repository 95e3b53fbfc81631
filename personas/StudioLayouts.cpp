// The six studio layouts' answers, kept as tables of page numbers.
#include "personas/StudioLayouts.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "appshell/StudioPages.h"
#include "platform/appkit/NSNumber.h"
#include "platform/uiframework/Application.h"

using namespace StudioPages;

namespace {

using Pages = std::vector<StudioPageID>;
using Books = std::vector<Pages>;
using Orders = std::vector<std::pair<StudioPageID, NSUInteger>>;

Ref<NSArray> MakeList(const Pages& pages)
{
    Ref<NSArray> list = NSArray::array();
    for (StudioPageID page : pages) list->addObject(NSNumber::numberWithUnsignedInt(page));
    return list;
}

Ref<NSArray> BookOf(const Books& books, NSUInteger book)
{
    return book < books.size() ? MakeList(books[book]) : nullptr;
}

bool Lists(const Pages& pages, NSUInteger page)
{
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

NSUInteger OrderOf(const Orders& orders, NSUInteger page)
{
    for (const auto& [listed, order] : orders)
        if (listed == page) return order;
    return 0;
}

// The drawing, pixel and technical layouts share their floating shelves and collapse order.
const Books kTextFloating = {
    {CharacterPage, ParagraphPage, SymbolsPage, ConstraintsPage, PlanesPage},
    {GlyphBrowserPage},
};

const Orders kVectorCollapseOrder = {
    {NavigatorPage, 1}, {HistoryPage, 2}, {EffectsPage, 3}, {StylesPage, 4}, {BrushPage, 5},
    {SwatchesPage, 6}, {LinePage, 7}, {TransformPage, 8}, {LayerPage, 9}, {ColourPage, 10},
    {CharacterPage, 11}, {ParagraphPage, 12}, {SnapshotsPage, 13}, {SymbolsPage, 14},
    {ConstraintsPage, 15}, {AssetsPage, 17}, {TextStylesPage, 18}, {HDRPreviewPage, 19},
    {GlyphBrowserPage, 20}, {PlanesPage, 21}, {AppearancePage, 22},
};

// Pages the technical persona also hides at start; the drawing persona hides Stock, TextStyles and LayerState too.
const Pages kTechnicalHidden = {
    DebugPage, SnapshotsPage, CharacterPage, ParagraphPage, SymbolsPage, ConstraintsPage, AssetsPage,
    TocPage, HDRPreviewPage, GlyphBrowserPage, FindAndReplacePage, PlaceToolSourcesPage, PlanesPage,
};

const Pages kVectorHidden = [] {
    Pages pages = kTechnicalHidden;
    pages.insert(pages.end(), {StockPage, TextStylesPage, LayerStatePage});
    return pages;
}();

const objc::SelectorSet kVectorMethods = {
    "numberOfBookInEastShelf", "numberOfBookInWestShelf", "numberOfFloatingShelves",
    "populateEastForBook:", "populateWestForBook:", "populateFloating:forBook:",
    "isVisibleOnStartUp:", "autoCollapseOrderForPageID:",
};

}  // namespace

// ---- StudioVector

bool StudioVector::implements(SEL s) const { return kVectorMethods.contains(s); }
NSUInteger StudioVector::numberOfBookInEastShelf() { return 3; }
NSUInteger StudioVector::numberOfBookInWestShelf() { return 1; }
NSUInteger StudioVector::numberOfFloatingShelves() { return 2; }

Ref<NSArray> StudioVector::populateEastForBook(NSUInteger book)
{
    static const Books kEast = {
        {ColourPage, SwatchesPage, LinePage, AppearancePage},
        {LayerPage, LayerStatePage, BrushPage, EffectsPage, StylesPage, TextStylesPage, DebugPage},
        {TransformPage, NavigatorPage, HistoryPage, SnapshotsPage, HDRPreviewPage},
    };
    return BookOf(kEast, book);
}

Ref<NSArray> StudioVector::populateWestForBook(NSUInteger book)
{
    static const Books kWest = {{AssetsPage, StockPage}};
    return BookOf(kWest, book);
}

Ref<NSArray> StudioVector::populateFloating(NSUInteger shelf, NSUInteger) { return BookOf(kTextFloating, shelf); }
bool StudioVector::isVisibleOnStartUp(NSUInteger page) { return !Lists(kVectorHidden, page); }
NSUInteger StudioVector::autoCollapseOrderForPageID(NSUInteger page) { return OrderOf(kVectorCollapseOrder, page); }

// ---- StudioTechnical

bool StudioTechnical::implements(SEL s) const { return kVectorMethods.contains(s); }
NSUInteger StudioTechnical::numberOfBookInEastShelf() { return 3; }
NSUInteger StudioTechnical::numberOfBookInWestShelf() { return 1; }
NSUInteger StudioTechnical::numberOfFloatingShelves() { return 2; }

Ref<NSArray> StudioTechnical::populateEastForBook(NSUInteger book)
{
    static const Books kEast = {
        {ColourPage, SwatchesPage, LinePage, BrushPage, AppearancePage},
        {LayerPage, EffectsPage, StylesPage, TextStylesPage, StockPage, DebugPage},
        {TransformPage, HistoryPage, NavigatorPage, SnapshotsPage, HDRPreviewPage},
    };
    return BookOf(kEast, book);
}

Ref<NSArray> StudioTechnical::populateWestForBook(NSUInteger book)
{
    static const Books kWest = {{AssetsPage}};
    return BookOf(kWest, book);
}

Ref<NSArray> StudioTechnical::populateFloating(NSUInteger shelf, NSUInteger) { return BookOf(kTextFloating, shelf); }
bool StudioTechnical::isVisibleOnStartUp(NSUInteger page) { return !Lists(kTechnicalHidden, page); }
NSUInteger StudioTechnical::autoCollapseOrderForPageID(NSUInteger page) { return OrderOf(kVectorCollapseOrder, page); }

// ---- StudioExport

namespace {
const Books kExportEast = {
    {ExportPage},
    {ExportLayerPage, ExportableItemsPage, DebugPage},
    {TransformPage, HistoryPage, NavigatorPage},
};
}  // namespace

bool StudioExport::implements(SEL s) const
{
    static const objc::SelectorSet kMethods = {
        "numberOfBookInEastShelf", "numberOfFloatingShelves", "populateEastForBook:",
        "populateFloating:forBook:", "frontPageInEastForBook:", "isVisibleOnStartUp:",
    };
    return kMethods.contains(s);
}

NSUInteger StudioExport::numberOfBookInEastShelf() { return 3; }
NSUInteger StudioExport::numberOfFloatingShelves() { return 0; }
Ref<NSArray> StudioExport::populateEastForBook(NSUInteger book) { return BookOf(kExportEast, book); }
Ref<NSArray> StudioExport::populateFloating(NSUInteger shelf, NSUInteger) { return BookOf(kExportEast, shelf); }

NSUInteger StudioExport::frontPageInEastForBook(NSUInteger book)
{
    return book == 1 ? ExportableItemsPage : NSUInteger(NSNotFound);
}

bool StudioExport::isVisibleOnStartUp(NSUInteger page) { return page != DebugPage; }

// ---- StudioRaster

bool StudioRaster::implements(SEL s) const
{
    static const objc::SelectorSet kMethods = {
        "numberOfBookInEastShelf", "numberOfBookInWestShelf", "numberOfFloatingShelves",
        "populateEastForBook:", "populateWestForBook:", "populateFloating:forBook:",
        "frontPageInEastForBook:", "isVisibleOnStartUp:", "autoCollapseOrderForPageID:",
    };
    return kMethods.contains(s);
}

NSUInteger StudioRaster::numberOfBookInEastShelf() { return 3; }
NSUInteger StudioRaster::numberOfBookInWestShelf() { return 1; }
NSUInteger StudioRaster::numberOfFloatingShelves() { return 2; }

Ref<NSArray> StudioRaster::populateEastForBook(NSUInteger book)
{
    static const Books kEast = {
        {HistogramPage, WaveformPage, ColourPage, SwatchesPage},
        {AdjustmentPage, XMPPage, LayerPage, LayerStatePage, ChannelsPage, BrushPage, StockPage, EffectsPage,
         StylesPage, DebugPage},
        {NavigatorPage, TransformPage, HistoryPage, SnapshotsPage, InformationPage, HDRPreviewPage, GPUPage},
    };
    return BookOf(kEast, book);
}

Ref<NSArray> StudioRaster::populateWestForBook(NSUInteger book)
{
    if (book != 0) return nullptr;
    Pages pages = {MacroPage, MacrosPage};
    // Without an application object of the framework there are no advanced features to offer.
    Application* app = Application::shared();
    if (app && app->allowAdvancedOstraneFeatures()) pages.push_back(BatchPage);
    pages.push_back(AssetsPage);
    return MakeList(pages);
}

Ref<NSArray> StudioRaster::populateFloating(NSUInteger shelf, NSUInteger)
{
    static const Books kFloating = {
        {CharacterPage, ParagraphPage, TextStylesPage, CloneBrushSourcesPage, LinksPage},
        {GlyphBrowserPage},
    };
    return BookOf(kFloating, shelf);
}

NSUInteger StudioRaster::frontPageInEastForBook(NSUInteger book)
{
    static const Pages kFront = {HistogramPage, LayerPage, NavigatorPage};
    return book < kFront.size() ? kFront[book] : NSUInteger(NSNotFound);
}

bool StudioRaster::isVisibleOnStartUp(NSUInteger page)
{
    static const Pages kHidden = {
        StylesPage, AdjustmentPage, EffectsPage, SwatchesPage, XMPPage, DebugPage, MacroPage, WaveformPage,
        SnapshotsPage, MacrosPage, InformationPage, CharacterPage, ParagraphPage, AssetsPage, TextStylesPage,
        BatchPage, CloneBrushSourcesPage, HDRPreviewPage, GlyphBrowserPage, GPUPage, LinksPage, LayerStatePage,
    };
    return !Lists(kHidden, page);
}

NSUInteger StudioRaster::autoCollapseOrderForPageID(NSUInteger page)
{
    static const Orders kOrder = {
        {ChannelsPage, 1}, {NavigatorPage, 2}, {HistoryPage, 3}, {SnapshotsPage, 4}, {SwatchesPage, 5},
        {StylesPage, 6}, {StockPage, 7}, {XMPPage, 8}, {EffectsPage, 9}, {AdjustmentPage, 10},
        {TransformPage, 11}, {HistogramPage, 13}, {BrushPage, 14}, {ColourPage, 15}, {LayerPage, 16},
        {InformationPage, 18}, {CharacterPage, 19}, {ParagraphPage, 20}, {MacroPage, 21}, {MacrosPage, 22},
        {BatchPage, 23}, {TextStylesPage, 24}, {CloneBrushSourcesPage, 25}, {HDRPreviewPage, 26},
        {GlyphBrowserPage, 27}, {AssetsPage, 28}, {LinksPage, 29}, {GPUPage, 30},
    };
    return OrderOf(kOrder, page);
}

// ---- StudioDevelop

namespace {
const Books kDevelopEast = {
    {HistogramPage, WaveformPage, DevelopMapPage, XMPPage, DevelopFocusPage},
    {DevelopBasicPage, DevelopLensPage, DevelopDetailsPage, DevelopTonesPage, DevelopOverlaysPage},
    {NavigatorPage, HistoryPage, DevelopSnapshotsPage, InformationPage, HDRPreviewPage, GPUPage, DebugPage},
};
}  // namespace

bool StudioDevelop::implements(SEL s) const
{
    static const objc::SelectorSet kMethods = {
        "numberOfBookInEastShelf", "numberOfFloatingShelves", "populateEastForBook:",
        "populateFloating:forBook:", "collapseEastBook:", "isVisibleOnStartUp:",
    };
    return kMethods.contains(s);
}

NSUInteger StudioDevelop::numberOfBookInEastShelf() { return 3; }
NSUInteger StudioDevelop::numberOfFloatingShelves() { return 0; }
Ref<NSArray> StudioDevelop::populateEastForBook(NSUInteger book) { return BookOf(kDevelopEast, book); }
Ref<NSArray> StudioDevelop::populateFloating(NSUInteger shelf, NSUInteger) { return BookOf(kDevelopEast, shelf); }
bool StudioDevelop::collapseEastBook(NSUInteger book) { return book >= 2; }
bool StudioDevelop::isVisibleOnStartUp(NSUInteger page) { return page != DebugPage && page != GPUPage; }

// ---- StudioLiquify

namespace {
const Books kLiquifyEast = {
    {LiquifyMeshPage, HistogramPage},
    {LiquifyBrushPage, NavigatorPage, DebugPage},
    {LiquifyMaskPage},
    {HistoryPage, ChannelsPage, GPUPage},
};
}  // namespace

bool StudioLiquify::implements(SEL s) const
{
    static const objc::SelectorSet kMethods = {
        "numberOfBookInEastShelf", "numberOfFloatingShelves", "populateEastForBook:",
        "populateFloating:forBook:", "isVisibleOnStartUp:", "autoCollapseOrderForPageID:",
    };
    return kMethods.contains(s);
}

NSUInteger StudioLiquify::numberOfBookInEastShelf() { return 4; }
NSUInteger StudioLiquify::numberOfFloatingShelves() { return 0; }
Ref<NSArray> StudioLiquify::populateEastForBook(NSUInteger book) { return BookOf(kLiquifyEast, book); }
Ref<NSArray> StudioLiquify::populateFloating(NSUInteger shelf, NSUInteger) { return BookOf(kLiquifyEast, shelf); }
bool StudioLiquify::isVisibleOnStartUp(NSUInteger page) { return page != DebugPage && page != GPUPage; }

NSUInteger StudioLiquify::autoCollapseOrderForPageID(NSUInteger page)
{
    static const Orders kOrder = {
        {HistogramPage, 1}, {ChannelsPage, 2}, {NavigatorPage, 3}, {HistoryPage, 4},
        {LiquifyMaskPage, 5}, {LiquifyBrushPage, 6}, {LiquifyMeshPage, 7}, {GPUPage, 8},
    };
    return OrderOf(kOrder, page);
}
