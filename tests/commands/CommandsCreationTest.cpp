// Creation of the shortcut tables and of the context menu controller from its nib.
#include <gtest/gtest.h>

#include <string>

#include "commands/ContextMenuController.h"
#include "commands/MenuBarExportController.h"
#include "commands/PersonaShortcutTables.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSMenuItem.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/objc/ClassRegistry.h"
#include "tests/support/ResourcesFolder.h"

namespace {

// A table that records what its initialiser saw.
class RecordingTable : public ToolsKeyboardAcceleratorPopulator {
public:
    // Counts the calls and records whether both lists already existed, and were empty, when
    // initialise ran. The test below requires exactly one call per creation.
    void initialise() override
    {
        ++initialiseCalls;
        listsReadyInInitialise = shortcuts() && lastCycled() && shortcuts()->count() == 0 && lastCycled()->count() == 0;
    }
    int initialiseCalls = 0;
    bool listsReadyInInitialise = false;

protected:
    // The protected constructor is reachable only by objc::Alloc, which is made a friend for that.
    friend struct objc::Alloc;
    RecordingTable() = default;
};

// A persona table comes filled by its own initialiser, with nothing cycled yet;
// each creation fills a list of its own.
template <class T>
void ExpectFilledTable(const char* name)
{
    SCOPED_TRACE(name);
    // The persona table is expected to fill its shortcut list during creation, with no call from
    // the test.
    Ref<T> table = New<T>();
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->shortcuts());
    ASSERT_TRUE(table->lastCycled());
    EXPECT_GT(table->shortcuts()->count(), 0u);
    EXPECT_EQ(table->lastCycled()->count(), 0u);
    // The table must also act as its own ToolsKeyboardAcceleratorDelegate.
    EXPECT_EQ(dynamic_cast<ToolsKeyboardAcceleratorDelegate*>(table.get()), table.get());
    Ref<T> again = New<T>();
    ASSERT_TRUE(again);
    // Two creations must give different shortcut arrays of the same length, so no list is shared
    // between instances.
    EXPECT_NE(again->shortcuts(), table->shortcuts());
    EXPECT_EQ(again->shortcuts()->count(), table->shortcuts()->count());
}

TEST(ShortcutTables, CreationSendsInitialiseOnceAfterTheListsExist)
{
    Ref<RecordingTable> table = New<RecordingTable>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->initialiseCalls, 1);
    EXPECT_TRUE(table->listsReadyInInitialise);
    // Every creation makes its own lists.
    Ref<RecordingTable> other = New<RecordingTable>();
    EXPECT_NE(other->shortcuts(), table->shortcuts());
    EXPECT_NE(other->lastCycled(), table->lastCycled());
}

TEST(ShortcutTables, EveryPersonaTableIsFilledWhenMade)
{
    ExpectFilledTable<VectorToolsKeyboardAcceleratorPopulator>("vector");
    ExpectFilledTable<PixelToolsKeyboardAcceleratorPopulator>("pixel");
    ExpectFilledTable<ExportToolsKeyboardAcceleratorPopulator>("export");
    ExpectFilledTable<TechnicalToolsKeyboardAcceleratorPopulator>("technical");
    ExpectFilledTable<RasterToolsKeyboardAcceleratorPopulator>("raster");
    ExpectFilledTable<DevelopToolsKeyboardAcceleratorPopulator>("develop");
    ExpectFilledTable<LiquifyToolsKeyboardAcceleratorPopulator>("liquify");
}

TEST(ShortcutTables, TheFrameworksTablesAreMadeByName)
{
    // A fresh registry holds only what the register call adds. names() is compared as a whole
    // list, so an extra, missing or reordered table fails the test.
    objc::ClassRegistry registry;
    RegisterFrameworkShortcutTables(registry);
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"DevelopToolsKeyboardAcceleratorPopulator",
                                                          "LiquifyToolsKeyboardAcceleratorPopulator",
                                                          "RasterToolsKeyboardAcceleratorPopulator"}));
    // Each registered name must create an object of the requested class; a null result fails the
    // test.
    EXPECT_TRUE(registry.create<RasterToolsKeyboardAcceleratorPopulator>("RasterToolsKeyboardAcceleratorPopulator"));
    EXPECT_TRUE(registry.create<DevelopToolsKeyboardAcceleratorPopulator>("DevelopToolsKeyboardAcceleratorPopulator"));
    EXPECT_TRUE(registry.create<LiquifyToolsKeyboardAcceleratorPopulator>("LiquifyToolsKeyboardAcceleratorPopulator"));
}

TEST(MenuBarTargets, TheExportTargetIsMadeByNameAndHasNoItemsOfItsOwn)
{
    objc::ClassRegistry registry;
    RegisterMenuBarControllers(registry);
    // Only the two menu bar controllers are registered, and the export one is then created by
    // name.
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"MenuBarExportController", "MenuBarRasterController"}));
    Ref<MenuBarExportController> target = registry.create<MenuBarExportController>("MenuBarExportController");
    ASSERT_TRUE(target);
    // Without a document view the base refuses every item, as it does a missing one.
    Ref<NSMenuItem> item = New<NSMenuItem>();
    // These are the export action, an application action and a view action. For each, the item is
    // refused and respondsToSelector is false, so the target answers none of them itself.
    for (const char* action : {"exportSlices:", "terminate:", "zoomIn:"}) {
        item->setAction(sel(action));
        EXPECT_FALSE(target->validateMenuItem(item.get())) << action;
        EXPECT_FALSE(target->respondsToSelector(sel(action))) << action;
    }
    // A null item is refused in the same way as a real one.
    EXPECT_FALSE(target->validateMenuItem(nullptr));
}

