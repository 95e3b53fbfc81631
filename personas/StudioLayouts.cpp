// The six studio layouts' answers, each layout one table of page numbers.
#include "personas/StudioLayouts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "appshell/StudioPages.h"
#include "platform/appkit/NSNumber.h"
#include "platform/uiframework/Application.h"

using namespace StudioPages;

// What a layout shows and answers. Each part that a layout leaves empty makes
// it leave the matching methods to the studio.
struct StudioLayoutTable {
    // A page of a book; one listed `advancedOnly` is shown only while the
    // application allows advanced features, asked when the list reaches it.
    struct Page {
        // Because advancedOnly defaults to false and the constructor is implicit, a bare page ID
        // in a table becomes a page that is always shown.
        constexpr Page(StudioPageID id, bool advancedOnly = false) : id(id), advancedOnly(advancedOnly) {}
        StudioPageID id;
        bool advancedOnly;
    };
    using Book = std::vector<Page>;
    using Books = std::vector<Book>;

    // Each book is a list of pages. An empty east list makes every east method defer to
    // StudioDelegate.
    Books east{};
    Books west{};
    Books floating{};
    // No floating shelves of its own: a floating shelf answers as the east book of its number.
    bool floatingMirrorsEast = false;
    // The front page of each east book in turn (NSNotFound: none); later books have none.
    std::vector<NSUInteger> frontInEast{};
    // East books from this number on start collapsed.
    std::optional<NSUInteger> collapsedFromEastBook{};
    // Pages hidden when the studio starts; any page not listed here is visible.
    std::vector<StudioPageID> hiddenAtStart{};
    // Pages with their rank in the automatic collapse order; any other page ranks 0.
    std::vector<std::pair<StudioPageID, NSUInteger>> collapseOrder{};
};

