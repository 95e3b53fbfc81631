// Validation of the raster menu's items: every action by its rule, the format rules, the titles, the
// visibility of Repeat and Liquify, the selection scans, and handle counts, also when a query throws.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/DocumentCommand.h"
#include "platform/engine/DocumentHistory.h"
#include "platform/kernel/Journal.h"
#include "platform/raster/FormatCode.h"
#include "tests/commands/RasterMenuTranscription.h"
#include "tests/commands/RasterMenuWorld.h"
#include "tests/support/ResourcesFolder.h"

namespace {

using namespace rastermenu;

// A command that the document may repeat, with the name it shows.
class NamedCommand : public DocumentCommand {
public:
    // The command keeps the pointer it is given without copying the text, so the name must outlive
    // the command. The tests pass string literals, or nullptr to check that a command without a
    // name gives an empty title.
    explicit NamedCommand(const char* name) : m_name(name) {}
    const char* GetCommandName() const override { return m_name; }

protected:
    // Running the command does nothing, because these tests only read its name for Repeat titles.
    void Execute(DocumentController*) override {}

private:
    const char* m_name;
};

// Raster content that is no raster layer.
class PlainRaster : public Selectable, public MutableRasterInterface {};

// What validation makes of an item.
struct Outcome {
    // Holding all four results lets one EXPECT_EQ check the enabled answer, the visibility, the
    // tick state and the title together. The defaulted operator== compares every field.
    bool enabled;
    bool hidden;
    NSInteger state;
    std::string title;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};
// Printing an outcome lets a failed EXPECT_EQ show both outcomes field by field instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << "{enabled=" << o.enabled << ", hidden=" << o.hidden << ", state=" << o.state << ", title=\"" << o.title << "\"}";
}

// A null handle in the list becomes an item whose selectable is empty, which stands for a selected
// object that has been deleted. The scans in the rules under test must skip such items. Every
// other handle is added as a selectable.
Kernel::Counted<Selection> SelectionOf(std::initializer_list<Kernel::JailCounted<Selectable>> selectables)
{
    auto selection = Kernel::MakeCounted<MutableSelection>();
    for (const auto& selectable : selectables) {
        if (selectable) selection->AddSelectable(selectable, false);
        else selection->AddItem(Kernel::MakeCounted<SelectionItem>(Kernel::JailCounted<Selectable>()));  // its object is gone
    }
    // The same selection object is handed back under its read-only Selection type, which is what
    // the document's current selection holds.
    return Kernel::Counted<Selection>(selection.Get());
}

// Wraps an object that is not a node's own selectable, such as a PlainRaster, in the handle type
// that SelectionOf takes.
Kernel::JailCounted<Selectable> Held(Selectable* selectable) { return Kernel::JailCounted<Selectable>(selectable); }

class Validation : public World {
protected:
    // Every item starts titled "Item". A title other than "Item" after validation shows that
    // validation wrote it.
    Ref<NSMenuItem> MakeItem(const char* action)
    {
        Ref<NSMenuItem> item = New<NSMenuItem>(&NSMenuItem::initWithTitle, NSString("Item"), sel(action), NSString(""));
        return item;
    }
    // Read runs only after validateMenuItem has returned, so the hidden flag, state and title it
    // records are the ones the validation left behind.
    Outcome Validate(NSMenuItem& item) { return Read(item, raster->validateMenuItem(&item)); }
    Outcome Validate(const char* action)
    {
        Ref<NSMenuItem> item = MakeItem(action);
        return Validate(*item);
    }
    // The base class's own answer for that item, in the same state.
    Outcome BaseAnswer(const char* action)
    {
        Ref<NSMenuItem> item = MakeItem(action);
        // The call is qualified, so it runs the MenuBarController implementation and skips the
        // raster override. This gives the answer the raster controller is expected to fall back to
        // for base rows and unknown selectors.
        return Read(*item, raster->MenuBarController::validateMenuItem(item.get()));
    }
    static Outcome Read(const NSMenuItem& item, bool enabled) { return {enabled, item.isHidden(), item.state(), item.title().str()}; }

