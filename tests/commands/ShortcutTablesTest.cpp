// The seven persona shortcut tables as data, and the raster, develop and liquify tables' own actions and mode keys.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "commands/PersonaShortcutTables.h"
#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSNumber.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/KeyEquivalentData.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/NSMakeString.h"
#include "tests/commands/ModifierMasks.h"
#include "tests/support/ResourcesFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StartedApplication.h"

namespace {

using namespace TestKeys;
// Category UIDs compared against each entry's categoryUID(): kStud is what the studio panel
// toggles carry, kBlen what every entry of the blend-mode block carries.
constexpr std::uint32_t kStud = 0x73747564, kBlen = 0x626C656E;
// Key string of the Zoom In view row; key().str() is compared byte for byte, so the entry's key
// must hold exactly these three UTF-8 bytes.
const char* const kF15 = "\xEF\x9C\x92";  // U+F712
const char* const kF16 = "\xEF\x9C\x93";  // U+F713
// Context for most localised titles; only the raster table's Edit Selection row and the liquify
// mask rows pass their own context to Localised.
const char* const kAccel = "Accelerator key";

// The shared command objects; an expected row's target is checked against these by pointer
// identity, so every call must return the same instance the tables registered.
StudioCommands* Studio() { return CommandControllerManager::GetInstance()->studioCommands(); }
NSObject* View() { return CommandControllerManager::GetInstance()->viewCommands(); }

// Sets the document engine's tool-231 setting for the scope.
class ScopedTool231 {
public:
    // Saves the engine's current setting before overwriting it, so the destructor can put back
    // whatever was in effect, even a value other than 0 or 1.
    explicit ScopedTool231(bool on) : m_old(PersonaController::GetInstance()->supportsTool231Shortcut)
    {
        // Tables read this setting while they are built, so it must be set before New<...>() of
        // the table whose "t" group should or should not contain tool 231.
        PersonaController::GetInstance()->supportsTool231Shortcut = on ? 1 : 0;
    }
    // Restoring in the destructor makes nested scopes unwind in reverse order: a test's
    // ScopedTool231(true) restores the fixture's false, and the fixture then restores the original
    // value.
    ~ScopedTool231() { PersonaController::GetInstance()->supportsTool231Shortcut = m_old; }

private:
    std::uint8_t m_old;
};

// ---------------------------------------------------------------------------
// Expected entries.

enum class Target { None, ViewCommands, StudioCommands, Table };

// One expected KeyEquivalentData, field for field, as ExpectEntry compares it.
struct Row {
    // An empty string marks a keyless entry, as every panel toggle made through studio() has.
    std::string key;
    NSUInteger mask = 0;
    // kNoTool marks rows that are actions rather than tool shortcuts; tool rows leave action as
    // SEL() and target as None.
    NSUInteger tool = kNoTool;
    SEL action;
    // Resolved to a live object only at comparison time by TargetObject, because the Table target
    // means the table under test itself.
    Target target = Target::None;
    // For action rows this is the translated form returned by Localised, such as "Layers
    // {Accelerator key}"; for tool rows it is the tool's description, which is not localised.
    std::string title;
    // Zero for everything except studio panel toggles made through studio(), page() or panel()
    // with kStud; the export panels deliberately stay at zero.
    std::uint32_t category = 0;
};

// Every (text, context) pair a table localises; the test string table
// translates each one, so a title shows which context it was looked up in.
std::set<std::pair<std::string, std::string>>& LocalisedPairs()
{
    // Function-local static, so pairs accumulate over the whole process and are never cleared;
    // emplace on a set ignores a pair already recorded.
    static std::set<std::pair<std::string, std::string>> pairs;
    return pairs;
}

// Builds the title expected after translation and records the pair so TranslatedBundle can write a
// string for it. Example: ("Stroke", "Accelerator key") is recorded and returns "Stroke
// {Accelerator key}".
std::string Localised(const std::string& text, const std::string& context)
{
    LocalisedPairs().emplace(text, context);
    return text + " {" + context + "}";
}

// Builder whose calls append rows in call order; order matters because ExpectTable compares the
// table's entries index by index.
class Rows {
public:
    // One row per ID, all on the same key and in the listed order; tools("m", {7, 8, 9}) adds
    // three rows on "m". Titles come from GetToolIDDescription and record no localised pair.
    Rows& tools(const char* key, std::initializer_list<NSUInteger> ids)
    {
        for (NSUInteger id : ids)
            rows.push_back({key, 0, id, SEL(), Target::None, NSMakeString(GetToolIDDescription(ToolID(id))).str(), 0});
        return *this;
    }
    // A row of the common view-command block, by its selector.
    Rows& view(const char* selector)
    {
        struct Block {
            const char* key;
            NSUInteger mask;
            const char* title;
        };
        // Key, mask and untranslated title of each common view command; a table's view rows differ
        // only in which of these they include and in what order.
        static const std::map<std::string, Block> block{
            {"toggleFillContext", {"x", 0, "Toggle Fill Context"}},
            {"swapLineAndFill", {"x", kShift, "Swap Line and Fill"}},
            {"setFillNone", {"/", 0, "Set Fill None"}},
            {"toggleSnapping", {";", 0, "Toggle Snapping"}},
            {"cycleSnappingPlanes", {"'", 0, "Cycle Snapping Planes"}},
            {"setFillContextToBlackAndWhite", {"d", 0, "Set Fill to Black and White"}},
            {"SetFillTo50Grey", {"", 0, "Set Fill to 50% Grey"}},
            {"zoomInDefault:", {kF15, 0, "Zoom In"}},
            {"zoomOutDefault:", {kF16, 0, "Zoom Out"}},
            {"switchToNextView", {"`", kCommand, "Switch to Next View"}},
            {"switchToPreviousView", {"`", kShift | kCommand, "Switch to Previous View"}},
        };
        // map::at throws std::out_of_range for a selector not in the block, so a misspelt selector
        // fails loudly instead of adding an empty row.
        const Block& b = block.at(selector);
        // View rows always target the view-command object, use category 0 and localise their title
        // under kAccel.
        rows.push_back({b.key, b.mask, kNoTool, sel(selector), Target::ViewCommands, Localised(b.title, kAccel), 0});
        return *this;
    }
    Rows& views(std::initializer_list<const char*> selectors)
    {
        for (const char* s : selectors) view(s);
        return *this;
    }
    // A keyless panel toggle of category 'stud'.
    Rows& studio(const char* selector, const char* title) { return panel(selector, title, "", 0, kStud); }
    // General studio-command row; unlike studio() it lets the caller give a key, a mask and a
    // category, which the raster Character row and the export panels need.
    Rows& panel(const char* selector, const char* title, const char* key, NSUInteger mask, std::uint32_t category)
    {
        rows.push_back({key, mask, kNoTool, sel(selector), Target::StudioCommands, Localised(title, kAccel), category});
        return *this;
    }
    // The toggle the studio command object names for a page.
    Rows& page(NSUInteger pageID, const char* title)
    {
        // The selector is asked from the studio command object at build time, so these rows expect
        // whatever that object names for the page ID rather than a fixed selector.
        rows.push_back({"", 0, kNoTool, Studio()->toggleSelectorViaPageID(pageID), Target::StudioCommands,
                        Localised(title, kAccel), kStud});
        return *this;
    }
    // An action of the table object itself.
    Rows& own(const char* key, NSUInteger mask, const char* selector, const char* title, const char* context)
    {
        // Rows whose target is the table object itself; the context is given per row because
        // several of these titles are looked up under a context other than kAccel.
        rows.push_back({key, mask, kNoTool, sel(selector), Target::Table, Localised(title, context), 0});
        return *this;
    }