namespace {

using Table = StudioLayoutTable;

// These tests decide both whether implements reports a method and whether that method answers from
// the table or from StudioDelegate, so the two always agree.
bool HasEast(const Table& t) { return !t.east.empty(); }
bool HasWest(const Table& t) { return !t.west.empty(); }
// A mirroring layout counts as having floating shelves even though its floating list is empty.
bool HasFloating(const Table& t) { return !t.floating.empty() || t.floatingMirrorsEast; }
bool HasFrontPages(const Table& t) { return !t.frontInEast.empty(); }
bool HasCollapsedBooks(const Table& t) { return t.collapsedFromEastBook.has_value(); }
bool HasHiddenPages(const Table& t) { return !t.hiddenAtStart.empty(); }
bool HasCollapseOrder(const Table& t) { return !t.collapseOrder.empty(); }

// The optional methods a layout implements, each with the part of the table that answers it.
struct Answer {
    const char* selector;
    bool (*answered)(const Table&);
};
// Several selectors share one test, so a layout with east books implements both the east count and
// the east population.
constexpr std::array<Answer, 10> kAnswers{{
    {"numberOfBookInEastShelf", HasEast},
    {"numberOfBookInWestShelf", HasWest},
    {"numberOfFloatingShelves", HasFloating},
    {"populateEastForBook:", HasEast},
    {"populateWestForBook:", HasWest},
    {"populateFloating:forBook:", HasFloating},
    {"frontPageInEastForBook:", HasFrontPages},
    {"collapseEastBook:", HasCollapsedBooks},
    {"isVisibleOnStartUp:", HasHiddenPages},
    {"autoCollapseOrderForPageID:", HasCollapseOrder},
}};

// A selector absent from kAnswers is reported as not implemented. For example, StudioExport
// implements frontPageInEastForBook: and populateFloating:forBook: but not populateWestForBook:,
// because its west list is empty.
bool Implements(const Table& table, SEL s)
{
    static const std::array<SEL, kAnswers.size()> selectors = [] {
        std::array<SEL, kAnswers.size()> out;
        for (std::size_t i = 0; i < kAnswers.size(); ++i) out[i] = sel(kAnswers[i].selector);
        return out;
    }();
    for (std::size_t i = 0; i < selectors.size(); ++i)
        if (selectors[i] == s) return kAnswers[i].answered(table);
    return false;
}

// Without an application object of the framework there are no advanced features to offer.
bool AdvancedFeaturesAllowed()
{
    // Asked afresh each time an advanced-only page is reached, so the answer follows the current
    // setting.
    Application* app = Application::shared();
    return app && app->allowAdvancedOstraneFeatures();
}

Ref<NSArray> BookOf(const Table::Books& books, NSUInteger book)
{
    // A book number past the shelf gives nullptr rather than an empty array.
    if (book >= books.size()) return nullptr;
    Ref<NSArray> list = NSArray::array();
    for (const Table::Page& page : books[book])
        if (!page.advancedOnly || AdvancedFeaturesAllowed()) list->addObject(NSNumber::numberWithUnsignedInt(page.id));
    return list;
}

// The drawing, pixel and technical layouts share their floating shelves and collapse order.
const Table::Books kTextFloating = {
    {CharacterPage, ParagraphPage, SymbolsPage, ConstraintsPage, PlanesPage},
    {GlyphBrowserPage},
};

// The vector and technical layouts share these ranks. A page left out ranks 0, as
// autoCollapseOrderForPageID answers.
const std::vector<std::pair<StudioPageID, NSUInteger>> kVectorCollapseOrder = {
    {NavigatorPage, 1}, {HistoryPage, 2}, {EffectsPage, 3}, {StylesPage, 4}, {BrushPage, 5},
    {SwatchesPage, 6}, {LinePage, 7}, {TransformPage, 8}, {LayerPage, 9}, {ColourPage, 10},
    {CharacterPage, 11}, {ParagraphPage, 12}, {SnapshotsPage, 13}, {SymbolsPage, 14},
    {ConstraintsPage, 15}, {AssetsPage, 17}, {TextStylesPage, 18}, {HDRPreviewPage, 19},
    {GlyphBrowserPage, 20}, {PlanesPage, 21}, {AppearancePage, 22},
};

// Pages the technical persona also hides at start; the drawing persona hides Stock, TextStyles and LayerState too.
const std::vector<StudioPageID> kTechnicalHidden = {
    DebugPage, SnapshotsPage, CharacterPage, ParagraphPage, SymbolsPage, ConstraintsPage, AssetsPage,
    TocPage, HDRPreviewPage, GlyphBrowserPage, FindAndReplacePage, PlaceToolSourcesPage, PlanesPage,
};

// Copied from kTechnicalHidden during static initialisation. It is defined after that list in this
// file, which ensures the list is already filled when it is copied.
const std::vector<StudioPageID> kVectorHidden = [] {
    std::vector<StudioPageID> pages = kTechnicalHidden;
    pages.insert(pages.end(), {StockPage, TextStylesPage, LayerStatePage});
    return pages;
}();

}  // namespace

// ---- The answers, once for every layout

bool StudioLayout::implements(SEL s) const
{
    // Each layout supplies only table(); all the shared answers below read from it.
    return Implements(table(), s);
}

NSUInteger StudioLayout::numberOfBookInEastShelf()
{
    return HasEast(table()) ? table().east.size() : StudioDelegate::numberOfBookInEastShelf();
}

NSUInteger StudioLayout::numberOfBookInWestShelf()
{
    return HasWest(table()) ? table().west.size() : StudioDelegate::numberOfBookInWestShelf();
}

NSUInteger StudioLayout::numberOfFloatingShelves()
{
    // When the layout has floating shelves, this answers the length of its own floating list.
    return HasFloating(table()) ? table().floating.size() : StudioDelegate::numberOfFloatingShelves();
}

Ref<NSArray> StudioLayout::populateEastForBook(NSUInteger book)
{
    return HasEast(table()) ? BookOf(table().east, book) : StudioDelegate::populateEastForBook(book);
}

Ref<NSArray> StudioLayout::populateWestForBook(NSUInteger book)
{
    return HasWest(table()) ? BookOf(table().west, book) : StudioDelegate::populateWestForBook(book);
}