    // A raster layer selected, whose last change can be faded under `description`.
    Kernel::Counted<RasterNode> SelectFadeableRaster(const char* description)
    {
        // The new layer is both the only selected object and the history's fade target, so the
        // Fade rule finds it. It is returned so that the caller keeps a handle to it.
        auto layer = Kernel::MakeCounted<RasterNode>("Pixel");
        document->m_currentSelection = SelectionOf({layer->GetSelectable()});
        document->GetDocumentHistory()->SetFadeRewindable(Kernel::Counted<const MutableRasterInterface>(layer.Get()), description);
        return layer;
    }
};

// kOff is a disabled, visible, unticked item whose title validation left alone.
const Outcome kOff{false, false, NSControlStateValueOff, "Item"};
// kOn differs from kOff only in being enabled.
const Outcome kOn{true, false, NSControlStateValueOff, "Item"};

// Puts the document in the state that turns a row's answer over from the stand-ins' defaults.
void Flip(const Row& row, DocumentView& view, DocumentController& document, std::vector<Kernel::Counted<Kernel::Countable>>& keep)
{
    // Each case changes the one piece of state that reverses its rule's default answer. CanEnqueue
    // and Liquify go off once commands cannot be queued. Refiner goes on with a non-empty pixel
    // selection, because false means not empty. Query rules go off once their query says no.
    // Flatten goes off once the spread has a layer.
    switch (row.rule) {
    case Rule::CanEnqueue:
    case Rule::Liquify: view.setCanEnqueueCommands(false); break;
    case Rule::Refiner: document.SetRasterSelection(Kernel::MakeCounted<SelectionRasterNode>(false)); break;
    case Rule::ToolQuery:
    case Rule::DocumentQuery:
    case Rule::Filter: appframework::testing::SetQueryAnswer(row.query, false); break;
    case Rule::SampledColour: {
        auto layer = Kernel::MakeCounted<RasterNode>("Pixel");
        document.m_currentSelection = SelectionOf({layer->GetSelectable()});
        // keep holds the layer until the row's checks are done, because the local handle ends with
        // this case.
        keep.emplace_back(layer.Get());
        break;
    }
    case Rule::SaveWithHistory: document.SetSaveHistory(true); break;
    case Rule::Fade: {
        auto layer = Kernel::MakeCounted<RasterNode>("Pixel");
        document.m_currentSelection = SelectionOf({layer->GetSelectable()});
        document.GetDocumentHistory()->SetFadeRewindable(Kernel::Counted<const MutableRasterInterface>(layer.Get()), "Blur");
        keep.emplace_back(layer.Get());
        break;
    }
    case Rule::Repeat: {
        auto layer = Kernel::MakeCounted<RasterNode>("Pixel");
        document.m_currentSelection = SelectionOf({layer->GetSelectable()});
        document.SetLastRepeatableCommand(Kernel::MakeCounted<NamedCommand>("Blur"));
        keep.emplace_back(layer.Get());
        break;
    }
    case Rule::Flatten: {
        auto spread = Kernel::MakeCounted<DocumentSpread>();
        spread->AddLayer(Kernel::MakeCounted<RasterNode>("Pixel"));
        document.SetCurrentSpread(spread);
        break;
    }
    case Rule::FormatLayer:
    case Rule::Base: break;  // flipped by the format, or nothing to flip
    }
}