    std::vector<Row> rows;
};

// Order of the view rows in the drawing and technical tables; the pixel and raster tables use
// other orders, so each builder lists its own.
const char* const kDrawingViewOrder[] = {"toggleFillContext", "swapLineAndFill", "setFillNone", "toggleSnapping",
                                         "cycleSnappingPlanes", "zoomInDefault:", "zoomOutDefault:",
                                         "setFillContextToBlackAndWhite", "SetFillTo50Grey", "switchToNextView",
                                         "switchToPreviousView"};

// The twenty panel toggles shared by the drawing, pixel and technical tables.
void SharedPanelToggles(Rows& r, bool characterOnCommandT, const char* constraintTitle)
{
    // Twenty rows: these three, Character, and sixteen more below. Only the Constraint title and
    // Character's key differ between the drawing, pixel and technical tables.
    r.studio("toggle32BitPreviewPage", "32-bit Preview").studio("toggleAssetPage", "Assets").studio("toggleBrushPage", "Brushes");
    // With the flag, Character is reachable as Command-T and still carries kStud; without it
    // Character is keyless, which is the technical table's case.
    if (characterOnCommandT) r.panel("toggleCharacterPage", "Character", "t", kCommand, kStud);
    else r.studio("toggleCharacterPage", "Character");
    r.studio("toggleColourPage", "Colour")
        .studio("toggleConstraintPage", constraintTitle)
        .studio("toggleEffectsPage", "Effects")
        .studio("toggleGlyphBrowserPage", "Glyph Browser")
        .studio("toggleHistoryPage", "History")
        .studio("togglePlanesPage", "Isometric")
        .studio("toggleLayerPage", "Layers")
        .studio("toggleNavigatorPage", "Navigator")
        .studio("toggleParagraphPage", "Paragraph")
        .studio("toggleSnapshotsPage", "Snapshots")
        .studio("toggleLinePage", "Stroke")
        .studio("toggleStylesPage", "Styles")
        .studio("toggleSwatchesPage", "Swatches")
        .studio("toggleSymbolPage", "Symbol")
        .studio("toggleTextStylesPage", "Text Styles")
        .studio("toggleTransformPage", "Transform");
}

// The technical table puts four tools on "e" first and drops the "k", "s" and "r" tools; both
// variants then share the remaining keys.
void DrawingAndTechnicalTools(Rows& r, bool technical, bool tool231)
{
    if (technical) r.tools("e", {242, 243, 244, 245});
    r.tools("v", {1}).tools("a", {3}).tools("f", {236}).tools("c", {148}).tools("o", {125}).tools("z", {140});
    r.tools("h", {0}).tools("p", {31}).tools("n", {30}).tools("g", {33}).tools("b", {141}).tools("y", {35}).tools("i", {146});
    if (!technical) r.tools("k", {255}).tools("s", {256}).tools("r", {260});
    r.tools("m", {7, 8, 9}).tools("t", {122, 123});
    // Tool 231 is appended after 122 and 123, so with the setting on the "t" group reads {122,
    // 123, 231}.
    if (tool231) r.tools("t", {231});
}

// Drawing table order: tools, the eleven view rows, the twenty panel toggles, then four page
// toggles picked by page ID.
std::vector<Row> DrawingRows(bool tool231)
{
    Rows r;
    DrawingAndTechnicalTools(r, false, tool231);
    for (const char* s : kDrawingViewOrder) r.view(s);
    SharedPanelToggles(r, true, "Constraints");
    r.page(64, "Appearance").page(10, "Quick FX").page(33, "Stock").page(75, "States");
    return r.rows;
}

// There is no tool-231 parameter: the pixel table has nothing on "t", which
// Tool231JoinsTOnlyInTablesBuiltWhileTheSettingIsOn checks.
std::vector<Row> PixelRows()
{
    Rows r;
    r.tools("m", {127, 128, 129, 130}).tools("v", {1}).tools("z", {140}).tools("h", {0}).tools("y", {41}).tools("b", {36});
    r.tools("l", {131}).tools("w", {134, 51}).tools("e", {42}).tools("g", {132}).tools("o", {44, 45}).tools("i", {146});
    // The pixel table splits its view rows around the panel toggles: seven before, and zoom and
    // view switching after.
    r.views({"toggleFillContext", "swapLineAndFill", "setFillNone", "toggleSnapping", "cycleSnappingPlanes",
             "setFillContextToBlackAndWhite", "SetFillTo50Grey"});
    SharedPanelToggles(r, true, "Constraint");
    r.views({"zoomInDefault:", "zoomOutDefault:", "switchToNextView", "switchToPreviousView"});
    return r.rows;
}

// Same tools and view rows as the drawing table, but Character is keyless and there are no page
// toggles.
std::vector<Row> TechnicalRows(bool tool231)
{
    Rows r;
    DrawingAndTechnicalTools(r, true, tool231);
    for (const char* s : kDrawingViewOrder) r.view(s);
    SharedPanelToggles(r, false, "Constraint");
    return r.rows;
}

// Export panels use panel() with category 0, so they are told from view rows only by their studio
// target; the test on shared keys counts six of them.
std::vector<Row> ExportRows()
{
    Rows r;
    r.tools("s", {144}).tools("l", {143}).tools("h", {198}).tools("z", {199});
    for (auto [selector, title] : {std::pair{"toggleExportPage", "Export Options"}, std::pair{"toggleExportLayerPage", "Layers"},
                                   std::pair{"toggleExportableItemsPage", "Slices"}, std::pair{"toggleHistoryPage", "History"},
                                   std::pair{"toggleNavigatorPage", "Navigator"}, std::pair{"toggleTransformPage", "Transform"}})
        r.panel(selector, title, "", 0, 0);
    r.views({"zoomInDefault:", "zoomOutDefault:", "switchToNextView", "switchToPreviousView"});
    return r.rows;
}

// Tool order within a group is compared too: "m" here is 127, 128, 130, 129, unlike the pixel
// table's 127 to 130.
std::vector<Row> RasterRows(bool tool231, bool gpu)
{
    Rows r;
    r.tools("v", {1}).tools("z", {140}).tools("h", {0}).tools("i", {146}).tools("k", {39}).tools("l", {131});
    r.tools("m", {127, 128, 130, 129}).tools("w", {134, 51}).tools("c", {2}).tools("p", {31, 3});
    r.tools("j", {114, 113, 112, 83, 115}).tools("b", {36}).tools("y", {41}).tools("r", {38}).tools("s", {48});
    r.tools("e", {42, 43, 133}).tools("o", {44, 45, 46}).tools("g", {33, 132}).tools("t", {122, 123});
    if (tool231) r.tools("t", {231});
    r.tools("u", {7, 8, 9});
    // The only row whose title is looked up under its own text as context instead of kAccel.
    r.own("q", 0, "doEditSelectionAsLayer", "Toggle Edit Selection As Layer", "Toggle Edit Selection As Layer");
    r.own("f", 0, "toggleFrequencySep", "Toggle Frequency Layer", kAccel);
    r.views({"toggleFillContext", "swapLineAndFill", "setFillNone", "toggleSnapping", "cycleSnappingPlanes",
             "setFillContextToBlackAndWhite", "SetFillTo50Grey", "zoomInDefault:", "zoomOutDefault:"});
    r.studio("toggle32BitPreviewPage", "32-bit Preview").studio("toggleAdjustmentPage", "Adjustment");
    r.studio("toggleBatchPage", "Batch").studio("toggleBrushPage", "Brushes").studio("toggleChannelsPage", "Channels");
    // Command-T opens Character here too, but with category 0 instead of the drawing table's
    // kStud.
    r.panel("toggleCharacterPage", "Character", "t", kCommand, 0);
    r.studio("toggleColourPage", "Colour").studio("toggleEffectsPage", "Effects").studio("toggleXMPPage", "Metadata");
    r.studio("toggleGlyphBrowserPage", "Glyph Browser").studio("toggleHistogramPage", "Histogram");
    r.studio("toggleHistoryPage", "History").studio("toggleInformationPage", "Information");
    // The GPU panel sits between Information and Layers, so enabling it shifts every later index
    // by one.
    if (gpu) r.studio("toggleGPUPage", "GPU");
    r.studio("toggleLayerPage", "Layers").studio("toggleMacrosPage", "Library").studio("toggleMacroPage", "Macro");
    r.studio("toggleNavigatorPage", "Navigator").studio("toggleParagraphPage", "Paragraph");
    r.studio("toggleWaveformPage", "Scope").studio("toggleSnapshotsPage", "Snapshots");
    r.studio("toggleCloneBrushSourcesPage", "Sources").studio("toggleStockPage", "Stock");
    r.studio("toggleStylesPage", "Styles").studio("toggleSwatchesPage", "Swatches");
    r.studio("toggleTextStylesPage", "Text Styles").studio("toggleTransformPage", "Transform");
    r.studio("toggleAssetPage", "Assets");
    // Page toggles follow the panel toggles, and the view-switching rows come last.
    r.page(73, "Links").page(10, "Quick FX").page(75, "States");
    r.views({"switchToNextView", "switchToPreviousView"});
    return r.rows;
}

// Develop tools have no groups: one tool per key, nine in all, with the "," action between the
// view rows.
std::vector<Row> DevelopRows(bool gpu)
{
    Rows r;
    r.tools("r", {105}).tools("l", {106}).tools("b", {107}).tools("e", {108}).tools("g", {109}).tools("c", {111});
    r.tools("w", {159}).tools("z", {104}).tools("h", {103});
    r.views({"zoomInDefault:", "zoomOutDefault:", "toggleSnapping"});
    // Same action and title as in the liquify table; each table is its own target, so ExpectEntry
    // checks each against its own object.
    r.own(",", 0, "cycleSplitViewMode", "Cycle View Mode", kAccel);
    r.views({"switchToNextView", "switchToPreviousView"});
    r.studio("toggleDevelopBasicPage", "Develop Basic").studio("toggleDevelopDetailsPage", "Develop Details");
    r.studio("toggleXMPPage", "Metadata").studio("toggleDevelopFocusPage", "Develop Focus");
    r.studio("toggleHistogramPage", "Histogram").studio("toggleHistoryPage", "History");
    r.studio("toggleInformationPage", "Information");
    if (gpu) r.studio("toggleGPUPage", "GPU");
    r.studio("toggleDevelopLensPage", "Develop Lens").studio("toggleDevelopMapPage", "Develop Location");
    r.studio("toggleNavigatorPage", "Navigator").studio("toggleDevelopOverlaysPage", "Develop Overlay");
    r.studio("toggleWaveformPage", "Scope").studio("toggleDevelopSnapshotsPage", "Develop Snapshot");
    r.studio("toggleDevelopTonesPage", "Develop Tones");
    return r.rows;
}

// Liquify order: twelve tools, the "," action, six keyless panels, four view rows, then three
// Command-key mask actions.
std::vector<Row> LiquifyRows()
{
    Rows r;
    r.tools("p", {93}).tools("l", {94}).tools("t", {95}).tools("c", {98}).tools("r", {99}).tools("u", {96});
    r.tools("n", {200}).tools("b", {97}).tools("f", {100}).tools("w", {101}).tools("z", {155}).tools("h", {154});
    r.own(",", 0, "cycleSplitViewMode", "Cycle View Mode", kAccel);
    r.studio("toggleLiquifyBrushPage", "Liquify Brush").studio("toggleChannelsPage", "Channels");
    r.studio("toggleHistogramPage", "Histogram").studio("toggleLiquifyMaskPage", "Liquify Mask");
    r.studio("toggleLiquifyMeshPage", "Liquify Mesh").studio("toggleNavigatorPage", "Navigator");
    r.views({"zoomInDefault:", "zoomOutDefault:", "switchToNextView", "switchToPreviousView"});
    // These three mask rows are localised under the "Liquify toolbar" context, not kAccel.
    r.own("i", kCommand, "doInvertMask", "Invert Mask", "Liquify toolbar");
    r.own("a", kCommand, "doFillMask", "Mask All", "Liquify toolbar");
    r.own("d", kCommand, "doClearMask", "Clear Mask", "Liquify toolbar");
    return r.rows;
}

// ---------------------------------------------------------------------------
// Comparing a table with its expected entries.

std::vector<KeyEquivalentData*> Entries(const NSArray* entries)
{
    std::vector<KeyEquivalentData*> out;
    // A null array yields an empty vector, because the loop condition checks entries before every
    // count() call.
    for (NSUInteger i = 0; entries && i < entries->count(); ++i) out.push_back(entries->objectAtIndex<KeyEquivalentData>(i));
    return out;
}

// Tool rows map to nullptr, so a tool entry is expected to have no target at all.
NSObject* TargetObject(Target target, NSObject* table)
{
    switch (target) {
    case Target::None: return nullptr;
    case Target::ViewCommands: return View();
    case Target::StudioCommands: return Studio();
    case Target::Table: return table;
    }
    // Reached only for a value outside the enum, after the switch.
    return nullptr;
}

// ASSERT_NE returns from this helper only, so the caller's loop still checks the remaining entries
// after a null one.
void ExpectEntry(const KeyEquivalentData* e, const Row& row, NSObject* table)
{
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->key().str(), row.key);
    EXPECT_EQ(e->modifierMask(), row.mask);
    EXPECT_EQ(e->associatedToolID(), row.tool);
    // Actions are compared through view(), so a tool row's default SEL() must match the entry's
    // action as an empty name.
    EXPECT_EQ(e->action().view(), row.action.view());
    EXPECT_EQ(e->target(), TargetObject(row.target, table));
    EXPECT_EQ(e->title().str(), row.title);
    // No expected row has a super-title; any entry that sets one fails here.
    EXPECT_EQ(e->superTitle(), nullptr);
    EXPECT_EQ(e->categoryUID(), row.category);
}

