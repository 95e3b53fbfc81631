// The raster menu's frame: the action list and its families, the target made by name, its outlet, and the nib "MainMenuRaster".
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/commands/RasterMenuTranscription.h"
#include "tests/commands/RasterMenuWorld.h"
#include "tests/support/NameSets.h"

namespace {

using namespace rastermenu;

// A static list built once from the action list's X-macro; e.g. a member addScope of family Edits
// expands to {"addScope:", RasterMenuFamily::Edits}, because #member stringizes the name and the
// literal ":" is joined to it.
const std::vector<std::pair<std::string, RasterMenuFamily>>& Listed()
{
    static const std::vector<std::pair<std::string, RasterMenuFamily>> listed{
#define LISTED(member, family, ...) {#member ":", RasterMenuFamily::family},
        VELMIRA_RASTER_MENU_ACTIONS(LISTED)
#undef LISTED
    };
    return listed;
}

std::set<std::string> Transcribed()
{
    std::set<std::string> selectors;
    for (const Row& row : kRows) selectors.insert(row.selector);
    return selectors;
}

TEST(RasterMenuActionList, HoldsTheTranscribedActionsOnceEachInTheirFamilies)
{
    std::set<std::string> selectors;
    std::map<RasterMenuFamily, int> counts, transcribedCounts;
    // Each listed selector must appear once and map through familyOf to the family the list gives
    // it.
    for (const auto& [selector, family] : Listed()) {
        EXPECT_TRUE(selectors.insert(selector).second) << selector << " is listed twice";
        ++counts[family];
        EXPECT_EQ(MenuBarRasterController::familyOf(sel(selector)), family) << selector;
    }
    // The listed and transcribed selectors must name the same actions.
    EXPECT_TRUE(TestSupport::SameNames(selectors, Transcribed()));
    for (const Row& row : kRows) {
        ++transcribedCounts[row.family];
        // value_or lets a row with no family pass here, so only a wrong family fails; unknown
        // selectors are caught by the SameNames check above.
        EXPECT_EQ(MenuBarRasterController::familyOf(sel(row.selector)).value_or(row.family), row.family) << row.selector;
    }
    // Per-family counts must agree as well, so an action can't move from one family to another
    // unnoticed.
    EXPECT_EQ(counts, transcribedCounts);
    // Members whose family is easy to get wrong from their names.
    const std::pair<const char*, RasterMenuFamily> members[] = {
        {"addLiquifyFilterRasterLayer:", RasterMenuFamily::Layers}, {"addNormalsAdjustmentRasterLayer:", RasterMenuFamily::Layers},
        {"fade:", RasterMenuFamily::Tools},          {"fill:", RasterMenuFamily::Tools},
        {"refineSelection:", RasterMenuFamily::Tools}, {"removeAstroBackground:", RasterMenuFamily::Tools},
        {"invert:", RasterMenuFamily::Edits},        {"refineMask:", RasterMenuFamily::Edits},
        {"addMaskRasterLayer:", RasterMenuFamily::Edits}, {"linearFit:", RasterMenuFamily::Edits},
        {"repeat:", RasterMenuFamily::Document},     {"fillPrimary:", RasterMenuFamily::Document},
        {"editLiveProjection:", RasterMenuFamily::Document}, {"saveSelection:", RasterMenuFamily::Document},
    };
    // Each of these pairs must map through familyOf to the family given in the table.
    for (const auto& [selector, family] : members) EXPECT_EQ(MenuBarRasterController::familyOf(sel(selector)), family) << selector;
    // familyOf matches exactly: a capitalised name, a missing colon, the empty selector, a persona
    // and quit all have no family.
    for (const char* other : {"terminate:", "", "addRasterLayer", "AddRasterLayer:", "ostranePersona:"})
        EXPECT_EQ(MenuBarRasterController::familyOf(sel(other)), std::nullopt) << other;
}

TEST(RasterMenuTarget, IsMadeByNameAndAnswersEveryTranscribedActionAndNoOther)
{
    objc::ClassRegistry registry;
    RegisterMenuBarControllers(registry);
    // Exactly these two controllers are registered, in this order.
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"MenuBarExportController", "MenuBarRasterController"}));
    Ref<MenuBarRasterController> target = registry.create<MenuBarRasterController>("MenuBarRasterController");
    ASSERT_TRUE(target);
    ASSERT_EQ(Transcribed().size(), std::size(kRows)) << "an action is transcribed twice";
    // Each transcribed selector must be answered by a target made from the registry by name.
    for (const std::string& selector : Transcribed()) EXPECT_TRUE(target->respondsToSelector(sel(selector))) << selector;
    for (const char* other : {"terminate:", "ostranePersona:", "exportSlices:", ""}) {
        EXPECT_FALSE(target->respondsToSelector(sel(other))) << other;
        // An unanswered selector is refused by both queries, and performSelector reports it with
        // false.
        EXPECT_FALSE(target->performSelector(sel(other), nullptr)) << other;
    }
}