TEST_F(Validation, EveryActionAnswersByItsRuleWithoutAViewWithTheDefaultsAndWithItsDecidingStateFlipped)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.selector);
        appframework::testing::Reset();
        while (controller->getCurrentView()) controller->closeCurrentDocument();

        // Without a view: NO and nothing changed, but for the base's answer and the Liquify item's visibility.
        const Outcome none = row.rule == Rule::Base ? BaseAnswer(row.selector) : kOff;
        EXPECT_EQ(Validate(row.selector), none);

        // With a view and the stand-ins' defaults: queries say yes, commands can be queued, nothing is
        // selected, the pixel selection is empty, no repeatable command, the spread has no layers.
        DocumentView* view = Show(row.rule == Rule::FormatLayer ? 9 : 0);
        ASSERT_NE(view, nullptr);
        Outcome expected = kOn;
        switch (row.rule) {
        case Rule::Refiner:
        case Rule::SampledColour:
        case Rule::FormatLayer: expected = kOff; break;
        // With nothing fadeable, Fade is disabled but still gets the untranslated title "Fade…".
        case Rule::Fade: expected = {false, false, NSControlStateValueOff, "Fade\u2026"}; break;
        // With no repeatable command, Repeat is both disabled and hidden.
        case Rule::Repeat: expected = {false, true, NSControlStateValueOff, "Item"}; break;
        case Rule::Base: expected = BaseAnswer(row.selector); break;
        default: break;
        }
        EXPECT_EQ(Validate(row.selector), expected);

        // The deciding state flipped.
        std::vector<Kernel::Counted<Kernel::Countable>> keep;
        // A format-0 document replaces the format-9 view, so the format rule no longer forbids
        // FormatLayer rows and the base answer decides.
        if (row.rule == Rule::FormatLayer) view = Show(0);
        Flip(row, *view, *document, keep);
        switch (row.rule) {
        case Rule::Refiner:
        case Rule::SampledColour: expected = kOn; break;
        case Rule::SaveWithHistory: expected = {true, false, NSControlStateValueOn, "Item"}; break;
        case Rule::FormatLayer:
        case Rule::Base: expected = BaseAnswer(row.selector); break;
        case Rule::Fade: expected = {true, false, NSControlStateValueOff, "Fade Blur\u2026"}; break;
        case Rule::Repeat: expected = {true, false, NSControlStateValueOff, "Repeat Blur"}; break;
        // The rows that the flip turns off end up here: CanEnqueue, Liquify, ToolQuery,
        // DocumentQuery, Filter and Flatten.
        default: expected = kOff; break;
        }
        EXPECT_EQ(Validate(row.selector), expected);
    }
}

TEST_F(Validation, TheFormatRulesComeBeforeTheFilterQuery)
{
    // rule.off is a bit mask indexed by format code, where bit n set means the item is off in
    // format n. For example, an off of 0b100 rules the item out in format 2 only.
    for (std::uint32_t format : {0u, 1u, 2u, 3u, 4u, 5u, 9u}) {
        ASSERT_NE(Show(format), nullptr);
        for (bool applies : {true, false}) {
            appframework::testing::SetQueryAnswer(kApplyFilter, applies);
            for (const FormatRule& rule : kFormatRules) {
                SCOPED_TRACE(std::string(rule.selector) + " format " + std::to_string(format) + (applies ? "" : " CanApplyFilter no"));
                const bool off = rule.off >> format & 1u;
                // Selectors beginning with "add" are layer items whose permission comes from the
                // base answer. The other format-ruled items depend on the filter query.
                const bool layer = std::string_view(rule.selector).starts_with("add");
                const bool allowed = layer ? BaseAnswer(rule.selector).enabled : applies;
                // The journal's size before validation marks where to look for the queries that
                // this validation asked.
                const std::size_t start = platform::Journal::Instance().Size();
                EXPECT_EQ(Validate(rule.selector).enabled, !off && allowed);
                // A format that rules the item out asks nothing further.
                if (off) {
                    // An empty list of new lines proves that the format check decides first and no
                    // query is asked after it.
                    EXPECT_EQ(platform::Journal::Instance().LinesSince(start), std::vector<std::string>{});
                }
            }
        }
    }
}

