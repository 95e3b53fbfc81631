// The selection menu's choice by tool and text state: outlet menus, the text menu's spelling, look-up and field items, and their two actions.
#include "tests/commands/ContextMenuFixture.h"

#include <map>

#include "platform/appkit/NSSpellChecker.h"

namespace {

using ctxtest::Row;
using platform::Journal;

class Choice : public ctxtest::ContextMenuTest {
protected:
    // Clears the shared checker's misspellings and unlearns every word in kLearned before the base
    // class tears down. Without this, a case that sets either could change what a later test's
    // menu offers.
    void TearDown() override
    {
        // sharedSpellChecker hands back one checker for the whole run, so its state has to be
        // reset here rather than left to each test.
        NSSpellChecker* checker = NSSpellChecker::sharedSpellChecker();
        checker->setMisspellings({});
        for (const char* word : kLearned) checker->unlearnWord(word);
        ctxtest::ContextMenuTest::TearDown();
    }

    // A text tool editing `text` in "en-GB" with [start, start + length)
    // selected in the document's one selection item (whose object is a node
    // with `traits`).
    Kernel::Counted<TextTool> EditText(const std::string& text, std::int64_t start, std::int64_t length, std::uint32_t traits = 0)
    {
        // The story's language is "en-GB". The choice tests expect building the menu to switch the
        // shared checker to "en_GB" from it.
        auto story = Kernel::MakeCounted<Story::StoryText>(Kernel::String(text), Kernel::MakeCounted<Story::Language>(Kernel::String("en-GB")));
        std::vector<Story::StoryRange> ranges{Story::StoryRange(Kernel::Counted<const Story::StoryText>(story), start, length)};
        // traits reach the node only. The field case passes Node::CustomField here, and its
        // expected rows include "Convert Text to Field...".
        auto frame = Kernel::MakeCounted<Node>(Kernel::String("Frame"), traits);
        auto item = Kernel::MakeCounted<SelectionItem>(frame->GetSelectable(), Story::Selection(std::move(ranges)));
        // Replaces the whole selection, so after each call there is exactly one item, whatever an
        // earlier call set.
        document->SetUnrestrictedSelection(Kernel::MakeCounted<Selection>(std::vector<Kernel::Counted<SelectionItem>>{item}));
        auto tool = Kernel::MakeCounted<TextTool>();
        // Editing must be on. With it off the controller returns no menu at all, as the last check
        // of TheFirstQualifyingItemGetsTheTextMenu shows.
        tool->SetEditingText(true);
        return tool;
    }
    // The items above the text menu's own (which start with "Cut").
    static std::vector<Row> TopBlock(const NSMenu* menu)
    {
        // Rows are compared by title, action, tag and target.
        std::vector<Row> rows = ctxtest::RowsOf(menu);
        // If no row is titled "Cut", cut is the end iterator and every row is returned.
        const auto cut = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.title == "Cut"; });
        return std::vector<Row>(rows.begin(), cut);
    }

    // Each word a case may learn. TearDown unlearns all of them, so a word added here needs no
    // other cleanup.
    static constexpr const char* kLearned[] = {"velmira"};
};