// Makes a Resources folder for one test and the main bundle over it; the
// folder, going, removes whichever main bundle the test made.
class ContextMenuNib : public ::testing::Test {
protected:
    // Makes the bundle at path the main bundle. The path need not exist, as the last test shows.
    void UseResources(const std::string& path)
    {
        appkit::testing::SetMainBundle(NSBundle::bundleWithPath(NSString(path)).get());
    }
    // A Resources folder whose ContextMenu nib holds `text`.
    void UseNibText(const std::string& text)
    {
        // Writes the nib text into the test's folder under nibs/ContextMenu.json and makes that
        // folder the resources in use.
        m_resources.Write("nibs/ContextMenu.json", text);
        m_resources.Use();
    }

private:
    // Lives as long as the fixture. Its destruction removes the folder and the main bundle the
    // test set.
    TestSupport::ResourcesFolder m_resources;
};

// Collects the eight outlet menus in a fixed order so the tests can check them all together.
std::vector<NSMenu*> Menus(const ContextMenuController& c)
{
    return {c.generalMenu(), c.selectMenu(),  c.selectExportableMenu(), c.textMenu(),
            c.paletteEditMenu(), c.zoomMenu(), c.sliceMenu(), c.advancedTextMenu()};
}

TEST_F(ContextMenuNib, TheShippedNibConnectsEightDistinctMenus)
{
    UseResources(std::string(VELMIRA_SOURCE_DIR) + "/resources");
    Ref<ContextMenuController> controller = New<ContextMenuController>();
    ASSERT_TRUE(controller);
    const std::vector<NSMenu*> menus = Menus(*controller);
    for (std::size_t i = 0; i < menus.size(); ++i) {
        ASSERT_TRUE(menus[i]) << "menu " << i;
        EXPECT_GT(menus[i]->numberOfItems(), 0) << "menu " << i;
        // Each menu is compared with every earlier one, so all eight must differ from one another.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(menus[i], menus[j]);
    }
    ASSERT_TRUE(controller->topLevelObjects());
    // There must be eight top-level objects, one for each of the eight menus checked above.
    EXPECT_EQ(controller->topLevelObjects()->count(), 8u);

    // The removal marks follow an item that goes with them.
    for (NSInteger tag : {42, 5}) {
        // indexOfItemWithTag gives -1 for a missing tag. An index above 0 therefore needs the
        // tagged item to be present with at least one item before it.
        const NSInteger index = controller->selectMenu()->indexOfItemWithTag(tag);
        EXPECT_GT(index, 0) << "tag " << tag;
    }
}

TEST_F(ContextMenuNib, TheMenusLiveAsLongAsTheController)
{
    UseResources(std::string(VELMIRA_SOURCE_DIR) + "/resources");
    Ref<ContextMenuController> controller = New<ContextMenuController>();
    ASSERT_TRUE(controller && controller->zoomMenu());
    Ref<NSMenu> zoom(controller->zoomMenu());
    // This count includes both the controller's reference and zoom's. Once the controller is
    // released, only zoom's reference may remain, so the count must be 1.
    const auto heldByController = zoom->GetRefCount();
    controller = nullptr;
    EXPECT_LT(zoom->GetRefCount(), heldByController);
    EXPECT_EQ(zoom->GetRefCount(), 1);
}

TEST_F(ContextMenuNib, EachControllerLoadsItsOwnMenus)
{
    UseResources(std::string(VELMIRA_SOURCE_DIR) + "/resources");
    Ref<ContextMenuController> first = New<ContextMenuController>();
    Ref<ContextMenuController> second = New<ContextMenuController>();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->selectMenu(), second->selectMenu());
}

TEST_F(ContextMenuNib, AMissingOrBrokenNibLeavesTheControllerEmpty)
{
    // There are three bad nibs: truncated JSON, a connection to an outlet the controller lacks,
    // and one valid connection beside one whose destination is missing. The third shows that a
    // partly valid nib still connects nothing.
    const std::string broken[] = {
        "{\"menus\": [",  // cut short
        R"({"menus": [{"id": "m", "items": []}], "connections": [{"source": "owner", "outlet": "noSuchMenu", "destination": "m"}]})",
        R"({"menus": [{"id": "m", "items": []}, {"id": "n", "items": []}], "connections": [)"
        R"({"source": "owner", "outlet": "zoomMenu", "destination": "m"}, {"source": "owner", "outlet": "selectMenu", "destination": "missing"}]})",
    };
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        UseNibText(text);
        Ref<ContextMenuController> controller = New<ContextMenuController>();
        ASSERT_TRUE(controller);
        // Every outlet must stay null, and no top-level objects are kept.
        for (NSMenu* menu : Menus(*controller)) EXPECT_FALSE(menu);
        EXPECT_FALSE(controller->topLevelObjects());
    }
    // A bundle path that does not exist must behave like a missing nib: the controller is still
    // created, with no menus.
    UseResources("/nonexistent/velmira-resources");
    Ref<ContextMenuController> controller = New<ContextMenuController>();
    ASSERT_TRUE(controller);
    EXPECT_FALSE(controller->selectMenu());
}

}  // namespace