// Every row in every document format, from a state in which every rule says yes and with each state that a rule
// reads turned to no in turn: a row is enabled exactly when nothing its transcribed rule reads says no.
TEST_F(Validation, EveryRowIsOffExactlyWhenAStateItsTranscribedRuleReadsSaysNo)
{
    // A turn pairs a change of document state with a predicate that names the rows the change
    // should disable.
    struct Turn {
        std::string name;
        std::function<void()> apply;
        std::function<bool(const Row&)> off;  // which rows it disables
    };
    // The list is copied into a vector that the lambda captures by value, because an
    // initializer_list's elements do not outlive the expression that made it.
    auto ruled = [](std::initializer_list<Rule> list) {
        return [rules = std::vector<Rule>(list)](const Row& row) { return std::find(rules.begin(), rules.end(), row.rule) != rules.end(); };
    };
    // The nodes are made once and reused by every turn. `layer` is selected and registered for
    // fading in the base state. `unfaded` is never registered. `orphan` is marked orphaned.
    auto layer = Kernel::MakeCounted<RasterNode>("Pixel");
    auto unfaded = Kernel::MakeCounted<RasterNode>("Unfaded");
    auto orphan = Kernel::MakeCounted<Node>("Gone");
    orphan->SetOrphaned(true);
    auto plain = Kernel::MakeCounted<PlainRaster>();
    // "history not saved" disables nothing, because the history setting only changes the tick of
    // its item.
    std::vector<Turn> turns = {
        {"nothing", [] {}, [](const Row&) { return false; }},
        {"commands that cannot be queued", [this] { controller->getCurrentView()->setCanEnqueueCommands(false); },
         ruled({Rule::CanEnqueue, Rule::Refiner, Rule::Liquify})},
        {"nothing pixel-selected", [this] { document->SetRasterSelection(Kernel::MakeCounted<SelectionRasterNode>(true)); },
         ruled({Rule::Refiner})},
        {"no pixel selection", [this] { document->SetRasterSelection(Kernel::Counted<SelectionRasterNode>()); }, ruled({Rule::Refiner})},
        {"nothing selected", [this] { document->m_currentSelection = SelectionOf({}); },
         ruled({Rule::SampledColour, Rule::Fade, Rule::Repeat})},
        {"raster content but no layer selected", [&] { document->m_currentSelection = SelectionOf({Held(plain.Get())}); },
         ruled({Rule::SampledColour, Rule::Fade})},
        {"a layer that cannot be faded selected", [&] { document->m_currentSelection = SelectionOf({unfaded->GetSelectable()}); },
         ruled({Rule::Fade})},
        {"an orphaned node selected", [&] { document->m_currentSelection = SelectionOf({layer->GetSelectable(), orphan->GetSelectable()}); },
         [](const Row& row) { return Names(kOffWithOrphansSelected, row.selector); }},
        {"a macro being recorded", [this] { document->SetRecordingMacro(true); },
         [](const Row& row) { return Names(kOffWhileRecordingAMacro, row.selector); }},
        {"no repeatable command", [this] { document->SetLastRepeatableCommand({}); }, ruled({Rule::Repeat})},
        {"a spread with a layer",
         [this] {
             auto spread = Kernel::MakeCounted<DocumentSpread>();
             spread->AddLayer(Kernel::MakeCounted<RasterNode>("Pixel"));
             document->SetCurrentSpread(spread);
         },
         ruled({Rule::Flatten})},
        {"history not saved", [this] { document->SetSaveHistory(false); }, [](const Row&) { return false; }},
    };
    // A std::set keeps each query name once, even when several rows share a query, so each query
    // gets a single turn.
    std::set<std::string> queries;
    for (const Row& row : kRows)
        if (row.query) queries.insert(row.query);
    for (const std::string& query : queries)
        turns.push_back({query + " saying no", [query] { appframework::testing::SetQueryAnswer(query, false); },
                         [query](const Row& row) { return row.query && row.query == query; }});

    // The states in which each row answers otherwise than its rule, reported once a row.
    std::map<std::string, std::vector<std::string>> wrong;
    // Only formats flagged as document formats can be opened, so the others are skipped.
    for (const Raster::PixelFormatInfo& info : Raster::kPixelFormats) {
        if (!info.document) continue;
        for (const Turn& turn : turns) {
            // Every turn starts from scratch: queries are reset, documents are closed, and the
            // state in which every rule says yes is rebuilt before the turn is applied.
            appframework::testing::Reset();
            while (controller->getCurrentView()) controller->closeCurrentDocument();
            ASSERT_NE(Show(info.code), nullptr);
            document->m_currentSelection = SelectionOf({layer->GetSelectable()});
            document->GetDocumentHistory()->SetFadeRewindable(Kernel::Counted<const MutableRasterInterface>(layer.Get()), "Blur");
            document->SetRasterSelection(Kernel::MakeCounted<SelectionRasterNode>(false));
            document->SetLastRepeatableCommand(Kernel::MakeCounted<NamedCommand>("Blur"));
            document->SetSaveHistory(true);
            turn.apply();
            for (const Row& row : kRows) {
                // A row should be off when the turn disables it or when its format mask has the
                // bit for this format set.
                const bool off = turn.off(row) || (OffFormats(row.selector) >> info.code & 1u);
                // An enabled answer equal to `off` is a mismatch: enabled where it should be off,
                // or disabled where it should be on.
                if (Validate(row.selector).enabled == off)
                    wrong[row.selector].push_back(std::string(off ? "enabled" : "disabled") + " in format " + std::to_string(info.code) + " with " +
                                                 turn.name);
            }
        }
    }
    // Failures are gathered so that each selector fails once, with a count and the first state,
    // instead of once for every mismatch.
    for (const auto& [selector, states] : wrong)
        ADD_FAILURE() << selector << " answers against its transcribed rule in " << states.size() << " states, the first: " << states.front();
}