// The blend-mode block, as the base registers it on its own.
class BlendModeKeysOnly : public ToolsKeyboardAcceleratorPopulator {
public:
    // Registers nothing but the blend-mode keys, so its shortcuts() is exactly the block a
    // populator appends when it calls the same base method.
    void initialise() override { registerDefaultBlendModeKeys(); }

protected:
    // Friendship lets New<BlendModeKeysOnly>() reach the protected default constructor.
    friend struct objc::Alloc;
    BlendModeKeysOnly() = default;
};

// The table holds exactly `expected`, in order, followed by the blend-mode
// block when `blendModeKeys`, and nothing else.
void ExpectTable(const ToolsKeyboardAcceleratorPopulator& table, const std::vector<Row>& expected, bool blendModeKeys)
{
    const std::vector<KeyEquivalentData*> entries = Entries(table.shortcuts());
    std::vector<KeyEquivalentData*> blend;
    // Built on every call, even when blendModeKeys is false, though only then are its entries
    // used.
    Ref<BlendModeKeysOnly> reference = New<BlendModeKeysOnly>();
    if (blendModeKeys) blend = Entries(reference->shortcuts());
    // Checked before any indexing, so entries[expected.size() + i] below is always in range once
    // this passes.
    ASSERT_EQ(entries.size(), expected.size() + blend.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Each failure names its index, key and expected title, for example "entry 0 (v ...)" for
        // the drawing table's first tool row.
        SCOPED_TRACE("entry " + std::to_string(i) + " (" + expected[i].key + " " + expected[i].title + ")");
        // const_cast only because TargetObject yields a mutable NSObject* for the pointer
        // comparison; nothing is changed through it.
        ExpectEntry(entries[i], expected[i], const_cast<ToolsKeyboardAcceleratorPopulator*>(&table));
    }
    for (std::size_t i = 0; i < blend.size(); ++i) {
        SCOPED_TRACE("blend-mode entry " + std::to_string(i));
        // The blend block must follow the expected rows directly, so its entries start at index
        // expected.size().
        const KeyEquivalentData* e = entries[expected.size() + i];
        EXPECT_EQ(e->key(), blend[i]->key());
        EXPECT_EQ(e->modifierMask(), blend[i]->modifierMask());
        EXPECT_EQ(e->action(), blend[i]->action());
        // Blend entries are compared with the reference's key, action and title, but their target
        // and category are fixed: the view-command object and kBlen.
        EXPECT_EQ(e->target(), View());
        EXPECT_EQ(e->title(), blend[i]->title());
        EXPECT_EQ(e->categoryUID(), kBlen);
    }
}