TEST_F(Choice, TheToolsClassChoosesTheOutletMenuItself)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        Kernel::Counted<Tool> tool;
        NSMenu* menu;
    };
    // A subclass of a listed class matches it (FillTool is a FillToolBase).
    const Case cases[] = {
        {"no tool", nullptr, nullptr},
        {"select", Kernel::MakeCounted<SelectTool>(), controller->selectMenu()},
        {"select exportable", Kernel::MakeCounted<SelectExportableTool>(), controller->selectExportableMenu()},
        {"zoom", Kernel::MakeCounted<ZoomTool>(), controller->zoomMenu()},
        {"view", Kernel::MakeCounted<ViewTool>(), controller->zoomMenu()},
        {"node", Kernel::MakeCounted<NodeTool>(), controller->selectMenu()},
        {"shape node", Kernel::MakeCounted<ShapeNodeTool>(), controller->selectMenu()},
        {"fill", Kernel::MakeCounted<FillTool>(), controller->selectMenu()},
        {"transform", Kernel::MakeCounted<TransformTool>(), controller->selectMenu()},
        {"slice", Kernel::MakeCounted<SliceTool>(), controller->sliceMenu()},
        {"text, not editing", Kernel::MakeCounted<TextTool>(), nullptr},
        {"place", Kernel::MakeCounted<PlaceTool>(), nullptr},
        {"raster filter", Kernel::MakeCounted<GaussianTool>(), nullptr},
    };
    // Each case replaces the current tool, so no case depends on the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setCurrentTool takes the address of a Counted; for "no tool" that Counted is null.
        view->setCurrentTool(&c.tool);
        const Ref<NSMenu> menu = controller->getContextMenuForSelectionInView(view);
        // A null expectation means no menu at all, as with the place and Gaussian tools and a text
        // tool that is not editing.
        EXPECT_EQ(menu.get(), c.menu);
    }
    // Without a current view there is nothing to choose for, whatever is passed.
    appController()->closeCurrentDocument();
    // The same view pointer is still passed after the document closes, yet the controller returns
    // nothing.
    EXPECT_FALSE(controller->getContextMenuForSelectionInView(view));
}