TEST_F(Validation, FilterMembersWithRulesOfTheirOwn)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    // The journal line names the tool, which shows that these queries are asked of the current
    // view's tool.
    const std::string tool = DescribeTool(view->currentTool().Get());
    // With the filter query saying no, any enabled answer can only come from the item's own query.
    appframework::testing::SetQueryAnswer(kApplyFilter, false);
    // Chromatic aberration and invert follow only their own queries.
    for (const auto& [selector, query] : {std::pair{"chromaticAberration:", "RasterBaseTarget::CanChromaticAberration"},
                                          std::pair{"invert:", "RasterBaseTarget::CanInvert"}}) {
        for (bool answer : {true, false}) {
            appframework::testing::SetQueryAnswer(query, answer);
            const std::size_t start = platform::Journal::Instance().Size();
            EXPECT_EQ(Validate(selector).enabled, answer) << selector;
            // Exactly one line is logged, the item's own query, so the filter query is never asked
            // for these two items.
            EXPECT_EQ(platform::Journal::Instance().LinesSince(start), std::vector<std::string>{"Tessaron " + std::string(query) + "(" + tool + ")"});
        }
    }

    // Frequency separation is off while the selection holds an orphaned node, whatever the filter query says.
    appframework::testing::SetQueryAnswer(kApplyFilter, true);
    // The layer keeps the selection non-empty beside the orphan, so that only the orphan flag
    // changes between the two checks.
    auto orphan = Kernel::MakeCounted<Node>("Gone");
    auto layer = Kernel::MakeCounted<RasterNode>("Pixel");
    document->m_currentSelection = SelectionOf({layer->GetSelectable(), orphan->GetSelectable()});
    EXPECT_TRUE(Validate("frequencySeparation:").enabled);
    orphan->SetOrphaned(true);
    EXPECT_FALSE(Validate("frequencySeparation:").enabled);
    // Gaussian blur ignores orphans, which shows the orphan scan belongs to frequency separation
    // alone.
    EXPECT_TRUE(Validate("gaussianBlur:").enabled);

    // FFT denoise is off while a macro is recorded, else a filter like the others.
    for (bool applies : {true, false}) {
        appframework::testing::SetQueryAnswer(kApplyFilter, applies);
        // Recording a macro disables FFT denoise whatever the filter query says. Once recording
        // stops, the filter query alone decides.
        document->SetRecordingMacro(true);
        EXPECT_FALSE(Validate("fftDenoise:").enabled);
        document->SetRecordingMacro(false);
        EXPECT_EQ(Validate("fftDenoise:").enabled, applies);
    }
}

TEST_F(Validation, TheSelectionRefinersNeedQueuedCommandsAndSomethingPixelSelected)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    // The bool passed to SelectionRasterNode means empty, so true is "nothing pixel-selected".
    struct Case {
        bool canEnqueue;
        Kernel::Counted<SelectionRasterNode> pixels;
        bool enabled;
    };
    const Case cases[] = {
        {false, Kernel::MakeCounted<SelectionRasterNode>(false), false},
        {true, Kernel::MakeCounted<SelectionRasterNode>(true), false},
        {true, Kernel::MakeCounted<SelectionRasterNode>(false), true},
        {true, Kernel::Counted<SelectionRasterNode>(), false},  // none at all counts as empty
    };
    for (const Case& c : cases) {
        view->setCanEnqueueCommands(c.canEnqueue);
        document->SetRasterSelection(c.pixels);
        // All five refiners share one rule, so each case must give the same answer for every one
        // of them.
        for (const char* selector : {"growShrinkSelection:", "outlineSelection:", "refineSelection:", "featherSelection:", "smoothSelection:"})
            EXPECT_EQ(Validate(selector).enabled, c.enabled) << selector << " canEnqueue=" << c.canEnqueue;
    }
}