// A Resources folder whose string table translates every pair the tables
// localise as "TEXT {CONTEXT}".
class TranslatedBundle {
public:
    // The strings must exist before any table is built, so every expectation is built here once
    // just to record its pairs.
    TranslatedBundle()
    {
        // Building every expectation once records every pair.
        for (bool flag : {false, true}) {
            DrawingRows(flag);
            TechnicalRows(flag);
            RasterRows(flag, flag);
            DevelopRows(flag);
        }
        PixelRows();
        ExportRows();
        LiquifyRows();
        std::string strings;
        // Each pair becomes one strings line; ("Layers", "Accelerator key") writes "Layers
        // [Accelerator key]" = "Layers {Accelerator key}"; so a translated title shows its context
        // in braces.
        for (const auto& [text, context] : LocalisedPairs())
            strings.append("\"").append(text).append(" [").append(context).append("]\" = \"")
                .append(text).append(" {").append(context).append("}\";\n");
        m_resources.WriteStrings(strings);
        m_resources.Use();
    }

private:
    // The folder lives as long as the bundle, and the bundle as long as the test fixture.
    TestSupport::ResourcesFolder m_resources;
};

// Members are built in declaration order: the bundle records pairs and writes strings first, then
// GPU telemetry and the tool-231 setting are forced off; they are destroyed in reverse order after
// each test.
class ShortcutTableData : public ::testing::Test {
protected:
    // Each test's fixture builds its own bundle, but LocalisedPairs keeps growing across tests;
    // re-recorded pairs are ignored as duplicates.
    TranslatedBundle bundle;
    ScopedEnv gpuOff{"VELMIRA_GPU_TELEMETRY", false};
    ScopedTool231 tool231Off{false};
};