TEST_F(Choice, TheTextMenuIsToppedWithSpellingLookUpAndFieldItems)
{
    // S is the target every shared spelling row must carry, while guesses, look-up and field rows
    // go to C, the controller.
    const NSObject* S = CommandControllerManager::GetInstance()->spellingCommands();
    // The row lambdas capture C by reference and only run inside the loop, so they see the
    // controller pointer stored after Show.
    const NSObject* C = nullptr;  // the controller, filled in below
    // A separator row: title "-", no action, tag 0 and no target.
    const Row sep{"-", "", 0, nullptr};
    // Look-up rows quote the shown word, which may be shortened with an ellipsis, and are sent to
    // the controller.
    auto lookUp = [&C](const std::string& shown) { return Row{"Look Up \"" + shown + "\"", "lookupWord:", 0, C}; };
    auto ignore = [&S] { return Row{"Ignore Spelling", "ignoreSpelling:", 0, S}; };
    auto learn = [&S] { return Row{"Learn Spelling", "learnSpelling:", 0, S}; };

    struct Case {
        const char* name;
        std::string text;
        std::int64_t start, length;
        // Words the shared checker reports as misspelt, each with its guesses. An empty guess list
        // gives no guess rows, only Ignore and Learn.
        std::map<NSString, std::vector<NSString>> misspelt;
        bool ignored = false;
        bool learned = false;
        // Runs on the tool after EditText to set up its field state.
        std::function<void(TextTool&)> field;
        std::uint32_t traits = 0;
        // Built lazily, so C is read only after it has been filled.
        std::function<std::vector<Row>()> rows;
    };
    std::vector<NSString> twelve;
    // Twelve guesses, g0 to g11. The expected rows list all twelve, so no guess is dropped.
    for (int i = 0; i < 12; ++i) twelve.push_back(NSString("g" + std::to_string(i)));
    // w25 is shown whole. w26 becomes 25 'y' followed by "…", so the 26th unit is cut.
    const std::string w25(25, 'x'), w26 = std::string(25, 'y') + "z";
    // Counted in UTF-16 units, not bytes: 25 units in 26 bytes, and 26 units cut after the 25th.
    const std::string wide25 = std::string(24, 'x') + "\u00e9", wide26 = std::string(24, 'y') + "\u00e9z";
    // Selections may cover only part of a word. "two guesses" selects just the 'r' at offset 3 of
    // "a wrod here" and still gets rows for "wrod". "two words" covers offsets 3 to 7, so its
    // look-up widens to "wrod here" and it gets no spelling rows. An ignored or learned word gets
    // a single Unignore or Unlearn row in place of the guesses, Ignore and Learn.
    const Case cases[] = {
        {"two guesses", "a wrod here", 3, 1, {{"wrod", {"word", "wood"}}}, false, false, nullptr, 0,
         [&] { return std::vector<Row>{{"word", "doSpellingChange:", 0, C}, {"wood", "doSpellingChange:", 0, C}, sep, ignore(), learn(), sep, lookUp("wrod"), sep}; }},
        {"no guesses", "zzq", 0, 3, {{"zzq", {}}}, false, false, nullptr, 0,
         [&] { return std::vector<Row>{ignore(), learn(), sep, lookUp("zzq"), sep}; }},
        {"twelve guesses", "wrod", 0, 4, {{"wrod", twelve}}, false, false, nullptr, 0,
         [&] {
             // Guesses come first, in the checker's order. Then follow sep, ignore, learn, sep,
             // look-up and sep, as in the two-guess case.
             std::vector<Row> rows;
             for (const NSString& g : twelve) rows.push_back({g.str(), "doSpellingChange:", 0, C});
             for (Row r : {sep, ignore(), learn(), sep, lookUp("wrod"), sep}) rows.push_back(r);
             return rows;
         }},
        {"ignored and misspelt", "wrod", 1, 1, {{"wrod", {"word"}}}, true, false, nullptr, 0,
         [&] { return std::vector<Row>{{"Unignore Spelling \"wrod\"", "unignoreWord:", 0, S}, sep, lookUp("wrod"), sep}; }},
        {"two words", "a wrod here", 3, 5, {{"wrod", {"word"}}}, false, false, nullptr, 0,
         [&] { return std::vector<Row>{lookUp("wrod here"), sep}; }},
        {"learned", "velmira", 0, 2, {}, false, true, nullptr, 0,
         [&] { return std::vector<Row>{{"Unlearn Spelling \"velmira\"", "unlearnWord:", 0, S}, sep, lookUp("velmira"), sep}; }},
        {"25 units", w25, 0, 1, {}, false, false, nullptr, 0, [&] { return std::vector<Row>{lookUp(w25), sep}; }},
        {"26 units", w26, 0, 1, {}, false, false, nullptr, 0,
         [&] { return std::vector<Row>{lookUp(std::string(25, 'y') + "…"), sep}; }},
        {"25 units, one outside ASCII", wide25, 0, 1, {}, false, false, nullptr, 0, [&] { return std::vector<Row>{lookUp(wide25), sep}; }},
        {"26 units, one outside ASCII", wide26, 0, 1, {}, false, false, nullptr, 0,
         [&] { return std::vector<Row>{lookUp(std::string(24, 'y') + "\u00e9…"), sep}; }},
        {"on a field", "date", 0, 4, {}, false, false, [](TextTool& t) { t.m_onField = true; }, 0,
         [&] { return std::vector<Row>{{"Expand Field", "expandFields:", 0, C}}; }},
        {"an editable field and text that can become one", "date", 0, 4, {}, false, false,
         [](TextTool& t) {
             // With this field, a flow and the CustomField traits, both "Edit Field..." and
             // "Convert Text to Field..." follow the look-up. The next case has neither a flow nor
             // the traits, and it gets neither item.
             t.m_selectedField = Kernel::MakeCounted<Story::FormattableFieldGlyph>(true);
             t.m_selectedFieldFlow = Kernel::MakeCounted<TextFlow>();
         },
         Node::CustomField,
         [&] { return std::vector<Row>{lookUp("date"), sep, {"Edit Field...", "openFieldEditor:", 0, C}, {"Convert Text to Field...", "convertTextToField:", 0, C}}; }},
        {"a field that cannot be formatted, without a flow", "date", 0, 4, {}, false, false,
         [](TextTool& t) { t.m_selectedField = Kernel::MakeCounted<Story::FormattableFieldGlyph>(true); }, 0,
         [&] { return std::vector<Row>{lookUp("date"), sep}; }},
    };
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    // C is only known once Show has created the controller.
    C = controller.get();
    NSSpellChecker* checker = NSSpellChecker::sharedSpellChecker();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces whatever the previous case set, even with an empty map.
        checker->setMisspellings(c.misspelt);
        if (c.learned) checker->learnWord("velmira");
        // Ignoring goes through the document's own checker, keyed by word and "en-GB", not through
        // the shared one.
        if (c.ignored) document->GetSpellChecker()->Ignore(Kernel::String("wrod"), Kernel::String("en-GB"));
        Kernel::Counted<TextTool> tool = EditText(c.text, c.start, c.length, c.traits);
        if (c.field) c.field(*tool);
        Kernel::Counted<Tool> current(tool);
        view->setCurrentTool(&current);
        // Set to "fr" just before the menu is built. The check below then proves that building the
        // menu itself sets the language from the story.
        checker->setLanguage("fr");

        const Ref<NSMenu> menu = controller->getContextMenuForSelectionInView(view);
        ASSERT_TRUE(menu);
        // The controller returns a copy with the spelling block added, never the text menu outlet
        // itself.
        EXPECT_NE(menu.get(), controller->textMenu());
        EXPECT_EQ(TopBlock(menu.get()), c.rows());
        // The story's "en-GB" reaches the checker as "en_GB".
        EXPECT_EQ(checker->language(), "en_GB");
        // No item in the copy has a key equivalent, whether it is a spelling item or one of the
        // text menu's own.
        for (const Ref<NSMenuItem>& item : menu->itemArray()) EXPECT_EQ(item->keyEquivalent(), "") << item->title().str();

        // Undone after every case, even one that set neither, so the next case starts with nothing
        // ignored or learned.
        document->GetSpellChecker()->Unignore(Kernel::String("wrod"), Kernel::String("en-GB"));
        checker->unlearnWord("velmira");
    }
}