TEST_F(Validation, SaveWithHistoryIsTickedExactlyWhenTheDocumentSavesItsHistory)
{
    ASSERT_NE(Show(), nullptr);
    Ref<NSMenuItem> item = MakeItem("saveWithHistory:");
    // The order true, false, false, true checks both transitions and a repeat of the same value on
    // one reused item.
    for (bool saves : {true, false, false, true}) {
        document->SetSaveHistory(saves);
        EXPECT_EQ(Validate(*item), (Outcome{true, false, saves ? NSControlStateValueOn : NSControlStateValueOff, "Item"}));
    }
    // Without a view the tick stays.
    controller->closeCurrentDocument();
    // The tick from the last loop step (On) survives, while enabled drops to NO without a view.
    EXPECT_EQ(Validate(*item), (Outcome{false, false, NSControlStateValueOn, "Item"}));
}

// Fade and Repeat titles through a string table of a Resources folder of the test's own.
class Titles : public Validation {
protected:
    // Writes the table into the fixture's own folder and makes that folder the one that lookups
    // read.
    void UseStrings(const std::string& strings)
    {
        m_resources.WriteStrings(strings);
        m_resources.Use();
    }

private:
    // The folder belongs to the fixture, so its table lasts for the whole test.
    TestSupport::ResourcesFolder m_resources;
};

TEST_F(Titles, AreLookedUpUnderTheirContextAndFilledAsTheyAre)
{
    // Decoys under the bare key and another context prove both key and context.
    UseStrings("\"Fade\u2026 [Raster menu]\" = \"Estompar\u2026\";\n"
               "\"Fade %@\u2026 [Raster menu]\" = \"Estompar %@\u2026\";\n"
               "\"Repeat %@ [Raster menu]\" = \"Repetir %@\";\n"
               "\"Fade\u2026\" = \"wrong\";\n\"Repeat %@\" = \"wrong %@\";\n\"Fade %@\u2026 [Raster Menu]\" = \"wrong %@\";\n");
    ASSERT_NE(Show(), nullptr);
    Ref<NSMenuItem> fade = MakeItem("fade:");
    EXPECT_EQ(Validate(*fade), (Outcome{false, false, NSControlStateValueOff, "Estompar\u2026"}));
    // The description holds format specifiers, and the expected title shows them verbatim. This
    // proves the description is substituted as an argument and never used as a format.
    SelectFadeableRaster("Blur 50%@ %d %1");
    EXPECT_EQ(Validate(*fade), (Outcome{true, false, NSControlStateValueOff, "Estompar Blur 50%@ %d %1\u2026"}));

    Ref<NSMenuItem> repeat = MakeItem("repeat:");
    document->SetLastRepeatableCommand(Kernel::MakeCounted<NamedCommand>("Move %@ %d"));
    EXPECT_EQ(Validate(*repeat), (Outcome{true, false, NSControlStateValueOff, "Repetir Move %@ %d"}));
    // A command without a name gives an empty one.
    document->SetLastRepeatableCommand(Kernel::MakeCounted<NamedCommand>(nullptr));
    EXPECT_EQ(Validate(*repeat).title, "Repetir ");
}