// Only the drawing, pixel and raster tables are expected to end with the blend-mode block.
TEST_F(ShortcutTableData, EachTableHoldsItsEntriesInOrder)
{
    {
        SCOPED_TRACE("drawing");
        ExpectTable(*New<VectorToolsKeyboardAcceleratorPopulator>(), DrawingRows(false), true);
    }
    {
        SCOPED_TRACE("pixel");
        ExpectTable(*New<PixelToolsKeyboardAcceleratorPopulator>(), PixelRows(), true);
    }
    {
        SCOPED_TRACE("technical");
        ExpectTable(*New<TechnicalToolsKeyboardAcceleratorPopulator>(), TechnicalRows(false), false);
    }
    {
        SCOPED_TRACE("export");
        ExpectTable(*New<ExportToolsKeyboardAcceleratorPopulator>(), ExportRows(), false);
    }
    {
        SCOPED_TRACE("raster");
        ExpectTable(*New<RasterToolsKeyboardAcceleratorPopulator>(), RasterRows(false, false), true);
    }
    {
        SCOPED_TRACE("develop");
        ExpectTable(*New<DevelopToolsKeyboardAcceleratorPopulator>(), DevelopRows(false), false);
    }
    {
        SCOPED_TRACE("liquify");
        ExpectTable(*New<LiquifyToolsKeyboardAcceleratorPopulator>(), LiquifyRows(), false);
    }
}

TEST_F(ShortcutTableData, TheGPUPanelIsOfferedOnlyWithGPUTelemetry)
{
    // Nested inside the fixture's gpuOff, so tables built in this test see telemetry on while the
    // tool-231 setting stays off.
    ScopedEnv gpuOn("VELMIRA_GPU_TELEMETRY", true);
    {
        SCOPED_TRACE("raster");
        ExpectTable(*New<RasterToolsKeyboardAcceleratorPopulator>(), RasterRows(false, true), true);
    }
    {
        SCOPED_TRACE("develop");
        ExpectTable(*New<DevelopToolsKeyboardAcceleratorPopulator>(), DevelopRows(true), false);
    }
}

// Tool IDs of every entry on that key and mask, in table order; action entries on the key
// contribute kNoTool. The drawing table's "t" with mask 0 gives {122, 123}.
std::vector<NSUInteger> ToolsOnKey(const ToolsKeyboardAcceleratorPopulator& table, const char* key, NSUInteger mask = 0)
{
    std::vector<NSUInteger> tools;
    for (KeyEquivalentData* e : Entries(table.datasWithKey(key, mask).get())) tools.push_back(e->associatedToolID());
    return tools;
}

TEST_F(ShortcutTableData, Tool231JoinsTOnlyInTablesBuiltWhileTheSettingIsOn)
{
    // Built while the fixture's setting is still off, so it shows that turning the setting on
    // later does not change an existing table.
    Ref<VectorToolsKeyboardAcceleratorPopulator> before = New<VectorToolsKeyboardAcceleratorPopulator>();
    ScopedTool231 on(true);
    // A table built earlier keeps what it was built with.
    EXPECT_EQ(ToolsOnKey(*before, "t"), (std::vector<NSUInteger>{122, 123}));
    {
        SCOPED_TRACE("drawing");
        ExpectTable(*New<VectorToolsKeyboardAcceleratorPopulator>(), DrawingRows(true), true);
    }
    {
        SCOPED_TRACE("technical");
        ExpectTable(*New<TechnicalToolsKeyboardAcceleratorPopulator>(), TechnicalRows(true), false);
    }
    {
        SCOPED_TRACE("raster");
        ExpectTable(*New<RasterToolsKeyboardAcceleratorPopulator>(), RasterRows(true, false), true);
    }
    // The tables without T, or with T for another tool, do not change.
    EXPECT_EQ(ToolsOnKey(*New<PixelToolsKeyboardAcceleratorPopulator>(), "t"), std::vector<NSUInteger>{});
    EXPECT_EQ(ToolsOnKey(*New<LiquifyToolsKeyboardAcceleratorPopulator>(), "t"), std::vector<NSUInteger>{95});
}

TEST_F(ShortcutTableData, EveryToolEntryOfEveryTableNamesAListedTool)
{
    // Turned on so the tool-231 entries are included in the check as well.
    ScopedTool231 on(true);
    const std::vector<std::pair<const char*, Ref<ToolsKeyboardAcceleratorPopulator>>> tables{
        {"drawing", New<VectorToolsKeyboardAcceleratorPopulator>()},
        {"pixel", New<PixelToolsKeyboardAcceleratorPopulator>()},
        {"technical", New<TechnicalToolsKeyboardAcceleratorPopulator>()},
        {"export", New<ExportToolsKeyboardAcceleratorPopulator>()},
        {"raster", New<RasterToolsKeyboardAcceleratorPopulator>()},
        {"develop", New<DevelopToolsKeyboardAcceleratorPopulator>()},
        {"liquify", New<LiquifyToolsKeyboardAcceleratorPopulator>()},
    };
    for (const auto& [name, table] : tables) {
        SCOPED_TRACE(name);
        std::size_t tools = 0;
        for (KeyEquivalentData* entry : Entries(table->shortcuts())) {
            // Action entries carry kNoTool and are skipped; only tool entries are counted and
            // checked.
            if (entry->associatedToolID() == kNoTool) continue;
            ++tools;
            EXPECT_TRUE(IsListedTool(ToolID(entry->associatedToolID()))) << entry->associatedToolID();
        }
        // Guards against a table with no tool entries passing the loop vacuously.
        EXPECT_GT(tools, 0u);
    }
}