TEST(RasterMenuTarget, HoldsItsSeparatorStronglyAndReleasesItWithItself)
{
    Ref<MenuBarRasterController> target = New<MenuBarRasterController>();
    ASSERT_TRUE(target);
    Ref<NSMenuItem> separator = NSMenuItem::separatorItem();
    const int start = separator->GetRefCount();

    // Check mode accepts the connection but does not store it, as the null outlet below shows.
    EXPECT_TRUE(target->connectOutlet("m_secretSeparator", separator.get(), objc::Connect::Check));
    EXPECT_EQ(target->secretSeparator(), nullptr);
    // Anything but a menu item, or another outlet name, is refused and changes nothing.
    Ref<NSMenu> menu = New<NSMenu>();
    EXPECT_FALSE(target->connectOutlet("m_secretSeparator", menu.get(), objc::Connect::Apply));
    EXPECT_FALSE(target->connectOutlet("secretSeparator", separator.get(), objc::Connect::Apply));
    EXPECT_EQ(target->secretSeparator(), nullptr);

    EXPECT_TRUE(target->connectOutlet("m_secretSeparator", separator.get(), objc::Connect::Apply));
    EXPECT_EQ(target->secretSeparator(), separator.get());
    // Apply retains the separator once; dropping the target at 395 releases that reference again.
    EXPECT_EQ(separator->GetRefCount(), start + 1);
    target = nullptr;
    EXPECT_EQ(separator->GetRefCount(), start);
}

// Every item of `menu` and its submenus, depth first.
void Collect(const NSMenu& menu, std::vector<NSMenuItem*>& out)
{
    // Pre-order traversal: an item comes before the items of its submenu.
    for (const Ref<NSMenuItem>& item : menu.itemArray()) {
        out.push_back(item.get());
        if (item->submenu()) Collect(*item->submenu(), out);
    }
}

// Where an item stands, as a Place does: its menu's path of titles from the menu bar, and its position there.
using Where = std::pair<std::string, int>;

std::string PathOf(const NSMenu& menu)
{
    // The root menu's path is kMenuBar; each nested menu adds " > " and its own title, and the
    // separator is left out when the parent's path is empty.
    if (!menu.supermenu()) return kMenuBar;
    const std::string above = PathOf(*menu.supermenu());
    return (above.empty() ? "" : above + " > ") + menu.title().str();
}

// Positions are 1-based: indexOfItem's 0-based index plus one, so a menu's third item is at
// position 3.
Where WhereIs(const NSMenuItem& item) { return {PathOf(*item.menu()), int(item.menu()->indexOfItem(&item)) + 1}; }

std::string Named(const Where& where)
{
    // An empty path is named as the menu bar.
    return "item " + std::to_string(where.second) + " of " + (where.first.empty() ? "the menu bar" : "menu '" + where.first + "'");
}

// An item as a failure message shows it.
std::string Shown(bool separator, std::string_view title, std::string_view action, bool submenu)
{
    // A separator is shown the same way whatever its title or action, and a submenu by its title
    // alone.
    if (separator) return "a separator";
    if (submenu) return "submenu '" + std::string(title) + "'";
    return "'" + std::string(title) + "' (" + std::string(action.empty() ? "no action" : action) + ")";
}

// What a user sees of the main menu: each item as shown, by where it stands.
std::map<Where, std::string> Layout(const NSMenu& mainMenu)
{
    std::vector<NSMenuItem*> items;
    Collect(mainMenu, items);
    std::map<Where, std::string> layout;
    // Keyed by place, so comparing two layouts compares what stands at each position.
    for (NSMenuItem* item : items)
        layout[WhereIs(*item)] =
            Shown(item->isSeparatorItem(), item->title().str(), item->action() ? item->action().name() : "", item->hasSubmenu());
    return layout;
}

