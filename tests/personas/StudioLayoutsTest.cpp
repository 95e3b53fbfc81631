// Tests of the six studio layouts: every answer against a table of pages written out by number.
#include "personas/StudioLayouts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/appkit/NSNumber.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"

namespace {

using Pages = std::vector<std::uint64_t>;
// The answer expected from frontPageInEastForBook when a book has no front page. It is also used
// as a page number far past every table, which isVisibleOnStartUp must still report as visible.
constexpr NSUInteger kNotFound = NSUInteger(INT64_MAX);

// Builds a fresh layout from its class name. The names match kLayouts, and any other name returns
// nullptr.
Ref<NSObject> MakeLayout(const std::string& name)
{
    if (name == "StudioVector") return New<StudioVector>();
    if (name == "StudioTechnical") return New<StudioTechnical>();
    if (name == "StudioExport") return New<StudioExport>();
    if (name == "StudioRaster") return New<StudioRaster>();
    if (name == "StudioDevelop") return New<StudioDevelop>();
    if (name == "StudioLiquify") return New<StudioLiquify>();
    return nullptr;
}

// The dynamic_cast to a reference throws std::bad_cast if the layout is not a StudioDelegate, so
// such a layout fails the test with an exception rather than a null dereference.
StudioDelegate& Delegate(const Ref<NSObject>& layout) { return dynamic_cast<StudioDelegate&>(*layout); }

// "nil", or the page numbers separated by spaces; an element that is not an NSNumber shows as "?".
std::string Read(const Ref<NSArray>& list)
{
    // A nil list reads "nil" while an empty list reads "", so a test can tell a missing book from
    // an empty one.
    if (!list) return "nil";
    std::string text;
    for (NSUInteger i = 0; i < list->count(); ++i) {
        auto* number = list->objectAtIndex<NSNumber>(i);
        // The separator goes only before elements after the first, so the text has no trailing
        // space and matches Show exactly.
        if (!text.empty()) text += ' ';
        text += number ? std::to_string(number->unsignedIntegerValue()) : "?";
    }
    return text;
}

// Formats an expected row the same way Read formats an answer, so the two compare as strings. For
// example, {24} gives "24", and an empty row gives "".
std::string Show(const Pages& pages)
{
    std::string text;
    for (std::uint64_t page : pages) text += (text.empty() ? "" : " ") + std::to_string(page);
    return text;
}

// The page numbers of a list (none for nil).
Pages Numbers(const Ref<NSArray>& list)
{
    Pages pages;
    // Checking list in the loop condition makes a nil list give an empty Pages without calling
    // count.
    for (NSUInteger i = 0; list && i < list->count(); ++i) {
        auto* number = list->objectAtIndex<NSNumber>(i);
        // 9999 is in no table, so an element that is not a number makes the multiset comparison in
        // LayoutsNeverListAPageTwice fail.
        pages.push_back(number ? number->unsignedIntegerValue() : 9999);
    }
    return pages;
}

// This order is the column order of the presence strings. For example, "yy--y-" means
// StudioVector, StudioTechnical and StudioRaster respond, and StudioExport, StudioDevelop and
// StudioLiquify do not.
const std::vector<std::string> kLayouts = {"StudioVector", "StudioTechnical", "StudioExport",
                                           "StudioDevelop", "StudioRaster", "StudioLiquify"};

// Application answers from settings; the raster west book reads it.
class StudioLayouts : public ::testing::Test {
protected:
    // Each test gets a new Application installed as the shared application, with the flag set to
    // true, whatever an earlier test left behind.
    void SetUp() override
    {
        app = New<Application>();
        // The raster west book reaches the settings through the shared application, so it must be
        // installed before any layout is asked.
        appkit::testing::SetSharedApplication(app.get());
        uiframework::testing::CurrentApplicationSettings().allowAdvancedOstraneFeatures = true;
    }
    void TearDown() override
    {
        // Restores the flag to the state SetUp leaves, because the raster test switches it off
        // part way through.
        uiframework::testing::CurrentApplicationSettings().allowAdvancedOstraneFeatures = true;
        // The shared application is only a raw pointer to app, so it is cleared before the fixture
        // releases app.
        appkit::testing::SetSharedApplication(nullptr);
    }
    // Owns the Application whose raw pointer SetUp installs as the shared application.
    Ref<Application> app;
};

TEST_F(StudioLayouts, PresenceTableThroughRespondsToSelector)
{
    // Method, then "y"/"-" per layout in the order of kLayouts (mirror counts as present).
    const std::vector<std::pair<std::string, std::string>> table = {
        {"numberOfBookInEastShelf", "yyyyyy"},
        {"numberOfBookInWestShelf", "yy--y-"},
        {"numberOfFloatingShelves", "yyyyyy"},
        {"populateEastForBook:", "yyyyyy"},
        {"populateWestForBook:", "yy--y-"},
        {"populateFloating:forBook:", "yyyyyy"},
        {"frontPageInEastForBook:", "--y-y-"},
        {"collapseEastBook:", "---y--"},
        {"isVisibleOnStartUp:", "yyyyyy"},
        {"autoCollapseOrderForPageID:", "yy--yy"},
        {"initialisePersona", "------"},
        {"numberOfBookInFloatingShelf:", "------"},
        {"frontPageInWestForBook:", "------"},
        {"frontPageInFloatingPanel:forBook:", "------"},
        {"collapseWestBook:", "------"},
        {"collapseFloatingPanel:forBook:", "------"},
        {"showPageTitlesForBookInWestShelf:", "------"},
        {"isWestShelfDockable", "------"},
    };
    // The index i selects both the layout and that layout's character in each presence string.
    for (std::size_t i = 0; i < kLayouts.size(); ++i) {
        Ref<NSObject> layout = MakeLayout(kLayouts[i]);
        for (const auto& [method, presence] : table)
            EXPECT_EQ(layout->respondsToSelector(sel(method)), presence[i] == 'y') << kLayouts[i] << " " << method;
    }
}

TEST_F(StudioLayouts, ShelfCounts)
{
    // The expected east, west and floating counts for one layout.
    struct Row { std::string layout; NSUInteger east, west, floating; };
    // West 0 where the layout leaves it to the studio's default (which answers 0).
    const std::vector<Row> rows = {
        {"StudioVector", 3, 1, 2}, {"StudioTechnical", 3, 1, 2}, {"StudioExport", 3, 0, 0},
        {"StudioDevelop", 3, 0, 0}, {"StudioRaster", 3, 1, 2}, {"StudioLiquify", 4, 0, 0},
    };
    for (const Row& row : rows) {
        Ref<NSObject> layout = MakeLayout(row.layout);
        EXPECT_EQ(Delegate(layout).numberOfBookInEastShelf(), row.east) << row.layout;
        EXPECT_EQ(Delegate(layout).numberOfBookInWestShelf(), row.west) << row.layout;
        EXPECT_EQ(Delegate(layout).numberOfFloatingShelves(), row.floating) << row.layout;
    }
}

// East books by layout; the list ends where the layout's books end (the next one is nil).
const std::map<std::string, std::vector<Pages>> kEast = {
    {"StudioVector", {{0, 12, 1, 64}, {5, 75, 4, 10, 7, 46, 23}, {9, 3, 6, 29, 54}}},
    {"StudioTechnical", {{0, 12, 1, 4, 64}, {5, 10, 7, 46, 33, 23}, {9, 6, 3, 29, 54}}},
    {"StudioExport", {{24}, {26, 25, 23}, {9, 6, 3}}},
    {"StudioDevelop", {{2, 28, 31, 22, 32}, {16, 18, 19, 20, 17}, {3, 6, 21, 34, 54, 62, 23}}},
    {"StudioRaster", {{2, 28, 0, 12}, {8, 22, 5, 75, 11, 4, 33, 10, 7, 23}, {3, 9, 6, 29, 34, 54, 62}}},
    {"StudioLiquify", {{14, 2}, {13, 3, 23}, {15}, {6, 11, 62}}},
};

// Only three layouts have a west book, and each has exactly one. Book 1 must therefore answer nil.
const std::map<std::string, std::vector<Pages>> kWest = {
    {"StudioVector", {{45, 33}}},
    {"StudioTechnical", {{45}}},
    {"StudioRaster", {{27, 30, 52, 45}}},
};

// StudioVector and StudioTechnical share these two floating shelves. StudioRaster differs in the
// first shelf.
const std::vector<Pages> kTextFloating = {{36, 37, 41, 43, 63}, {56}};
const std::map<std::string, std::vector<Pages>> kFloating = {
    {"StudioVector", kTextFloating},
    {"StudioTechnical", kTextFloating},
    {"StudioRaster", {{36, 37, 46, 53, 73}, {56}}},
    // No floating shelves: the east book of the shelf's number.
    {"StudioExport", kEast.at("StudioExport")},
    {"StudioDevelop", kEast.at("StudioDevelop")},
    {"StudioLiquify", kEast.at("StudioLiquify")},
};

TEST_F(StudioLayouts, PageListsByBookAndNilBeyond)
{
    for (const std::string& name : kLayouts) {
        Ref<NSObject> layout = MakeLayout(name);
        StudioDelegate& d = Delegate(layout);
        const auto& east = kEast.at(name);
        // The loop runs one past the last book, so the first book beyond the table must be nil.
        // For StudioLiquify, books 0 to 3 are lists and book 4 is nil.
        for (NSUInteger book = 0; book <= east.size(); ++book) {
            const std::string expected = book < east.size() ? Show(east[book]) : "nil";
            EXPECT_EQ(Read(d.populateEastForBook(book)), expected) << name << " east " << book;
        }
        // A far larger book number must also be nil.
        EXPECT_EQ(Read(d.populateEastForBook(1000)), "nil") << name;
        if (kWest.count(name)) {
            EXPECT_EQ(Read(d.populateWestForBook(0)), Show(kWest.at(name)[0])) << name;
            EXPECT_EQ(Read(d.populateWestForBook(1)), "nil") << name;
        }
        const auto& floating = kFloating.at(name);
        // For StudioExport the shelves are its three east books, so shelf 1 reads "26 25 23" and
        // shelf 3 is nil.
        for (NSUInteger shelf = 0; shelf <= floating.size(); ++shelf) {
            const std::string expected = shelf < floating.size() ? Show(floating[shelf]) : "nil";
            // The book argument never matters.
            for (NSUInteger book : {NSUInteger(0), NSUInteger(1), NSUInteger(7)})
                EXPECT_EQ(Read(d.populateFloating(shelf, book)), expected) << name << " floating " << shelf;
        }
    }
}

TEST_F(StudioLayouts, LayoutsNeverListAPageTwice)
{
    for (const std::string& name : kLayouts) {
        // A multiset keeps duplicates, so a page listed in two books gives a count of 2.
        std::multiset<std::uint64_t> seen;
        for (const Pages& book : kEast.at(name)) seen.insert(book.begin(), book.end());
        if (kWest.count(name))
            for (const Pages& book : kWest.at(name)) seen.insert(book.begin(), book.end());
        // Only these three layouts have real floating shelves. For the others, the floating table
        // repeats the east books and would double every page.
        if (name == "StudioVector" || name == "StudioTechnical" || name == "StudioRaster")
            for (const Pages& book : kFloating.at(name)) seen.insert(book.begin(), book.end());
        for (std::uint64_t page : seen) EXPECT_EQ(seen.count(page), 1u) << name << " page " << page;
        // And the layout answers the same lists as the table.
        Ref<NSObject> layout = MakeLayout(name);
        std::multiset<std::uint64_t> answered;
        // The bounds come from the layout's own counts. A count that disagrees with its lists
        // shows up as a mismatch at the final comparison.
        for (NSUInteger book = 0; book < Delegate(layout).numberOfBookInEastShelf(); ++book)
            for (std::uint64_t page : Numbers(Delegate(layout).populateEastForBook(book))) answered.insert(page);
        for (NSUInteger book = 0; book < Delegate(layout).numberOfBookInWestShelf(); ++book)
            for (std::uint64_t page : Numbers(Delegate(layout).populateWestForBook(book))) answered.insert(page);
        // Book 0 is enough, because the previous test shows the book argument is ignored.
        for (NSUInteger shelf = 0; shelf < Delegate(layout).numberOfFloatingShelves(); ++shelf)
            for (std::uint64_t page : Numbers(Delegate(layout).populateFloating(shelf, 0))) answered.insert(page);
        EXPECT_EQ(answered, seen) << name;
    }
}

TEST_F(StudioLayouts, RasterWestBookAsksTheApplicationAtEveryCall)
{
    Ref<NSObject> layout = MakeLayout("StudioRaster");
    auto& settings = uiframework::testing::CurrentApplicationSettings();
    // With the flag off, page 52 drops out of the raster west book.
    settings.allowAdvancedOstraneFeatures = false;
    EXPECT_EQ(Read(Delegate(layout).populateWestForBook(0)), "27 30 45");
    settings.allowAdvancedOstraneFeatures = true;
    EXPECT_EQ(Read(Delegate(layout).populateWestForBook(0)), "27 30 52 45");
    // Switching back to false shows the answer is not kept from the previous call.
    settings.allowAdvancedOstraneFeatures = false;
    EXPECT_EQ(Read(Delegate(layout).populateWestForBook(0)), "27 30 45");
    // No application object of the framework: no advanced features, and no crash.
    appkit::testing::SetSharedApplication(nullptr);
    // The flag is true, yet 52 stays out, so the layout reaches the flag only through the shared
    // application.
    settings.allowAdvancedOstraneFeatures = true;
    EXPECT_EQ(Read(Delegate(layout).populateWestForBook(0)), "27 30 45");
}

TEST_F(StudioLayouts, FrontPagesAndCollapsedBooks)
{
    Ref<NSObject> exportLayout = MakeLayout("StudioExport");
    Ref<NSObject> raster = MakeLayout("StudioRaster");
    Ref<NSObject> develop = MakeLayout("StudioDevelop");
    // Each entry holds a layout, a book and the expected front page. Every found page belongs to
    // its book: 25 is in StudioExport's book 1, and 2, 5 and 3 are in StudioRaster's books 0, 1
    // and 2.
    const std::vector<std::tuple<StudioDelegate*, NSUInteger, NSUInteger>> front = {
        {&Delegate(exportLayout), 0, kNotFound}, {&Delegate(exportLayout), 1, 25},
        {&Delegate(exportLayout), 2, kNotFound}, {&Delegate(exportLayout), 9, kNotFound},
        {&Delegate(raster), 0, 2}, {&Delegate(raster), 1, 5}, {&Delegate(raster), 2, 3},
        {&Delegate(raster), 3, kNotFound},
    };
    // The failure message names only the book, not the layout.
    for (const auto& [layout, book, page] : front) EXPECT_EQ(layout->frontPageInEastForBook(book), page) << book;
    // StudioDevelop keeps books 0 and 1 open and collapses book 2. Book 3 and 1000 lie past its
    // three east books and still answer true.
    const std::vector<std::pair<NSUInteger, bool>> collapse = {{0, false}, {1, false}, {2, true}, {3, true}, {1000, true}};
    for (const auto& [book, collapsed] : collapse) EXPECT_EQ(Delegate(develop).collapseEastBook(book), collapsed) << book;
}

TEST_F(StudioLayouts, HiddenAtStartAcrossEveryPageNumber)
{
    const std::set<NSUInteger> vectorHidden = {23, 29, 33, 36, 37, 41, 43, 45, 46, 47, 54, 56, 57, 59, 63, 75};
    const std::map<std::string, std::set<NSUInteger>> hidden = {
        {"StudioVector", vectorHidden},
        {"StudioTechnical", {23, 29, 36, 37, 41, 43, 45, 47, 54, 56, 57, 59, 63}},
        {"StudioExport", {23}},
        {"StudioDevelop", {23, 62}},
        {"StudioRaster", {7, 8, 10, 12, 22, 23, 27, 28, 29, 30, 34, 36, 37, 45, 46, 52, 53, 54, 56, 62, 73, 75}},
        {"StudioLiquify", {23, 62}},
    };
    for (const auto& [name, set] : hidden) {
        Ref<NSObject> layout = MakeLayout(name);
        // Pages 0 to 100 cover every page in the tables, the largest being 75. Any page not in the
        // set must be visible.
        for (NSUInteger page = 0; page <= 100; ++page)
            EXPECT_EQ(Delegate(layout).isVisibleOnStartUp(page), !set.count(page)) << name << " page " << page;
        // kNotFound lies outside every set, so every layout must report it as visible.
        EXPECT_TRUE(Delegate(layout).isVisibleOnStartUp(kNotFound)) << name;
    }
}

TEST_F(StudioLayouts, AutoCollapseOrderAcrossEveryPageNumber)
{
    // StudioVector and StudioTechnical share this order. Orders need not be contiguous: 16 is
    // skipped here.
    const std::map<NSUInteger, NSUInteger> vectorOrder = {
        {3, 1}, {6, 2}, {10, 3}, {7, 4}, {4, 5}, {12, 6}, {1, 7}, {9, 8}, {5, 9}, {0, 10}, {36, 11},
        {37, 12}, {29, 13}, {41, 14}, {43, 15}, {45, 17}, {46, 18}, {54, 19}, {56, 20}, {63, 21}, {64, 22},
    };
    // StudioExport and StudioDevelop are absent because they do not respond to
    // autoCollapseOrderForPageID:.
    const std::map<std::string, std::map<NSUInteger, NSUInteger>> orders = {
        {"StudioVector", vectorOrder},
        {"StudioTechnical", vectorOrder},
        {"StudioRaster", {{11, 1}, {3, 2}, {6, 3}, {29, 4}, {12, 5}, {7, 6}, {33, 7}, {22, 8}, {10, 9}, {8, 10},
                          {9, 11}, {2, 13}, {4, 14}, {0, 15}, {5, 16}, {34, 18}, {36, 19}, {37, 20}, {27, 21},
                          {30, 22}, {52, 23}, {46, 24}, {53, 25}, {54, 26}, {56, 27}, {45, 28}, {73, 29}, {62, 30}}},
        {"StudioLiquify", {{2, 1}, {11, 2}, {3, 3}, {6, 4}, {15, 5}, {13, 6}, {14, 7}, {62, 8}}},
    };
    for (const auto& [name, order] : orders) {
        Ref<NSObject> layout = MakeLayout(name);
        for (NSUInteger page = 0; page <= 100; ++page) {
            auto found = order.find(page);
            // A page missing from the map must answer 0.
            EXPECT_EQ(Delegate(layout).autoCollapseOrderForPageID(page), found == order.end() ? 0u : found->second)
                << name << " page " << page;
        }
    }
}

}  // namespace