TEST_F(ShortcutTableData, KeysSharedBetweenEntriesAreTellApartByTheirModifiers)
{
    Ref<VectorToolsKeyboardAcceleratorPopulator> drawing = New<VectorToolsKeyboardAcceleratorPopulator>();
    // T is a tool group, Command-T the Character panel.
    EXPECT_EQ(ToolsOnKey(*drawing, "t"), (std::vector<NSUInteger>{122, 123}));
    // Same key "t" but with Command: only the Character toggle matches, none of the tool-group
    // entries.
    const std::vector<KeyEquivalentData*> commandT = Entries(drawing->datasWithKey("t", kCommand).get());
    ASSERT_EQ(commandT.size(), 1u);
    EXPECT_EQ(commandT[0]->action(), sel("toggleCharacterPage"));
    // X toggles the fill context, Shift-X swaps line and fill.
    ASSERT_NE(drawing->keyForSelector(sel("toggleFillContext")), nullptr);
    // Pointer equality: the entry found by key and mask is the very object keyForSelector returns.
    EXPECT_EQ(drawing->datasWithKey("x", 0)->objectAtIndex(0), drawing->keyForSelector(sel("toggleFillContext")));
    EXPECT_EQ(drawing->datasWithKey("x", kShift)->objectAtIndex(0), drawing->keyForSelector(sel("swapLineAndFill")));
    // The "Effects" toggle and the toggle of the Effects page are two entries.
    KeyEquivalentData* effects = drawing->keyForSelector(sel("toggleEffectsPage"));
    // Page 10 is the page the drawing rows title "Quick FX"; its toggle and toggleEffectsPage must
    // resolve to distinct entries.
    KeyEquivalentData* quickFX = drawing->keyForSelector(Studio()->toggleSelectorViaPageID(10));
    ASSERT_TRUE(effects && quickFX);
    EXPECT_NE(effects, quickFX);
    // Studio entries are told by their target: the export panels are listed
    // with the studio although their category is 0.
    Ref<ExportToolsKeyboardAcceleratorPopulator> exportTable = New<ExportToolsKeyboardAcceleratorPopulator>();
    EXPECT_EQ(exportTable->studioKeyEquivalentDatasWithActivatedOnly(false)->count(), 6u);
    // Of the export table's fourteen entries, the four tools and six panels are excluded here,
    // leaving its four view rows.
    EXPECT_EQ(exportTable->nonToolKeyEquivalentDatasWithActivatedOnly(false)->count(), 4u);
}

TEST(ShortcutKeyCodes, ACharacterNumberGivesBackItsCodeUnit)
{
    EXPECT_EQ(NSNumber::numberWithChar('m')->unsignedCharValue(), 'm');
    EXPECT_EQ(NSNumber::numberWithChar(char(0xE9))->unsignedCharValue(), 0xE9);
    // 0xE9 is 233 as an unsigned char but -23 as a signed char (233 - 256), so integerValue
    // follows the sign.
    EXPECT_EQ(NSNumber::numberWithChar(char(0xE9))->integerValue(), -23);  // a signed char
}

// ---------------------------------------------------------------------------
// The tables' own actions and the develop and liquify key presses, with a
// started application and a document view.

class TableActions : public StartedApplicationTest {
protected:
    // Every "ToolChanged" notification appends its object's integer value, or -1 when the object
    // is not an NSNumber, so tests can compare exact announcement sequences.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartApplication());
        observer = NSNotificationCenter::defaultCenter()->addObserverForName(
            NSString("ToolChanged"), nullptr, [this](NSNotification* n) {
                auto* number = objc_cast<NSNumber>(n->object());
                toolChanged.push_back(number ? number->integerValue() : -1);
            });
    }
    void TearDown() override
    {
        // Removed before the application stops, because the block captures this and must not run
        // after the fixture is gone.
        NSNotificationCenter::defaultCenter()->removeObserver(observer.get());
        StopApplication();
    }

    // A document with the standard tools (or none) in a new current view.
    DocumentView* Show(bool standardTools = true) { return ShowDocument({}, standardTools); }
    DevelopTool* Develop() const { return FirstTool<DevelopTool>(); }
    LiquifyTool* Liquify() const { return FirstTool<LiquifyTool>(); }
    template <class T>
    T* FirstTool() const
    {
        // Returns the first tool of that type in the document's tool list, or null; document must
        // already be set, which Show() does.
        for (Tool* t : document->m_tools)
            if (auto* found = dynamic_cast<T*>(t)) return found;
        return nullptr;
    }
    // Journal position before an action; Since() then returns only the lines that action wrote.
    std::size_t Mark() const { return platform::Journal::Instance().Size(); }
    std::vector<std::string> Since(std::size_t mark) const
    {
        // Waits for queued engine commands first, so lines written by enqueued commands are in the
        // journal before it is read.
        if (document) document->WaitUntilCommandQueueEmpty();
        return platform::Journal::Instance().LinesSince(mark);
    }

    Ref<NSObject> observer;
    // Cleared by the tests before each check, since every handled tool key appends to it.
    std::vector<NSInteger> toolChanged;
};