TEST_F(Choice, SpellingItemsCarryTheWholeWordAndLookUpShowsItsDefinition)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    // At 30 units the word is past the 25-unit title limit, so titles are shortened. The
    // represented objects must still hold all 30 units.
    const std::string word = std::string(30, 'q');
    NSSpellChecker::sharedSpellChecker()->setMisspellings({{NSString(word), {}}});
    // Offset 5 lies inside the word, which starts at 4 after "the ".
    Kernel::Counted<Tool> tool(EditText("the " + word, 5, 1));
    view->setCurrentTool(&tool);
    const Ref<NSMenu> menu = controller->getContextMenuForSelectionInView(view);
    ASSERT_TRUE(menu);
    const NSMenuItem* ignore = menu->itemWithAction(sel("ignoreSpelling:"));
    const NSMenuItem* learn = menu->itemWithAction(sel("learnSpelling:"));
    NSMenuItem* lookUp = menu->itemWithAction(sel("lookupWord:"));
    ASSERT_TRUE(ignore && learn && lookUp);
    for (const NSMenuItem* item : {ignore, learn, static_cast<const NSMenuItem*>(lookUp)}) {
        NSString represented;
        // Fails when the represented object is not a string.
        ASSERT_TRUE(NSStringFromObject(item->representedObject(), represented)) << item->title().str();
        EXPECT_EQ(represented, word);
    }

    // The definition of the whole word, at the top left of the selection's first rectangle in the view.
    view->setSelectedRange(NSMakeRange(4, 30), NSRect{{10, 20}, {30, 12}});
    // The journal records calls into the platform. Counting from its current size isolates the
    // ones that this action makes.
    std::size_t from = Journal::Instance().Size();
    controller->performSelector(sel("lookupWord:"), lookUp);
    EXPECT_EQ(Journal::Instance().LinesSince(from),
              std::vector<std::string>{"AppKit showDefinition(\"" + word + "\", {x=10, y=32})"});

    // Nothing to show without a view or without a word.
    from = Journal::Instance().Size();
    // A null sender shows nothing. After the document closes, a real item shows nothing either.
    controller->lookupWord(nullptr);
    appController()->closeCurrentDocument();
    controller->lookupWord(lookUp);
    EXPECT_EQ(Journal::Instance().LinesSince(from), std::vector<std::string>{});
}