TEST_F(Validation, RepeatAndItsSeparatorAreHiddenAndShownTogetherAndKeptWithoutAView)
{
    // MenuItem finds the real Repeat item in the menu, and secretSeparator is the separator that
    // is shown and hidden along with it.
    NSMenuItem* repeat = MenuItem("repeat:");
    NSMenuItem* separator = raster->secretSeparator();
    ASSERT_NE(repeat, nullptr);
    ASSERT_NE(separator, nullptr);
    ASSERT_NE(Show(), nullptr);
    auto layer = Kernel::MakeCounted<RasterNode>("Pixel");

    struct Step {
        const char* command;  // the last repeatable command's name, or none
        bool rasterSelected;
        bool enabled;
        bool hidden;
        const char* title;
    };
    // Hiding follows only whether a repeatable command exists. With no raster selected the item
    // stays visible but disabled. Clearing the command keeps the last name in the title, as step
    // four's "Repeat Blur" shows. The first step's "Repeat" is the item's untouched title.
    const Step steps[] = {
        {nullptr, true, false, true, "Repeat"},
        {"Blur", false, false, false, "Repeat Blur"},
        {"Blur", true, true, false, "Repeat Blur"},
        {nullptr, true, false, true, "Repeat Blur"},
        {"Move", true, true, false, "Repeat Move"},
    };
    for (const Step& step : steps) {
        document->SetLastRepeatableCommand(step.command ? Kernel::Counted<DocumentCommand>(Kernel::MakeCounted<NamedCommand>(step.command))
                                                        : Kernel::Counted<DocumentCommand>());
        document->m_currentSelection = step.rasterSelected ? SelectionOf({layer->GetSelectable()}) : SelectionOf({});
        EXPECT_EQ(raster->validateMenuItem(repeat), step.enabled) << step.title;
        EXPECT_EQ(repeat->isHidden(), step.hidden) << step.title;
        EXPECT_EQ(separator->isHidden(), step.hidden) << step.title;
        EXPECT_EQ(repeat->title().str(), step.title);
    }

    // With the view gone every item keeps its last title, state and visibility.
    SelectFadeableRaster("Blur");
    Ref<NSMenuItem> fade = MakeItem("fade:");
    EXPECT_TRUE(Validate(*fade).enabled);
    controller->closeCurrentDocument();
    // Without a view Repeat is disabled, but it stays visible with the title from the last step.
    EXPECT_FALSE(raster->validateMenuItem(repeat));
    EXPECT_FALSE(repeat->isHidden());
    EXPECT_FALSE(separator->isHidden());
    EXPECT_EQ(repeat->title().str(), "Repeat Move");
    EXPECT_EQ(Validate(*fade), (Outcome{false, false, NSControlStateValueOff, "Fade Blur\u2026"}));

    // A target whose separator was never connected shows and hides the item alone.
    Ref<MenuBarRasterController> unconnected = New<MenuBarRasterController>();
    ASSERT_NE(Show(), nullptr);
    Ref<NSMenuItem> item = MakeItem("repeat:");
    EXPECT_FALSE(unconnected->validateMenuItem(item.get()));
    EXPECT_TRUE(item->isHidden());
    EXPECT_FALSE(separator->isHidden());
}

TEST_F(Validation, TheLiquifyItemFollowsTheProductOnEveryValidationViewOrNot)
{
    // The setting is read on every validation. The order false, true, false checks hiding and
    // showing in both directions, with a view and without one.
    auto& settings = uiframework::testing::CurrentApplicationSettings();
    Ref<NSMenuItem> item = MakeItem("addLiquifyFilterRasterLayer:");
    for (bool withView : {false, true}) {
        if (withView) {
            ASSERT_NE(Show(), nullptr);
        }
        for (bool advanced : {false, true, false}) {
            settings.allowAdvancedOstraneFeatures = advanced;
            // Enabled follows only whether a view exists, while hidden follows only the setting.
            EXPECT_EQ(Validate(*item), (Outcome{withView, !advanced, NSControlStateValueOff, "Item"}))
                << "view=" << withView;
        }
    }
    // No application object: hidden, and no view either.
    settings.allowAdvancedOstraneFeatures = true;
    // Without an application object the item is hidden even though the setting allows it. The
    // application is restored before the check, so later code runs with it in place.
    appkit::testing::SetSharedApplication(nullptr);
    const Outcome outcome = Validate(*item);
    appkit::testing::SetSharedApplication(app.get());
    EXPECT_EQ(outcome, (Outcome{false, true, NSControlStateValueOff, "Item"}));
}