TEST_F(TableActions, DevelopAndLiquifyToolKeysSetTheirModes)
{
    ASSERT_NE(Show(), nullptr);
    ASSERT_TRUE(Develop() && Liquify());
    Ref<DevelopToolsKeyboardAcceleratorPopulator> develop = New<DevelopToolsKeyboardAcceleratorPopulator>();
    Ref<LiquifyToolsKeyboardAcceleratorPopulator> liquify = New<LiquifyToolsKeyboardAcceleratorPopulator>();
    // Captured to show afterwards that mode keys change the develop or liquify tool's mode without
    // making any tool current.
    const Kernel::Counted<Tool> current = controller->getCurrentView()->currentTool();
    // Reference counts before the presses; equal counts afterwards show the presses neither keep
    // nor drop a reference to the tools.
    const auto developCount = Develop()->GetRefCount(), liquifyCount = Liquify()->GetRefCount();
    // Each key sets its mode (again, for a repeated key) and announces the change.
    auto press = [&](ToolsKeyboardAcceleratorPopulator& table, std::initializer_list<std::pair<const char*, int>> keys,
                     auto mode, NSInteger announced) {
        for (auto [key, expected] : keys) {
            SCOPED_TRACE(table.className() + " " + key);
            toolChanged.clear();
            EXPECT_TRUE(table.acceptKey(key, 0));
            EXPECT_EQ(mode(), expected);
            EXPECT_EQ(toolChanged, std::vector<NSInteger>{announced});
        }
    };
    // Each key sets its tool's mode, such as "r" to 2 and "z" to 1; the final "w" after "h" shows
    // a repeated key sets mode 8 again. Every develop press announces 102.
    press(*develop, {{"r", 2}, {"l", 3}, {"b", 4}, {"e", 5}, {"g", 6}, {"c", 7}, {"w", 8}, {"z", 1}, {"h", 0}, {"w", 8}},
          [&] { return int(Develop()->GetMode()); }, 102);
    // Liquify keys announce 92, and their modes do not follow key order: "c" sets 8 while "u" sets
    // 5.
    press(*liquify, {{"p", 2}, {"l", 3}, {"t", 4}, {"c", 8}, {"r", 9}, {"u", 5}, {"n", 6}, {"b", 7}, {"f", 10}, {"w", 11},
                     {"z", 1}, {"h", 0}},
          [&] { return int(Liquify()->GetMode()); }, 92);
    EXPECT_EQ(Develop()->GetRefCount(), developCount);
    EXPECT_EQ(Liquify()->GetRefCount(), liquifyCount);
    // Neither table makes a tool current or remembers a cycle.
    EXPECT_EQ(controller->getCurrentView()->currentTool(), current);
    EXPECT_EQ(develop->lastCycled()->count(), 0u);
    EXPECT_EQ(liquify->lastCycled()->count(), 0u);
}

TEST_F(TableActions, ModeKeysWithoutAMatchOrAToolOrAMode)
{
    Ref<DevelopToolsKeyboardAcceleratorPopulator> develop = New<DevelopToolsKeyboardAcceleratorPopulator>();
    // Without a view: handled, announced, nothing set.
    std::size_t mark = Mark();
    // Without any view the key still counts as handled and still announces the change; the journal
    // check below shows no SetMode call was made.
    EXPECT_TRUE(develop->acceptKey("h", 0));
    EXPECT_EQ(toolChanged, std::vector<NSInteger>{102});
    for (const std::string& line : Since(mark)) EXPECT_EQ(line.find("SetMode"), std::string::npos) << line;

    // A document without a develop tool: the same.
    ASSERT_NE(Show(false), nullptr);
    toolChanged.clear();
    mark = Mark();
    EXPECT_TRUE(develop->acceptKey("z", 0));
    EXPECT_EQ(toolChanged, std::vector<NSInteger>{102});
    for (const std::string& line : Since(mark)) EXPECT_EQ(line.find("SetMode"), std::string::npos) << line;

    ASSERT_NE(Show(), nullptr);
    toolChanged.clear();
    // Shift-H matches nothing and is not retried without Shift.
    EXPECT_FALSE(develop->acceptKey("h", kShift));
    EXPECT_FALSE(develop->acceptKey("q", 0));
    EXPECT_TRUE(toolChanged.empty());
    // Still mode 0 because neither rejected press touched the tool.
    EXPECT_EQ(Develop()->GetMode(), DevelopTool::Mode0);

    // The entry registered last answers: H moved onto Z makes Z set mode 0;
    // a tool without a mode (110) is announced and sets nothing.
    develop->acceptKey("w", 0);
    // Puts tool 103, the one "h" had set to mode 0, onto "z" beside 104; the press then sets mode
    // 0, not 104's mode 1, so the later entry wins.
    develop->changeKeyCodeForToolID(103, "z", 0);
    EXPECT_TRUE(develop->acceptKey("z", 0));
    EXPECT_EQ(Develop()->GetMode(), DevelopTool::Mode0);
    develop->acceptKey("w", 0);
    develop->changeKeyCodeForToolID(110, "x", 0);
    toolChanged.clear();
    EXPECT_TRUE(develop->acceptKey("x", 0));
    // Still mode 8 from the preceding "w" press, which shows the "x" press for tool 110 changed no
    // mode while still announcing 102.
    EXPECT_EQ(Develop()->GetMode(), DevelopTool::Mode8);
    EXPECT_EQ(toolChanged, std::vector<NSInteger>{102});
}

TEST_F(TableActions, ActionKeysOfTheModeTablesGoThroughTheBaseDispatch)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    Ref<DevelopToolsKeyboardAcceleratorPopulator> develop = New<DevelopToolsKeyboardAcceleratorPopulator>();
    Ref<LiquifyToolsKeyboardAcceleratorPopulator> liquify = New<LiquifyToolsKeyboardAcceleratorPopulator>();
    // "," reaches cycleSplitViewMode through the same key dispatch as tool keys; from the starting
    // single mode it moves the view to split.
    EXPECT_TRUE(develop->acceptKey(",", 0));
    EXPECT_TRUE(view->isSplitViewMode());
    // The liquify table cycles the same view one step further, from split to mirror.
    EXPECT_TRUE(liquify->acceptKey(",", 0));
    EXPECT_TRUE(view->isMirrorViewMode());
    const std::string tool = DescribeTool(Liquify());
    const std::size_t mark = Mark();
    // Pressed in the order A, D, I, so the journal must list FillMask, ResetMask, InvertMask in
    // that order.
    EXPECT_TRUE(liquify->acceptKey("a", kCommand));
    EXPECT_TRUE(liquify->acceptKey("d", kCommand));
    EXPECT_TRUE(liquify->acceptKey("i", kCommand));
    std::vector<std::string> calls;
    for (const std::string& line : Since(mark))
        if (line.find("Mask(") != std::string::npos) calls.push_back(line);
    EXPECT_EQ(calls, (std::vector<std::string>{"engine Tool.FillMask(" + tool + ")", "engine Tool.ResetMask(" + tool + ")",
                                               "engine Tool.InvertMask(" + tool + ")"}));
    // Action keys announce no tool change; A without Command matches nothing.
    EXPECT_TRUE(toolChanged.empty());
    // Without Command "a" matches nothing, although Command-A is a mask action.
    EXPECT_FALSE(liquify->acceptKey("a", 0));
}