TEST_F(Choice, AGuessReplacesTheWordThroughTheSpellingCommands)
{
    // A bare item titled "word" with the guess action, as the menu builds one for each guess.
    Ref<NSMenuItem> guess = New<NSMenuItem>(&NSMenuItem::initWithTitle, NSString("word"), sel("doSpellingChange:"), NSString(""));
    const std::size_t from = Journal::Instance().Size();
    // The action is reached by selector, as a menu item would send it.
    EXPECT_TRUE(controller->respondsToSelector(sel("doSpellingChange:")));
    controller->performSelector(sel("doSpellingChange:"), guess.get());
    controller->doSpellingChange(nullptr);  // no guess: the word stays
    // Only the first call reaches the spelling commands, which get the item's title with findNext
    // false.
    EXPECT_EQ(Journal::Instance().LinesSince(from),
              std::vector<std::string>{"UIFramework spellingCommands.changeWord:findNext:(\"word\", false)"});
}

TEST_F(Choice, TitlesAreLookedUpInTheirContexts)
{
    // Keys carry their context in brackets, and the lookup matches the context exactly. Learn
    // Spelling is found under "[Context Menu]", while Ignore Spelling and the look-up format are
    // found under "[Context menu]". The "wrong" entry shows that the other spelling of the context
    // is not used.
    UseStrings("\"Learn Spelling [Context Menu]\" = \"LEARN\";\n"
               "\"Learn Spelling [Context menu]\" = \"wrong\";\n"
               "\"Ignore Spelling [Context menu]\" = \"IGNORE\";\n"
               "\"Look Up \\\"%@\\\" [Context menu]\" = \"Define <%@>\";\n");
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    NSSpellChecker::sharedSpellChecker()->setMisspellings({{"wrod", {}}});
    Kernel::Counted<Tool> tool(EditText("wrod", 0, 4));
    view->setCurrentTool(&tool);
    const Ref<NSMenu> menu = controller->getContextMenuForSelectionInView(view);
    std::vector<std::string> titles;
    for (const Row& r : TopBlock(menu.get())) titles.push_back(r.title);
    // The look-up format substitutes the word for %@, which gives "Define <wrod>".
    EXPECT_EQ(titles, (std::vector<std::string>{"IGNORE", "LEARN", "-", "Define <wrod>", "-"}));
}

TEST_F(Choice, TheAdvancedTextSettingPicksTheTextMenuAndItsTagFiveItem)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    Kernel::Counted<Tool> tool(EditText("plain", 0, 5));
    view->setCurrentTool(&tool);
    // The tag 5 item must exist, or the removal checks below could not fail.
    ASSERT_GE(controller->textMenu()->indexOfItemWithTag(5), 0);
    // Saved to show later that building the copy leaves the outlet unchanged.
    const std::size_t textItems = std::size_t(controller->textMenu()->numberOfItems());

    // Plain text: a copy of the text menu without its tag 5 item; the menu itself keeps it.
    Ref<NSMenu> menu = controller->getContextMenuForSelectionInView(view);
    // The expected rows are the outlet's rows minus its tag 5 item. The shown copy ends with them,
    // after the spelling block.
    std::vector<Row> own = ctxtest::RowsOf(controller->textMenu());
    own.erase(own.begin() + controller->textMenu()->indexOfItemWithTag(5));
    std::vector<Row> shown = ctxtest::RowsOf(menu.get());
    EXPECT_EQ(std::vector<Row>(shown.end() - NSInteger(own.size()), shown.end()), own);
    EXPECT_EQ(menu->indexOfItemWithTag(5), -1);
    EXPECT_EQ(std::size_t(controller->textMenu()->numberOfItems()), textItems);

    // Advanced text: a copy of the advanced text menu, whole.
    engine().m_supportsAdvancedText = 1;
    menu = controller->getContextMenuForSelectionInView(view);
    const std::vector<Row> advanced = ctxtest::RowsOf(controller->advancedTextMenu());
    shown = ctxtest::RowsOf(menu.get());
    ASSERT_GE(shown.size(), advanced.size());
    EXPECT_EQ(std::vector<Row>(shown.end() - NSInteger(advanced.size()), shown.end()), advanced);
    EXPECT_NE(menu.get(), controller->advancedTextMenu());

    // No text menu in the nib: no menu, but the language is still set.
    engine().m_supportsAdvancedText = 0;
    // Without a text menu outlet the controller returns nothing. The checker still moves from "fr"
    // to the story's language.
    controller->setTextMenu(nullptr);
    NSSpellChecker::sharedSpellChecker()->setLanguage("fr");
    EXPECT_FALSE(controller->getContextMenuForSelectionInView(view));
    EXPECT_EQ(NSSpellChecker::sharedSpellChecker()->language(), "en_GB");
}