TEST_F(Validation, TheScansSkipGoneObjectsAndOtherKindsAndTakeTheFirstMatch)
{
    ASSERT_NE(Show(), nullptr);
    // A repeatable command is set so that Repeat's answer depends only on the selection.
    document->SetLastRepeatableCommand(Kernel::MakeCounted<NamedCommand>("Blur"));
    auto shape = Kernel::MakeCounted<ShapeNode>("Shape");
    auto first = Kernel::MakeCounted<RasterNode>("First");
    auto second = Kernel::MakeCounted<RasterNode>("Second");
    auto plain = Kernel::MakeCounted<PlainRaster>();
    auto history = document->GetDocumentHistory();
    // Each layer is registered with its own description, so the Fade title shows which layer the
    // scan picked.
    history->SetFadeRewindable(Kernel::Counted<const MutableRasterInterface>(first.Get()), "First blur");
    history->SetFadeRewindable(Kernel::Counted<const MutableRasterInterface>(second.Get()), "Second blur");

    struct Case {
        const char* name;
        Kernel::Counted<Selection> selection;
        bool sampledColour;
        std::string fadeTitle;
        bool repeat;
    };
    // The scans skip gone objects and shapes and take the first raster layer, so "Second" wins
    // over "First". Raster content that is not a layer is enough for Repeat but not for sampled
    // colour or Fade.
    const Case cases[] = {
        {"empty", SelectionOf({}), false, "Fade\u2026", false},
        {"none at all", Kernel::Counted<Selection>(), false, "Fade\u2026", false},
        {"gone object", SelectionOf({Kernel::JailCounted<Selectable>()}), false, "Fade\u2026", false},
        {"gone, shape, then rasters", SelectionOf({Kernel::JailCounted<Selectable>(), shape->GetSelectable(), second->GetSelectable(), first->GetSelectable()}),
         true, "Fade Second blur\u2026", true},
        {"raster content but no layer", SelectionOf({Held(plain.Get())}), false, "Fade\u2026", true},
        {"raster content, then a layer", SelectionOf({Held(plain.Get()), first->GetSelectable()}), true, "Fade First blur\u2026", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document->m_currentSelection = c.selection;
        EXPECT_EQ(Validate("selectSampledColour:").enabled, c.sampledColour);
        const Outcome fade = Validate("fade:");
        EXPECT_EQ(fade.title, c.fadeTitle);
        // Fade is enabled exactly when the scan found a layer, which is also when the title names
        // a description.
        EXPECT_EQ(fade.enabled, c.fadeTitle != "Fade\u2026");
        EXPECT_EQ(Validate("repeat:").enabled, c.repeat);
    }
}

TEST_F(Validation, NoItemOrNoActionOrAnotherAction)
{
    ASSERT_NE(Show(), nullptr);
    const std::size_t start = platform::Journal::Instance().Size();
    // A null item gets NO. Unknown selectors get the base answer, and the empty journal shows that
    // no rule's query was asked for them.
    EXPECT_FALSE(raster->validateMenuItem(nullptr));
    for (const char* other : {"", "terminate:", "zoomIn:"}) EXPECT_EQ(Validate(other), BaseAnswer(other)) << other;
    EXPECT_EQ(platform::Journal::Instance().LinesSince(start), std::vector<std::string>{});
}

// The counts of everything a rule may hold, in a state where every rule goes all the way.
class Counts : public Validation {
protected:
    // Every condition is set so that each rule goes all the way and takes every handle it can,
    // which leaves as many as possible to leak.
    void SetUp() override
    {
        Validation::SetUp();
        ASSERT_NE(Show(), nullptr);
        layer = SelectFadeableRaster("Blur");
        document->SetRasterSelection(Kernel::MakeCounted<SelectionRasterNode>(false));
        document->SetLastRepeatableCommand(Kernel::MakeCounted<NamedCommand>("Blur"));
        document->SetSaveHistory(true);
    }
    // Only the values before and after validation are compared, so the fixed offsets in these
    // expressions cancel out.
    std::vector<int> Now() const
    {
        return {controller->getCurrentView()->currentTool()->GetRefCount() - 1, document->GetRefCount(), document->GetState()->GetRefCount(),
                document->m_currentSelection->GetRefCount(), document->GetRasterSelection()->GetRefCount() - 1, layer->GetRefCount(),
                document->GetLastRepeatableCommand()->GetRefCount() - 1, document->GetCurrentSpread()->GetRefCount() - 1,
                controller->getCurrentView()->GetRefCount()};
    }
    Kernel::Counted<RasterNode> layer;
};

TEST_F(Counts, EveryHandleIsReleasedAfterEveryRuleAlsoWhenAQueryThrows)
{
    const std::vector<int> start = Now();
    for (const Row& row : kRows) {
        Ref<NSMenuItem> item = MakeItem(row.selector);
        // Each row is validated once normally and, if it has a query, once more while that query
        // throws. The exception must come through as std::runtime_error, and every count must be
        // back to its start value, so handles are released during unwinding too.
        raster->validateMenuItem(item.get());
        EXPECT_EQ(Now(), start) << row.selector;
        if (!row.query) continue;
        appframework::testing::SetThrowingFunction(row.query);
        EXPECT_THROW(raster->validateMenuItem(item.get()), std::runtime_error) << row.selector;
        // The throwing query is cleared straight away so that the next row's first validation runs
        // normally.
        appframework::testing::SetThrowingFunction("");
        EXPECT_EQ(Now(), start) << row.selector << " after the throw";
    }
}

}  // namespace