TEST_F(TableActions, TheCommaKeyCyclesSingleSplitMirror)
{
    Ref<DevelopToolsKeyboardAcceleratorPopulator> develop = New<DevelopToolsKeyboardAcceleratorPopulator>();
    Ref<LiquifyToolsKeyboardAcceleratorPopulator> liquify = New<LiquifyToolsKeyboardAcceleratorPopulator>();
    for (ToolsKeyboardAcceleratorPopulator* table : {static_cast<ToolsKeyboardAcceleratorPopulator*>(develop.get()),
                                                     static_cast<ToolsKeyboardAcceleratorPopulator*>(liquify.get())}) {
        // Without a view nothing happens.
        document = nullptr;
        while (controller->getCurrentView()) controller->closeCurrentDocument();
        // Still reports handled with no view; nothing else is checked for this call.
        EXPECT_TRUE(table->performSelector(sel("cycleSplitViewMode"), table));

        DocumentView* view = Show();
        ASSERT_NE(view, nullptr);
        const std::size_t mark = Mark();
        // Three steps take the view from single to split, to mirror and back to single, as the
        // journal lines below show.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(table->performSelector(sel("cycleSplitViewMode"), table));
        EXPECT_TRUE(view->isSingleViewMode());
        std::vector<std::string> modes;
        for (const std::string& line : Since(mark))
            if (line.find("ViewMode") != std::string::npos) modes.push_back(line.substr(line.find("set")));
        EXPECT_EQ(modes, (std::vector<std::string>{"setSplitViewMode(\"\", \"\")", "setMirrorViewMode(\"\", \"\")",
                                                   "setSingleViewMode()"}));
    }
}

TEST_F(TableActions, TheLiquifyMaskActionsNeedAViewAndALiquifyTool)
{
    Ref<LiquifyToolsKeyboardAcceleratorPopulator> liquify = New<LiquifyToolsKeyboardAcceleratorPopulator>();
    const char* const actions[] = {"doFillMask", "doClearMask", "doInvertMask"};
    std::size_t mark = Mark();
    // With no view, each action still reports handled, and none may write a Mask( line.
    for (const char* action : actions) EXPECT_TRUE(liquify->performSelector(sel(action), liquify.get()));
    ASSERT_NE(Show(false), nullptr);
    // A view without standard tools has no liquify tool, so again no mask call may appear.
    for (const char* action : actions) EXPECT_TRUE(liquify->performSelector(sel(action), liquify.get()));
    for (const std::string& line : Since(mark)) EXPECT_EQ(line.find("Mask("), std::string::npos) << line;

    ASSERT_NE(Show(), nullptr);
    const std::string tool = DescribeTool(Liquify());
    const auto toolCount = Liquify()->GetRefCount();
    mark = Mark();
    for (const char* action : actions) EXPECT_TRUE(liquify->performSelector(sel(action), liquify.get()));
    std::vector<std::string> calls;
    for (const std::string& line : Since(mark))
        if (line.find("Mask(") != std::string::npos) calls.push_back(line);
    EXPECT_EQ(calls, (std::vector<std::string>{"engine Tool.FillMask(" + tool + ")", "engine Tool.ResetMask(" + tool + ")",
                                               "engine Tool.InvertMask(" + tool + ")"}));
    // The mask calls leave the liquify tool's reference count as it was.
    EXPECT_EQ(Liquify()->GetRefCount(), toolCount);
}

TEST_F(TableActions, TheRasterTablesOwnActionsActOnTheCurrentView)
{
    Ref<RasterToolsKeyboardAcceleratorPopulator> raster = New<RasterToolsKeyboardAcceleratorPopulator>();
    for (const char* action : {"doEditSelectionAsLayer", "toggleFrequencySep"})
        EXPECT_TRUE(raster->respondsToSelector(sel(action))) << action;
    // Only the raster table's own actions are accepted; a liquify mask action is not.
    EXPECT_FALSE(raster->respondsToSelector(sel("doFillMask")));

    // Without a view neither does anything.
    std::size_t mark = Mark();
    EXPECT_TRUE(raster->performSelector(sel("doEditSelectionAsLayer"), raster.get()));
    EXPECT_TRUE(raster->performSelector(sel("toggleFrequencySep"), raster.get()));
    // Without a view neither action writes anything to the journal.
    EXPECT_EQ(Since(mark), std::vector<std::string>{});

    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    // Taken so the check below shows the enqueued command did not keep an extra reference to the
    // document.
    const auto documentCount = document->GetRefCount();
    const std::string doc = DescribeDocument(document.Get());
    mark = Mark();
    EXPECT_TRUE(raster->performSelector(sel("doEditSelectionAsLayer"), raster.get()));
    std::vector<std::string> lines = Since(mark);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("engine EnqueueCommand(ToggleEditSelectionAsLayer")) << lines[0];
    // The command names the current document, and its last argument is false.
    EXPECT_TRUE(lines[0].ends_with(", " + doc + ", false)")) << lines[0];
    EXPECT_EQ(document->GetRefCount(), documentCount);

    // The view's tool, or an empty one, goes to the app framework.
    Kernel::Counted<Tool> tool = document->GetToolByID(36);
    ASSERT_TRUE(tool);
    view->setCurrentTool(&tool);
    const auto toolCount = tool->GetRefCount();
    Kernel::Counted<Tool> none;
    // First pass passes the view's tool; at the end of it the view is given an empty handle, so
    // the second pass passes "empty".
    for (const std::string& expected : {DescribeTool(tool.Get()), std::string("empty")}) {
        mark = Mark();
        EXPECT_TRUE(raster->performSelector(sel("toggleFrequencySep"), raster.get()));
        EXPECT_EQ(Since(mark), std::vector<std::string>{"Tessaron RasterBaseTarget::ToggleFrequencyLayer(" + expected + ")"});
        view->setCurrentTool(&none);
    }
    EXPECT_EQ(tool->GetRefCount(), toolCount - 1);  // only the view's own handle went
}

}  // namespace