TEST_F(Choice, TheFirstQualifyingItemGetsTheTextMenu)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    auto story = Kernel::MakeCounted<Story::StoryText>(Kernel::String("one two three"), Kernel::Counted<Story::Language>());
    auto text = Kernel::Counted<const Story::StoryText>(story);
    auto item = [&](std::vector<Story::StoryRange> ranges) {
        return Kernel::MakeCounted<SelectionItem>(Kernel::MakeCounted<Node>()->GetSelectable(), Story::Selection(std::move(ranges)));
    };
    // Neither of these items qualifies: one has two ranges and the other one empty range.
    const auto twoRanges = item({Story::StoryRange(text, 0, 3), Story::StoryRange(text, 4, 3)});
    const auto emptyRange = item({Story::StoryRange(text, 4, 0)});
    // Offsets 8 and 9 are "th" inside "three", which the look-up widens to the whole word.
    const auto three = item({Story::StoryRange(text, 8, 2)});
    const auto noRange = item({});
    auto tool = Kernel::MakeCounted<TextTool>();
    tool->SetEditingText(true);
    Kernel::Counted<Tool> current(tool);
    view->setCurrentTool(&current);

    auto choose = [&](std::vector<Kernel::Counted<SelectionItem>> items) {
        document->SetUnrestrictedSelection(Kernel::MakeCounted<Selection>(std::move(items)));
        return controller->getContextMenuForSelectionInView(view);
    };
    Ref<NSMenu> menu = choose({twoRanges, emptyRange, three});
    ASSERT_TRUE(menu);
    // The first two items are passed over, and the third supplies the word.
    EXPECT_EQ(TopBlock(menu.get()).front().title, "Look Up \"three\"");
    // Every item passed over: a text tool has no outlet menu.
    EXPECT_FALSE(choose({twoRanges, emptyRange}));
    EXPECT_FALSE(choose({}));
    // An item without ranges qualifies: no word, so nothing on top.
    menu = choose({noRange, three});
    ASSERT_TRUE(menu);
    EXPECT_EQ(TopBlock(menu.get()), std::vector<Row>{});
    // Not editing: no text menu.
    tool->SetEditingText(false);
    EXPECT_FALSE(choose({three}));
}

TEST_F(Choice, ThroughARightClickTheCopyIsShownAndEveryHandleComesBack)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    Kernel::Counted<TextTool> tool = EditText("hello", 0, 5);
    Kernel::Counted<Tool> current(tool);
    view->setCurrentTool(&current);
    // The counts are taken after setup, so they include the test's own handles.
    const int toolCount = tool->GetRefCount(), documentCount = document->GetRefCount();
    Kernel::Counted<Selection> selection = document->GetUnrestrictedSelection();
    const int selectionCount = selection->GetRefCount();

    // Request goes through the right-click path, and the tracker records each menu it pops up.
    Request(12);
    ASSERT_EQ(tracker.rows.size(), 1u);
    // The shown copy's first row is the look-up for the whole selected word.
    EXPECT_EQ(tracker.rows[0].front(), (Row{"Look Up \"hello\"", "lookupWord:", 0, controller.get()}));
    // The tracker's copies are dropped first, so the counts below show only what the request kept
    // after the menu closed.
    tracker.menus.clear();
    EXPECT_EQ(tool->GetRefCount(), toolCount);
    EXPECT_EQ(document->GetRefCount(), documentCount);
    EXPECT_EQ(selection->GetRefCount(), selectionCount);
}

}  // namespace
