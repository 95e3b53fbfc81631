// Nib loading: outlets, targets, objects made by class name, all or nothing.
#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NibLoader.h"
#include "platform/objc/ActionTable.h"
#include "platform/objc/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

// Connects two outlets through its table; any other name goes to NSObject, which fails with "has
// no outlet".
class Owner : public NSObject {
public:
    void setSelectMenu(NSMenu* m) { m_selectMenu = m; }
    void setSeparator(NSMenuItem* i) { m_separator = i; }
    bool connectOutlet(std::string_view name, NSObject* value, objc::Connect mode) override
    {
        return kOutlets.connect(*this, name, value, mode) || NSObject::connectOutlet(name, value, mode);
    }
    NSMenu* m_selectMenu = nullptr;
    NSMenuItem* m_separator = nullptr;

private:
    static const OutletTable<Owner> kOutlets;
};

// Maps outlet names in the nib to setters; "m_secretSeparator" is only a name here and reaches
// m_separator through setSeparator.
const OutletTable<Owner> Owner::kOutlets{{"selectMenu", &Owner::setSelectMenu}, {"m_secretSeparator", &Owner::setSeparator}};

// No behaviour of its own; the nib makes one by the class name registered in SetUp.
class Commands : public NSObject {
};

// One object and two menus; targets name the first responder (no target), the owner, an object by
// id, or an external object from the provider.
const char* kNib = R"({
  "objects": [{"id": "commands", "class": "NibTestCommands"}],
  "menus": [
    {"id": "select", "title": "Select", "autoenablesItems": false, "items": [
      {"title": "Cut", "action": "cut:", "target": "firstResponder", "key": "x", "modifiers": ["command", "shift"], "tag": 42},
      {"id": "sep", "separator": true, "tag": 5},
      {"title": "Mine", "action": "mine:", "target": "owner", "state": 1, "hidden": true, "enabled": false},
      {"title": "Shared", "action": "shared:", "target": "commands"},
      {"title": "Table", "action": "insertRow:", "target": "tableCommands"},
      {"title": "Sub", "submenu": {"title": "Inner", "items": [{"title": "Deep", "action": "deep:", "target": "owner"}]}}
    ]},
    {"title": "Unnamed", "items": []}
  ],
  "connections": [
    {"source": "owner", "outlet": "selectMenu", "destination": "select"},
    {"source": "owner", "outlet": "m_secretSeparator", "destination": "sep"}
  ]
})";

class Nibs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers Commands under the name the nib uses, so "NibTestCommands" can be made by
        // class name.
        objc::ClassRegistry::shared().add<Commands>("NibTestCommands");
        m_table = New<Commands>();
        // Resolves only "tableCommands"; every other unknown name gets null.
        appkit::SetNibExternalObjectProvider([this](std::string_view name) -> NSObject* { return name == "tableCommands" ? m_table.get() : nullptr; });
    }
    void TearDown() override { appkit::SetNibExternalObjectProvider(nullptr); }
    Ref<Commands> m_table;
};

TEST_F(Nibs, LoadingConnectsOutletsAndTargets)
{
    Ref<Owner> owner = New<Owner>();
    Ref<NSArray> top;
    // On success the top-level objects are placed in top.
    const auto loaded = appkit::LoadNib(kNib, owner.get(), &top);
    ASSERT_TRUE(loaded) << loaded.Error();
    // The created object comes first, then both menus in nib order, the unnamed one included.
    ASSERT_EQ(top->count(), 3u);  // the object, then the menus
    auto* commands = top->objectAtIndex<Commands>(0);
    ASSERT_NE(commands, nullptr);
    NSMenu* select = owner->m_selectMenu;
    // The "select" outlet and the second top-level object are the same menu.
    ASSERT_EQ(select, top->objectAtIndex(1));
    EXPECT_FALSE(select->autoenablesItems());
    ASSERT_EQ(select->numberOfItems(), 6);
    EXPECT_EQ(owner->m_separator, select->itemAtIndex(1));
    EXPECT_TRUE(owner->m_separator->isSeparatorItem());
    EXPECT_EQ(owner->m_separator->tag(), 5);

    NSMenuItem* cut = select->itemAtIndex(0);
    EXPECT_EQ(cut->title(), NSString("Cut"));
    EXPECT_EQ(cut->action(), sel("cut:"));
    // "firstResponder" leaves the target null, so the action goes down the responder chain.
    EXPECT_EQ(cut->target(), nullptr);
    EXPECT_EQ(cut->keyEquivalent(), NSString("x"));
    EXPECT_EQ(cut->keyEquivalentModifierMask(), NSUInteger(NSEventModifierFlagCommand | NSEventModifierFlagShift));
    EXPECT_EQ(cut->tag(), 42);
    NSMenuItem* mine = select->itemAtIndex(2);
    EXPECT_EQ(mine->target(), owner.get());
    EXPECT_EQ(mine->state(), 1);
    EXPECT_TRUE(mine->isHidden());
    EXPECT_FALSE(mine->isEnabled());
    // "commands" resolves to the object made from the objects list, "tableCommands" to the
    // provider's object.
    EXPECT_EQ(select->itemAtIndex(3)->target(), commands);
    EXPECT_EQ(select->itemAtIndex(4)->target(), m_table.get());
    NSMenu* inner = select->itemAtIndex(5)->submenu();
    ASSERT_NE(inner, nullptr);
    // A nested submenu points back to the menu holding it, and owner targets resolve inside it
    // too.
    EXPECT_EQ(inner->supermenu(), select);
    EXPECT_EQ(inner->itemAtIndex(0)->target(), owner.get());
}