// Chosen by the shelf in every layout; the book is ignored.
Ref<NSArray> StudioLayout::populateFloating(NSUInteger shelf, NSUInteger book)
{
    const Table& t = table();
    if (!HasFloating(t)) return StudioDelegate::populateFloating(shelf, book);
    // The shelf number picks the book. In a mirroring layout shelf 1 gives the second east book,
    // for Export {ExportLayerPage, ExportableItemsPage, DebugPage}.
    return BookOf(t.floatingMirrorsEast ? t.east : t.floating, shelf);
}

NSUInteger StudioLayout::frontPageInEastForBook(NSUInteger book)
{
    const Table& t = table();
    if (!HasFrontPages(t)) return StudioDelegate::frontPageInEastForBook(book);
    // For Export, book 0 gives its listed NSNotFound, book 1 gives ExportableItemsPage, and book 2
    // is past the list and gives NSNotFound.
    return book < t.frontInEast.size() ? t.frontInEast[book] : NSUInteger(NSNotFound);
}

bool StudioLayout::collapseEastBook(NSUInteger book)
{
    const Table& t = table();
    // For Develop's 2, books 0 and 1 start expanded, while book 2 and any later book start
    // collapsed.
    return HasCollapsedBooks(t) ? book >= *t.collapsedFromEastBook : StudioDelegate::collapseEastBook(book);
}

bool StudioLayout::isVisibleOnStartUp(NSUInteger page)
{
    const Table& t = table();
    if (!HasHiddenPages(t)) return StudioDelegate::isVisibleOnStartUp(page);
    // A linear search: a page is visible unless it is listed.
    return std::find(t.hiddenAtStart.begin(), t.hiddenAtStart.end(), page) == t.hiddenAtStart.end();
}

NSUInteger StudioLayout::autoCollapseOrderForPageID(NSUInteger page)
{
    const Table& t = table();
    if (!HasCollapseOrder(t)) return StudioDelegate::autoCollapseOrderForPageID(page);
    // The first matching pair wins. For Liquify, LiquifyMaskPage ranks 5 and the unlisted
    // DebugPage ranks 0.
    for (const auto& [listed, order] : t.collapseOrder)
        if (listed == page) return order;
    return 0;
}

// ---- The tables

const StudioLayoutTable& StudioVector::table() const
{
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid; every table() below does the same. With no front pages, collapsed
    // books or mirroring, those answers come from the studio.
    static const StudioLayoutTable kTable{
        .east = {
            {ColourPage, SwatchesPage, LinePage, AppearancePage},
            {LayerPage, LayerStatePage, BrushPage, EffectsPage, StylesPage, TextStylesPage, DebugPage},
            {TransformPage, NavigatorPage, HistoryPage, SnapshotsPage, HDRPreviewPage},
        },
        .west = {{AssetsPage, StockPage}},
        .floating = kTextFloating,
        .hiddenAtStart = kVectorHidden,
        .collapseOrder = kVectorCollapseOrder,
    };
    return kTable;
}

const StudioLayoutTable& StudioTechnical::table() const
{
    static const StudioLayoutTable kTable{
        .east = {
            {ColourPage, SwatchesPage, LinePage, BrushPage, AppearancePage},
            {LayerPage, EffectsPage, StylesPage, TextStylesPage, StockPage, DebugPage},
            {TransformPage, HistoryPage, NavigatorPage, SnapshotsPage, HDRPreviewPage},
        },
        .west = {{AssetsPage}},
        .floating = kTextFloating,
        .hiddenAtStart = kTechnicalHidden,
        .collapseOrder = kVectorCollapseOrder,
    };
    return kTable;
}

const StudioLayoutTable& StudioExport::table() const
{
    // Export has no west or floating lists of its own: its floating shelves mirror its three east
    // books.
    static const StudioLayoutTable kTable{
        .east = {
            {ExportPage},
            {ExportLayerPage, ExportableItemsPage, DebugPage},
            {TransformPage, HistoryPage, NavigatorPage},
        },
        .floatingMirrorsEast = true,
        .frontInEast = {NSUInteger(NSNotFound), ExportableItemsPage},
        .hiddenAtStart = {DebugPage},
    };
    return kTable;
}