// The transcription's items, each as it is to be shown, by where each is to stand.
std::map<Where, std::string> TranscribedLayout()
{
    std::map<Where, std::string> layout;
    // emplace refuses a place that is already filled, so a place transcribed twice is reported
    // instead of overwritten.
    auto put = [&layout](Place place, std::string shown) {
        const Where where{place.menu, place.position};
        EXPECT_TRUE(layout.emplace(where, std::move(shown)).second) << Named(where) << " is transcribed twice";
    };
    // Rows are always action items, never separators or submenus.
    for (const Row& row : kRows) put(row.place, Shown(false, row.title, row.selector, false));
    for (const Item& item : kOtherItems)
        put(item.place, Shown(!item.title, item.title ? item.title : "", item.action ? item.action : "", item.title && !item.action));
    return layout;
}

using RasterMainMenu = World;

TEST_F(RasterMainMenu, ShowsEveryItemWhereTheTranscriptionPutsIt)
{
    const std::map<Where, std::string> shown = Layout(*app->mainMenu()), transcribed = TranscribedLayout();
    std::set<Where> places;
    // The places from both layouts are merged, so an item that appears in only one layout is still
    // compared.
    for (const auto* layout : {&shown, &transcribed})
        for (const auto& [where, item] : *layout) places.insert(where);
    auto at = [](const std::map<Where, std::string>& layout, const Where& where) {
        auto found = layout.find(where);
        // An empty place is written "nothing" in the message.
        return found == layout.end() ? std::string("nothing") : found->second;
    };
    for (const Where& where : places)
        if (at(shown, where) != at(transcribed, where))
            ADD_FAILURE() << Named(where) << " is " << at(shown, where) << ", expected " << at(transcribed, where);
}

TEST_F(RasterMainMenu, TitlesAndPlacesEachActionAsTranscribed)
{
    for (const Row& row : kRows) {
        NSMenuItem* item = MenuItem(row.selector);
        if (!item) {
            ADD_FAILURE() << row.selector << " is in no menu";
            continue;
        }
        if (item->title().str() != row.title)
            ADD_FAILURE() << row.selector << " is titled '" << item->title().str() << "', expected '" << row.title << "'";
        // Compares the item's actual menu path and position with the transcribed place.
        const Where where = WhereIs(*item), transcribed{row.place.menu, row.place.position};
        if (where != transcribed) ADD_FAILURE() << row.selector << " is " << Named(where) << ", expected " << Named(transcribed);
    }
}

TEST_F(RasterMainMenu, HoldsEveryActionOnceForTheFirstResponderAndOnlyQuitHasAKey)
{
    std::vector<NSMenuItem*> items;
    Collect(*app->mainMenu(), items);
    const std::set<std::string> personas{"drawPersona:", "pixelPersona:", "ostranePersona:", "liquifyPersona:", "developPersona:",
                                         "HDRPersona:", "exportPersona:", "technicalPersona:", "layoutPersona:"};
    // Multisets keep an action held by two items, so it isn't merged away before the comparison.
    std::multiset<std::string> actions, personaActions;
    for (NSMenuItem* item : items) {
        if (!item->action()) continue;
        const std::string action = item->action().name();
        // Quit is the only item allowed a key equivalent, and it is left out of both sets.
        if (action == "terminate:") {
            EXPECT_EQ(item->keyEquivalent().str(), "q");
            continue;
        }
        EXPECT_EQ(item->keyEquivalent().str(), "") << action;
        // A null target sends the action to the first responder.
        EXPECT_EQ(item->target(), nullptr) << action;
        if (personas.count(action)) {
            personaActions.insert(action);
            // Persona actions must sit in the menu titled "Persona" and are checked apart from the
            // raster actions.
            EXPECT_EQ(item->menu()->title().str(), "Persona") << action;
        } else {
            actions.insert(action);
        }
    }
    const std::set<std::string> transcribed = Transcribed();
    EXPECT_TRUE(TestSupport::SameNames(actions, transcribed));
    EXPECT_TRUE(TestSupport::SameNames(personaActions, personas));
}

TEST_F(RasterMainMenu, ConnectsTheHiddenSeparatorStandingJustBeforeTheHiddenRepeatItem)
{
    // The separator is the one the nib connected to the target's outlet.
    NSMenuItem* separator = raster->secretSeparator();
    NSMenuItem* repeat = MenuItem("repeat:");
    ASSERT_NE(separator, nullptr);
    ASSERT_NE(repeat, nullptr);
    EXPECT_TRUE(separator->isSeparatorItem());
    EXPECT_TRUE(separator->isHidden());
    EXPECT_TRUE(repeat->isHidden());
    ASSERT_EQ(separator->menu(), repeat->menu());
    // Both 0-based indexes come from the same menu, so the separator must stand directly before
    // the repeat item.
    EXPECT_EQ(repeat->menu()->indexOfItem(separator) + 1, repeat->menu()->indexOfItem(repeat));
}

}  // namespace