TEST_F(Nibs, ABadNibConnectsNothing)
{
    const std::string base = kNib;
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = base;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string json;
        const char* error;
    };
    // Each case spoils one part of a valid nib; its error must contain the given text.
    const Case cases[] = {
        {replace("\"m_secretSeparator\"", "\"noSuchOutlet\""), "Owner has no outlet \"noSuchOutlet\""},
        {replace("\"destination\": \"sep\"", "\"destination\": \"select\""), "has no outlet \"m_secretSeparator\" for NSMenu"},
        {replace("\"target\": \"commands\"", "\"target\": \"nobody\""), "nothing is named \"nobody\""},
        {replace("NibTestCommands", "Unregistered"), "class \"Unregistered\" is not registered"},
        {replace("\"tag\": 42", "\"tag\": \"42\""), "menus[0].items[0].tag: not an integer"},
        {replace("\"state\": 1", "\"state\": 2"), "state: not -1, 0 or 1"},
        {replace("[\"command\", \"shift\"]", "[\"hyper\"]"), "modifiers: not shift"},
        {replace("\"id\": \"sep\"", "\"id\": \"select\""), "\"select\" is used twice"},
        {replace("\"id\": \"sep\"", "\"id\": \"owner\""), "reserved name"},
        {base.substr(0, base.size() / 2), "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
    };
    for (const Case& c : cases) {
        // A fresh owner each time, so any outlet set by a partly done load would show.
        Ref<Owner> owner = New<Owner>();
        Ref<NSArray> top;
        const auto loaded = appkit::LoadNib(c.json, owner.get(), &top);
        ASSERT_FALSE(loaded) << c.error;
        EXPECT_NE(loaded.Error().find(c.error), std::string::npos) << loaded.Error();
        // A failed load sets no outlet and fills no top-level array.
        EXPECT_EQ(owner->m_selectMenu, nullptr) << c.error;
        EXPECT_EQ(owner->m_separator, nullptr) << c.error;
        EXPECT_FALSE(top) << c.error;
    }
}

TEST_F(Nibs, MenusNestedTooDeeplyAreRefused)
{
    std::string json = "{\"menus\": [";
    // Opens kMaxNibMenuDepth + 1 submenu levels, one more than allowed, then closes them in
    // matching order.
    for (int i = 0; i < appkit::kMaxNibMenuDepth + 1; ++i) json += "{\"items\": [{\"submenu\": ";
    json += "{}";
    for (int i = 0; i < appkit::kMaxNibMenuDepth + 1; ++i) json += "}]}";
    json += "]}";
    // Null owner and array are passed, since the load must fail before either is used.
    const auto loaded = appkit::LoadNib(json, nullptr, nullptr);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().find("nested deeper"), std::string::npos) << loaded.Error();
}

TEST_F(Nibs, AMissingNibAnswersNoAndConnectsNothing)
{
    Ref<NSBundle> bundle = NSBundle::bundleWithPath(VELMIRA_TEST_RESOURCES);
    Ref<Owner> owner = New<Owner>();
    Ref<NSArray> top;
    // A missing name, an empty name, a path reaching outside the bundle and a dot name are all
    // refused, leaving the array and outlets untouched.
    for (const char* name : {"Missing", "", "../Info", ".hidden"}) {
        EXPECT_FALSE(bundle->loadNibNamed(name, owner.get(), &top)) << name;
        EXPECT_FALSE(top) << name;
        EXPECT_EQ(owner->m_selectMenu, nullptr) << name;
    }
}

}  // namespace