const StudioLayoutTable& StudioRaster::table() const
{
    // The raster layout is the only one with floating books of its own and an advanced-only page.
    static const StudioLayoutTable kTable{
        .east = {
            {HistogramPage, WaveformPage, ColourPage, SwatchesPage},
            {AdjustmentPage, XMPPage, LayerPage, LayerStatePage, ChannelsPage, BrushPage, StockPage, EffectsPage,
             StylesPage, DebugPage},
            {NavigatorPage, TransformPage, HistoryPage, SnapshotsPage, InformationPage, HDRPreviewPage, GPUPage},
        },
        .west = {{MacroPage, MacrosPage, {BatchPage, true}, AssetsPage}},
        .floating = {
            {CharacterPage, ParagraphPage, TextStylesPage, CloneBrushSourcesPage, LinksPage},
            {GlyphBrowserPage},
        },
        .frontInEast = {HistogramPage, LayerPage, NavigatorPage},
        .hiddenAtStart = {
            StylesPage, AdjustmentPage, EffectsPage, SwatchesPage, XMPPage, DebugPage, MacroPage, WaveformPage,
            SnapshotsPage, MacrosPage, InformationPage, CharacterPage, ParagraphPage, AssetsPage, TextStylesPage,
            BatchPage, CloneBrushSourcesPage, HDRPreviewPage, GlyphBrowserPage, GPUPage, LinksPage, LayerStatePage,
        },
        .collapseOrder = {
            {ChannelsPage, 1}, {NavigatorPage, 2}, {HistoryPage, 3}, {SnapshotsPage, 4}, {SwatchesPage, 5},
            {StylesPage, 6}, {StockPage, 7}, {XMPPage, 8}, {EffectsPage, 9}, {AdjustmentPage, 10},
            {TransformPage, 11}, {HistogramPage, 13}, {BrushPage, 14}, {ColourPage, 15}, {LayerPage, 16},
            {InformationPage, 18}, {CharacterPage, 19}, {ParagraphPage, 20}, {MacroPage, 21}, {MacrosPage, 22},
            {BatchPage, 23}, {TextStylesPage, 24}, {CloneBrushSourcesPage, 25}, {HDRPreviewPage, 26},
            {GlyphBrowserPage, 27}, {AssetsPage, 28}, {LinksPage, 29}, {GPUPage, 30},
        },
    };
    return kTable;
}

const StudioLayoutTable& StudioDevelop::table() const
{
    // Develop mirrors its east books and collapses the third one. It has no collapse order, so
    // StudioDelegate answers that.
    static const StudioLayoutTable kTable{
        .east = {
            {HistogramPage, WaveformPage, DevelopMapPage, XMPPage, DevelopFocusPage},
            {DevelopBasicPage, DevelopLensPage, DevelopDetailsPage, DevelopTonesPage, DevelopOverlaysPage},
            {NavigatorPage, HistoryPage, DevelopSnapshotsPage, InformationPage, HDRPreviewPage, GPUPage, DebugPage},
        },
        .floatingMirrorsEast = true,
        .collapsedFromEastBook = 2,
        .hiddenAtStart = {DebugPage, GPUPage},
    };
    return kTable;
}

const StudioLayoutTable& StudioLiquify::table() const
{
    // Four east books, so through mirroring shelves 0 to 3 each get a book, and any later shelf
    // gets nullptr.
    static const StudioLayoutTable kTable{
        .east = {
            {LiquifyMeshPage, HistogramPage},
            {LiquifyBrushPage, NavigatorPage, DebugPage},
            {LiquifyMaskPage},
            {HistoryPage, ChannelsPage, GPUPage},
        },
        .floatingMirrorsEast = true,
        .hiddenAtStart = {DebugPage, GPUPage},
        .collapseOrder = {
            {HistogramPage, 1}, {ChannelsPage, 2}, {NavigatorPage, 3}, {HistoryPage, 4},
            {LiquifyMaskPage, 5}, {LiquifyBrushPage, 6}, {LiquifyMeshPage, 7}, {GPUPage, 8},
        },
    };
    return kTable;
}
