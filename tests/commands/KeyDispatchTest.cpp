// Key dispatch of the shortcut tables: actions and their receivers, cycling a key's tools, the tools handled apart, following the toolbar.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "commands/KeyboardAcceleratorPopulator.h"
#include "platform/appframework/testing/AppFrameworkTesting.h"
#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSNumber.h"
#include "platform/appkit/NSUserDefaults.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Journal.h"
#include "platform/kernel/MainQueue.h"
#include "platform/objc/ActionTable.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/KeyEquivalentData.h"
#include "platform/uiframework/WorkspaceInfo.h"
#include "tests/commands/ModifierMasks.h"
#include "tests/support/FileText.h"
#include "tests/support/StartedApplication.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace TestKeys;
// The user default that makes tool keys need Shift when it is on, as the cycling cases show.
const NSString kPreference("com.quorvanet.Preferences.UseShiftCycleTools");
// The notification posted when a tool is picked on the toolbar; its object is the tool's number.
const NSString kToolClicked("com.quorvanet.toolui.toolclicked");

// Who received which action, with which argument.
struct Received {
    const NSObject* receiver;
    std::string action;
    const NSObject* argument;
    friend bool operator==(const Received&, const Received&) = default;
};
// A log shared by every probe class. SetUp clears it, and so do the per-case loops that compare
// it.
std::vector<Received> g_received;

// An object answering two actions, recording each.
class Probe : public NSObject {
public:
    // Each handler records its own object, the action and the sender. In key dispatch the sender
    // is the table that took the key.
    void first(NSObject* sender) { g_received.push_back({this, "first:", sender}); }
    void second(NSObject* sender) { g_received.push_back({this, "second:", sender}); }
    // The action table comes first; the base class still answers for its own selectors.
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || NSObject::respondsToSelector(s); }
    bool performSelector(SEL s, NSObject* sender) override
    {
        // perform answers false when the table lacks the selector, so the base class gets its
        // turn.
        return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender);
    }

private:
    static inline const objc::ActionTable<Probe> kActions{{"first:", &Probe::first}, {"second:", &Probe::second}};
};

// The application controller answers "both:" and "controllerOnly:".
class ProbeController : public AppController {
public:
    // The application also answers "both:", which shows whether the controller or the application
    // is asked first.
    void both(NSObject* sender) { g_received.push_back({this, "both:", sender}); }
    void controllerOnly(NSObject* sender) { g_received.push_back({this, "controllerOnly:", sender}); }
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || AppController::respondsToSelector(s); }
    bool performSelector(SEL s, NSObject* sender) override
    {
        return kActions.perform(*this, s, sender) || AppController::performSelector(s, sender);
    }

private:
    static inline const objc::ActionTable<ProbeController> kActions{{"both:", &ProbeController::both},
                                                                    {"controllerOnly:", &ProbeController::controllerOnly}};
};

// The application answers "both:" and "applicationOnly:" and makes the probe controller.
class ProbeApplication : public Application {
public:
    // The started application makes this controller, so the fixture's `controller` is a
    // ProbeController.
    Ref<AppController> createAppController() override { return New<ProbeController>(); }
    void both(NSObject* sender) { g_received.push_back({this, "both:", sender}); }
    void applicationOnly(NSObject* sender) { g_received.push_back({this, "applicationOnly:", sender}); }
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || Application::respondsToSelector(s); }
    bool performSelector(SEL s, NSObject* sender) override
    {
        return kActions.perform(*this, s, sender) || Application::performSelector(s, sender);
    }

protected:
    friend struct objc::Alloc;
    // Construction goes through objc::Alloc, as the friend declaration allows, so instances come
    // from New<>.
    ProbeApplication() = default;

private:
    static inline const objc::ActionTable<ProbeApplication> kActions{
        {"both:", &ProbeApplication::both}, {"applicationOnly:", &ProbeApplication::applicationOnly}};
};

// A table that answers "populatorOnly:" itself.
class ProbePopulator : public ToolsKeyboardAcceleratorPopulator {
public:
    // Reached only when neither the controller nor the application answers, which shows the table
    // itself is the last receiver tried.
    void populatorOnly(NSObject* sender) { g_received.push_back({this, "populatorOnly:", sender}); }
    bool respondsToSelector(SEL s) const override
    {
        return kActions.contains(s) || ToolsKeyboardAcceleratorPopulator::respondsToSelector(s);
    }
    bool performSelector(SEL s, NSObject* sender) override
    {
        return kActions.perform(*this, s, sender) || ToolsKeyboardAcceleratorPopulator::performSelector(s, sender);
    }

protected:
    friend struct objc::Alloc;
    ProbePopulator() = default;

private:
    static inline const objc::ActionTable<ProbePopulator> kActions{{"populatorOnly:", &ProbePopulator::populatorOnly}};
};

// Answers open panels as told and keeps what was asked.
class PanelAnswer : public appkit::ModalResponder {
public:
    // Keeps every request and hands back whatever `reply` holds at that moment; Answer sets it
    // before a key press.
    appkit::ModalAnswer answer(const appkit::ModalRequest& request) override
    {
        requests.push_back(request);
        return reply;
    }
    appkit::ModalAnswer reply;
    std::vector<appkit::ModalRequest> requests;
};

// A started application with the probe controller, a document with plain
// tools, and a populator with "m" on the tools 20, 21, 22, 23 (each its own
// general tool). The Shift preference is off.
class KeyDispatch : public StartedApplicationFixture<ProbeApplication> {
protected:
    void SetUp() override
    {
        g_received.clear();
        // Clearing the defaults before start turns the Shift preference off and drops any stored
        // state left from an earlier case.
        NSUserDefaults::standardUserDefaults()->reset();
        ASSERT_NO_FATAL_FAILURE(StartApplication());
        document = Kernel::MakeCounted<DocumentController>();
        // Plain tools by ID. The tests choose among these, and the place tool is added separately.
        for (ToolID id : {1, 2, 20, 21, 22, 23, 127, 128, 129, 130, 145, 146}) document->AddTool(Kernel::MakeCounted<Tool>(id));
        populator = New<ProbePopulator>();
        ASSERT_TRUE(populator);
        // Four unmodified registrations of "m" form one group. Its memory key is the IDs in
        // registration order, each followed by a comma: "20,21,22,23,".
        for (NSUInteger id : {20, 21, 22, 23}) populator->registerKey(NSString("m"), 0, id, NSString("tool"));
    }
    void TearDown() override
    {
        // Stops the table following toolbar picks before it is released.
        if (populator) populator->willRemoveFromActivePersona();
        populator = nullptr;
        // Drops completions a test left queued, such as the open panel's, so they cannot run in
        // the next case.
        Kernel::MainQueue::Instance().Clear();
        appkit::SetModalResponder(nullptr);
        StopApplication();
        app = nullptr;
        controller = nullptr;
        view = nullptr;
        document = nullptr;
        NSUserDefaults::standardUserDefaults()->reset();
    }
    // A fresh start for the next case of a table.
    void Reset()
    {
        // Runs this class's TearDown and SetUp (or an override's), so each table case starts from
        // a new application, document and table.
        TearDown();
        SetUp();
    }

    // Shows the document with the tool of that number current (none: no tool).
    DocumentView* Show(std::optional<ToolID> current)
    {
        Ref<Document> doc = controller->createDocumentWithController(Kernel::Counted<const DocumentController>(document), false);
        view = doc ? controller->showDocument(doc) : nullptr;
        if (!view) return nullptr;
        // No number gives an empty tool, which is the no-tool case.
        Kernel::Counted<Tool> tool = current ? document->GetToolByID(*current) : Kernel::Counted<Tool>();
        view->setCurrentTool(&tool);
        return view;
    }
    std::optional<ToolID> CurrentTool() const
    {
        Kernel::Counted<Tool> tool = view ? view->currentTool() : Kernel::Counted<Tool>();
        return tool ? std::optional<ToolID>(tool->GetToolID()) : std::nullopt;
    }
    // The tool the document stored so a later press can revert to it.
    std::optional<ToolID> RememberedTool() const { return view->document()->rememberedTool(); }
    // The last-cycled memory under a group key.
    std::optional<NSInteger> Memory(const char* groupKey) const
    {
        // A stored value that is not a number reads as nothing.
        auto* number = objc_cast<NSNumber>(populator->lastCycled()->objectForKey(NSString(groupKey)));
        return number ? std::optional<NSInteger>(number->integerValue()) : std::nullopt;
    }
    void Remember(const char* groupKey, Ref<NSObject> value) { populator->lastCycled()->setObject(value, NSString(groupKey)); }
    // Answers whether the table used the key.
    bool Press(const char* key, NSUInteger mask = 0) { return populator->acceptKey(NSString(key), mask); }
    void SetShiftPreference(bool on) { NSUserDefaults::standardUserDefaults()->setBool(on, kPreference); }

    DocumentView* view = nullptr;
    Ref<ProbePopulator> populator;
};

TEST_F(KeyDispatch, CyclingChoosesFromTheCurrentToolThePreferenceAndTheMemory)
{
    struct Case {
        const char* name;
        bool shiftPreference;
        std::optional<NSInteger> remembered;  // under "20,21,22,23," before the press
        ToolID current;
        NSUInteger mask;
        bool answer;
        ToolID toolAfter;
        std::optional<NSInteger> memoryAfter;
        std::optional<ToolID> rememberedForRevert;  // what the document was asked to remember
    };
    // Cycling traced with "steps to the next tool": 21 is at index 1, the press takes index 2
    // (tool 22), stores 2 and remembers 21 for a revert. With remembered 2 and a current tool
    // outside the group, the press brings back tool 22. When Shift and the preference disagree,
    // the press is refused and nothing changes.
    const Case cases[] = {
        {"steps to the next tool", false, std::nullopt, 21, 0, true, 22, 2, 21},
        {"wraps from the last to the first", false, std::nullopt, 23, 0, true, 20, 0, 23},
        {"outside the group brings back the remembered", false, 2, 1, 0, true, 22, 2, 1},
        {"outside the group, nothing remembered", false, std::nullopt, 1, 0, true, 20, 0, 1},
        {"outside, with Shift", false, std::nullopt, 1, kShift, true, 20, 0, 1},
        {"outside, with Shift and the preference", true, std::nullopt, 1, kShift, true, 20, 0, 1},
        {"outside, without Shift but with the preference", true, std::nullopt, 1, 0, true, 20, 0, 1},
        {"Shift without the preference refuses", false, std::nullopt, 21, kShift, false, 21, std::nullopt, std::nullopt},
        {"Shift refuses without touching the memory", false, 3, 21, kShift, false, 21, 3, std::nullopt},
        {"the preference steps with Shift", true, std::nullopt, 21, kShift, true, 22, 2, 21},
        {"the preference refuses the plain key", true, std::nullopt, 21, 0, false, 21, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SetShiftPreference(c.shiftPreference);
        // The index is stored as a number, the form Memory reads back.
        if (c.remembered) Remember("20,21,22,23,", NSNumber::numberWithUnsignedInteger(NSUInteger(*c.remembered)));
        ASSERT_NE(Show(c.current), nullptr);
        EXPECT_EQ(Press("m", c.mask), c.answer);
        EXPECT_EQ(CurrentTool(), c.toolAfter);
        EXPECT_EQ(Memory("20,21,22,23,"), c.memoryAfter);
        // A refused press leaves nothing remembered for a revert.
        EXPECT_EQ(RememberedTool(), c.rememberedForRevert);
    }
}

TEST_F(KeyDispatch, TheCurrentToolCountsByItsGeneralTool)
{
    // Where 129 stands for 127, with 127 on "q" it is in the group.
    appframework::testing::SetGeneralToolID(129, 127);
    populator->registerKey(NSString("q"), 0, 127, NSString("marquee"));
    populator->registerKey(NSString("q"), 0, 1, NSString("move"));
    // 129 stands for 127, which is index 0 of "127,1,". The press steps to index 1, tool 1, and
    // stores 1.
    Show(129);
    EXPECT_TRUE(Press("q"));
    EXPECT_EQ(CurrentTool(), 1u);
    EXPECT_EQ(Memory("127,1,"), 1);
    // The mapping is not cleared in TearDown, so the test clears it itself.
    appframework::testing::ClearGeneralToolIDs();
}

TEST_F(KeyDispatch, ASingleToolKeyRevertsWhenItsToolIsCurrent)
{
    populator->registerKey(NSString("i"), 0, 146, NSString("picker"));
    Show(1);
    // Tool 1 is remembered before switching to the picker, so there is something to revert to.
    view->document()->rememberCurrentToolIfNonEffectTool();
    Kernel::Counted<Tool> picker = document->GetToolByID(146);
    view->setCurrentTool(&picker);

    EXPECT_TRUE(Press("i"));
    EXPECT_EQ(CurrentTool(), 1u);  // back to the remembered tool
    // The revert stores no memory for the one-tool group.
    EXPECT_EQ(Memory("146,"), std::nullopt);

    // From another tool the single tool is chosen and nothing is remembered
    // for a group of one.
    EXPECT_TRUE(Press("i"));
    EXPECT_EQ(CurrentTool(), 146u);
    EXPECT_EQ(Memory("146,"), std::nullopt);
}

TEST_F(KeyDispatch, TheArtboardToolGivesWayWhenTheDocumentCannotAddArtboards)
{
    struct Case {
        bool canAddArtboards;
        ToolID current;
        ToolID toolAfter;
    };
    // Tool 2 is on the key. When the document cannot add artboards, the press chooses 145 instead.
    // When 145 is already current, the view reverts to the remembered tool 1.
    const Case cases[] = {
        {true, 1, 2},
        {false, 1, 145},
        {false, 145, 1},  // the substitute is current: the view reverts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "can add " << c.canAddArtboards << ", current " << c.current);
        Reset();
        populator->registerKey(NSString("c"), 0, 2, NSString("artboard"));
        document->SetCanAddArtboards(c.canAddArtboards);
        Show(1);
        // As in the single-tool test, tool 1 is remembered before the chosen tool is made current.
        view->document()->rememberCurrentToolIfNonEffectTool();
        Kernel::Counted<Tool> tool = document->GetToolByID(c.current);
        view->setCurrentTool(&tool);
        EXPECT_TRUE(Press("c"));
        EXPECT_EQ(CurrentTool(), c.toolAfter);
    }
}

TEST_F(KeyDispatch, TheFillToolIsTheDocumentsFirstFillToolWithoutMemoryOrRevert)
{
    auto fill = Kernel::MakeCounted<FillTool>();
    // The list holds a null slot, a raster fill tool and then two fill tools. The press must skip
    // the first two and land on `fill`, the first FillTool.
    document->AddTool(nullptr);
    document->AddTool(Kernel::MakeCounted<RasterFillTool>());
    document->AddTool(fill);
    document->AddTool(Kernel::MakeCounted<FillTool>());
    populator->registerKey(NSString("f"), 0, 20, NSString("other"));
    // 52 is not among the IDs SetUp added, yet its entry leads to `fill`, which is found by its
    // kind.
    populator->registerKey(NSString("f"), 0, 52, NSString("fill"));
    Show(20);

    EXPECT_TRUE(Press("f"));
    EXPECT_EQ(view->currentTool().Get(), fill.Get());
    // Neither a group memory nor a revert tool is stored for this choice.
    EXPECT_EQ(Memory("20,52,"), std::nullopt);
    EXPECT_EQ(RememberedTool(), std::nullopt);

    // Pressed again while the fill tool is current: the key steps to the
    // next tool (20), then back to the fill tool with no revert.
    EXPECT_TRUE(Press("f"));
    // `fill` counts as 52 here, so the press steps to index 0 of "20,52,", which is tool 20.
    EXPECT_EQ(CurrentTool(), 20u);
    EXPECT_TRUE(Press("f"));
    EXPECT_EQ(view->currentTool().Get(), fill.Get());
}

TEST_F(KeyDispatch, WithoutAFillToolTheViewGetsNoTool)
{
    populator->registerKey(NSString("f"), 0, 52, NSString("fill"));
    Show(1);
    EXPECT_TRUE(Press("f"));
    // With no fill tool, the view is left with an empty tool, yet the key still counts as used.
    EXPECT_EQ(CurrentTool(), std::nullopt);
}

TEST_F(KeyDispatch, ToolKeysNeedAViewAndActionKeysDoNot)
{
    Ref<Probe> probe = New<Probe>();
    populator->registerKey(NSString("a"), 0, sel("first:"), probe.get(), NSString("first"));
    Remember("20,21,22,23,", NSNumber::numberWithUnsignedInteger(1));

    // With no view shown, tool keys are refused with or without Shift, and the stored memory is
    // untouched.
    EXPECT_FALSE(Press("m"));
    EXPECT_FALSE(Press("m", kShift));
    EXPECT_EQ(Memory("20,21,22,23,"), 1);
    EXPECT_TRUE(Press("a"));
    // Action keys run without a view, and the action's sender is the table.
    EXPECT_EQ(g_received, (std::vector<Received>{{probe.get(), "first:", populator.get()}}));

    // Without an application controller at all the same holds.
    app->willTerminate();
    // The application and the shared application are dropped, so no application controller
    // remains.
    app = nullptr;
    appkit::testing::SetSharedApplication(nullptr);
    ASSERT_EQ(AppController::controller(), nullptr);
    EXPECT_FALSE(Press("m"));
    EXPECT_TRUE(Press("a"));
    // The second action ran; the log now holds both.
    EXPECT_EQ(g_received.size(), 2u);
}

TEST_F(KeyDispatch, AViewWithoutAToolChoosesAsFromOutsideTheGroup)
{
    Remember("20,21,22,23,", NSNumber::numberWithUnsignedInteger(3));
    Show(std::nullopt);
    // A view with no tool counts as outside the group, so remembered index 3 brings tool 23.
    EXPECT_TRUE(Press("m"));
    EXPECT_EQ(CurrentTool(), 23u);
}

TEST_F(KeyDispatch, ARememberedIndexOutsideTheGroupChoosesItsFirstTool)
{
    struct Case {
        const char* name;
        Ref<NSObject> stored;
    };
    // Index 7 is past the four tools, -1 is negative, and a probe is not a number. Each leads to
    // the first tool, and the memory is rewritten to 0.
    const Case cases[] = {
        {"past the end", NSNumber::numberWithUnsignedInteger(7)},
        {"negative", NSNumber::numberWithInteger(-1)},
        {"not a number", Ref<NSObject>(New<Probe>())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Remember("20,21,22,23,", c.stored);
        Show(1);
        EXPECT_TRUE(Press("m"));
        EXPECT_EQ(CurrentTool(), 20u);
        EXPECT_EQ(Memory("20,21,22,23,"), 0);
    }
}

TEST_F(KeyDispatch, EachKeyAndMaskRunsItsOwnAction)
{
    Ref<Probe> probe = New<Probe>();
    // The same key is registered with two masks, each with its own action.
    populator->registerKey(NSString("x"), 0, sel("first:"), probe.get(), NSString("first"));
    populator->registerKey(NSString("x"), kShift, sel("second:"), probe.get(), NSString("second"));
    populator->registerKey(NSString("y"), 0, sel("first:"), probe.get(), NSString("first"));
    Show(1);

    EXPECT_TRUE(Press("x"));
    EXPECT_TRUE(Press("x", kShift));
    // Shift with a key of actions only: the fallback looks for tools, runs nothing.
    EXPECT_FALSE(Press("y", kShift));
    // An unregistered key is refused.
    EXPECT_FALSE(Press("w"));
    EXPECT_EQ(g_received, (std::vector<Received>{{probe.get(), "first:", populator.get()},
                                                 {probe.get(), "second:", populator.get()}}));
}

TEST_F(KeyDispatch, TheLastRegistrationOfAKeyDecides)
{
    Ref<Probe> probe = New<Probe>();
    // Tools, then an action: the action runs.
    populator->registerKey(NSString("m"), 0, sel("first:"), probe.get(), NSString("first"));
    // An action, then tools: the tools cycle and the action is dropped.
    populator->registerKey(NSString("k"), 0, sel("second:"), probe.get(), NSString("second"));
    populator->registerKey(NSString("k"), 0, 127, NSString("marquee"));
    Show(1);

    EXPECT_TRUE(Press("m"));
    // The tool did not change: the action ran instead of cycling.
    EXPECT_EQ(CurrentTool(), 1u);
    EXPECT_TRUE(Press("k"));
    // 127 is the only tool of its group, chosen from outside.
    EXPECT_EQ(CurrentTool(), 127u);
    // Only "first:" ran; the action dropped from "k" left no record.
    EXPECT_EQ(g_received, (std::vector<Received>{{probe.get(), "first:", populator.get()}}));
}

TEST_F(KeyDispatch, AnActionWithoutTargetGoesToTheFirstThatAnswersIt)
{
    struct Case {
        const char* action;
        bool answer;
        const NSObject* receiver;
    };
    // Targetless actions go first to the controller (it wins "both:" over the application), then
    // to the application, then to the table itself. When nobody answers, the key is refused.
    const Case cases[] = {
        {"both:", true, controller},
        {"controllerOnly:", true, controller},
        {"applicationOnly:", true, app.get()},
        {"populatorOnly:", true, populator.get()},
        {"nobodysAction:", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        g_received.clear();
        // Clears earlier cases' registrations, so "z" holds only this case's action.
        populator->clearKeyCodes();
        populator->registerKey(NSString("z"), 0, sel(c.action), nullptr, NSString("action"));
        EXPECT_EQ(Press("z"), c.answer);
        if (c.receiver) EXPECT_EQ(g_received, (std::vector<Received>{{c.receiver, c.action, populator.get()}}));
        else EXPECT_TRUE(g_received.empty());
    }
}

TEST_F(KeyDispatch, ATargetThatDoesNotAnswerLeavesTheKeyUnused)
{
    Ref<Probe> probe = New<Probe>();
    // The explicit target does not answer "both:". The key is not passed on to the controller,
    // even though the controller answers it.
    populator->registerKey(NSString("z"), 0, sel("both:"), probe.get(), NSString("action"));
    EXPECT_FALSE(Press("z"));
    EXPECT_TRUE(g_received.empty());
}

TEST_F(KeyDispatch, TheShiftPreferenceIsReadOnEveryCall)
{
    // The preference is read from the defaults each time. Setting or removing it changes the next
    // answer with no other step.
    EXPECT_FALSE(populator->isSHIFTRequiredForToolShortcut());
    SetShiftPreference(true);
    EXPECT_TRUE(populator->isSHIFTRequiredForToolShortcut());
    NSUserDefaults::standardUserDefaults()->removeObjectForKey(kPreference);
    EXPECT_FALSE(populator->isSHIFTRequiredForToolShortcut());
}

class ToolbarFollowing : public KeyDispatch {
protected:
    void SetUp() override
    {
        KeyDispatch::SetUp();
        // "u" holds the marquee tools and then an action. As a key, "u" runs the action, but its
        // tools still form the group "127,128,129,130," for toolbar picks.
        for (NSUInteger id : {127, 128, 129, 130}) populator->registerKey(NSString("u"), 0, id, NSString("marquee"));
        populator->registerKey(NSString("i"), 0, 146, NSString("picker"));
        populator->registerKey(NSString("u"), 0, sel("first:"), nullptr, NSString("not a tool"));
        // Tool 2 again on "c" with Shift: only its first entry counts.
        populator->registerKey(NSString("d"), 0, 2, NSString("artboard"));
        populator->registerKey(NSString("c"), kShift, 2, NSString("artboard"));
        populator->registerKey(NSString("c"), kShift, 1, NSString("move"));
    }
    // Posts the toolbar notification with this object, which may be null or not a number.
    void Click(Ref<NSObject> object) { NSNotificationCenter::defaultCenter()->postNotificationName(kToolClicked, object.get()); }
    void Click(NSInteger tool) { Click(NSNumber::numberWithInteger(tool)); }
};

TEST_F(ToolbarFollowing, AToolbarPickIsRememberedByItsRawNumber)
{
    // The table follows toolbar picks only after this call.
    populator->willAddToActivePersona();
    Show(1);
    app->pickTool(129);  // the toolbar: makes 129 current and tells its observers
    // 129 is index 2 of its group.
    EXPECT_EQ(Memory("127,128,129,130,"), 2);
    Click(146);
    EXPECT_EQ(Memory("146,"), 0);  // a group of one is remembered too
    Click(2);
    EXPECT_EQ(Memory("2,"), 0);
    // Tool 2 also sits in "2,1," under Shift with "c", yet the pick is stored only under its first
    // entry's group.
    EXPECT_EQ(Memory("2,1,"), std::nullopt);
}

TEST_F(ToolbarFollowing, PicksOfToolsWithoutAnEntryOrWithoutANumberAreIgnored)
{
    populator->willAddToActivePersona();
    // Each click below is ignored. 77 has no entry; -1 and NSNotFound match no tool; a probe and
    // null are not numbers. The dictionary must not grow.
    const std::size_t before = populator->lastCycled()->count();
    Click(77);
    Click(-1);
    Click(NSInteger(NSNotFound));  // the number of an action entry's missing tool
    Click(Ref<NSObject>(New<Probe>()));
    Click(Ref<NSObject>());
    EXPECT_EQ(populator->lastCycled()->count(), before);
}

TEST_F(ToolbarFollowing, AfterAPickTheKeyBringsThePickedToolBack)
{
    populator->willAddToActivePersona();
    Show(1);
    // The last entry of "u" is an action: register the tools on "o" as well.
    for (NSUInteger id : {127, 128, 129, 130}) populator->registerKey(NSString("o"), 0, id, NSString("marquee"));
    // The click alone stores index 2; no view change is needed for that.
    Click(129);
    EXPECT_EQ(Memory("127,128,129,130,"), 2);
    // Pressed from tool 1, outside the group, the key reads index 2 and brings back 129.
    EXPECT_TRUE(Press("o"));
    EXPECT_EQ(CurrentTool(), 129u);
}

TEST_F(ToolbarFollowing, OnlyTheActivePersonasTableFollows)
{
    // Before willAddToActivePersona the table does not follow picks.
    Click(129);
    EXPECT_EQ(Memory("127,128,129,130,"), std::nullopt);
    populator->willAddToActivePersona();
    // After removal it stops following again.
    populator->willRemoveFromActivePersona();
    Click(129);
    EXPECT_EQ(Memory("127,128,129,130,"), std::nullopt);

    // A table released while it follows stops following with it.
    const std::size_t observers = NSNotificationCenter::defaultCenter()->observerCount();
    {
        Ref<ToolsKeyboardAcceleratorPopulator> replaced = New<ToolsKeyboardAcceleratorPopulator>();
        replaced->willAddToActivePersona();
        // Joining the active persona adds one observer.
        EXPECT_EQ(NSNotificationCenter::defaultCenter()->observerCount(), observers + 1);
    }
    // Releasing a table that still follows removes its observer, even without
    // willRemoveFromActivePersona.
    EXPECT_EQ(NSNotificationCenter::defaultCenter()->observerCount(), observers);
    // The click after the release only has to run through: no released table is left to answer it.
    Click(129);
}

// The place-file tool: an open panel, then the file's node to the place tool.
class PlaceFile : public KeyDispatch {
protected:
    void SetUp() override
    {
        KeyDispatch::SetUp();
        // logo.png has content; empty.png has none, and the cases show that no node is made from
        // it.
        TestSupport::WriteAll(folder.Path() / "logo.png", "not really a picture");
        TestSupport::WriteAll(folder.Path() / "empty.png", "");
        // The open panel is answered by `panel` and not shown.
        appkit::SetModalResponder(&panel);
        place = Kernel::MakeCounted<PlaceTool>();
        // "p" is on tool 126. The place tool is not added to the document here, so each test
        // decides whether it exists.
        populator->registerKey(NSString("p"), 0, 126, NSString("place"));
    }
    void TearDown() override
    {
        KeyDispatch::TearDown();
        // Released after the base TearDown.
        place = nullptr;
    }
    void Answer(NSModalResponse response, const char* file)
    {
        panel.reply.response = response;
        // The panel returns one path inside the temporary folder, whether or not that file exists.
        panel.reply.paths = {NSString(folder.File(file))};
    }

    const TestSupport::TemporaryFolder folder{"velmira-place"};
    PanelAnswer panel;
    Kernel::Counted<PlaceTool> place;
};

TEST_F(PlaceFile, AConfirmedFileGoesToThePlaceToolWhichBecomesCurrent)
{
    document->AddTool(place);
    Show(1);
    // Taken after Show, so the place step must give back every document reference it takes.
    const int documentCount = document->GetRefCount();
    Answer(NSModalResponseOK, "logo.png");

    EXPECT_TRUE(Press("p"));
    ASSERT_EQ(panel.requests.size(), 1u);
    EXPECT_EQ(panel.requests[0].kind, appkit::ModalRequest::Kind::OpenPanel);
    // The panel asks for a single file.
    EXPECT_FALSE(panel.requests[0].multiple);
    // The persona's types, with the plug-ins' ones.
    EXPECT_NE(std::find(panel.requests[0].fileTypes.begin(), panel.requests[0].fileTypes.end(), NSString("8bf")),
              panel.requests[0].fileTypes.end());
    EXPECT_EQ(CurrentTool(), 1u);  // nothing until the sheet's completion runs

    // Running the queue runs the sheet's completion, which places the file.
    Kernel::MainQueue::Instance().RunUntilIdle();
    EXPECT_EQ(view->currentTool().Get(), place.Get());
    ASSERT_TRUE(place->GetAssetDropper().GetObject());
    // The dropper holds a node described by the file's name.
    EXPECT_EQ(place->GetAssetDropper().GetObject()->GetDescription(false).str(), "logo.png");
    EXPECT_FALSE(place->GetAssetDropper().GetStyleSheet());
    // No memory is kept for the place tool.
    EXPECT_EQ(Memory("126,"), std::nullopt);
    EXPECT_EQ(document->GetRefCount(), documentCount);
}

TEST_F(PlaceFile, NothingIsPlacedUnlessAFileIsConfirmedAndANodeAndAPlaceToolExist)
{
    struct Case {
        const char* name;
        NSModalResponse response;
        const char* file;
        bool hasPlaceTool;
        bool nodeMade;
    };
    // The embed query runs only after OK. Cancelling, an empty file or a missing file gives no
    // node. Without a place tool a node is made, but there is nowhere to put it, and the view
    // keeps tool 1.
    const Case cases[] = {
        {"cancelled", NSModalResponseCancel, "logo.png", true, false},
        {"no node from an empty file", NSModalResponseOK, "empty.png", true, false},
        {"a missing file", NSModalResponseOK, "missing.png", true, false},
        {"no place tool", NSModalResponseOK, "logo.png", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        if (c.hasPlaceTool) document->AddTool(place);
        Show(1);
        const int documentCount = document->GetRefCount();
        const std::size_t journalStart = platform::Journal::Instance().Size();
        Answer(c.response, c.file);
        EXPECT_TRUE(Press("p"));
        Kernel::MainQueue::Instance().RunUntilIdle();
        EXPECT_EQ(CurrentTool(), 1u);
        // Reset went through PlaceFile's TearDown and SetUp, so `place` is a new tool in each
        // case.
        EXPECT_FALSE(place->GetAssetDropper().GetObject());
        EXPECT_EQ(document->GetRefCount(), documentCount);
        bool asked = false;
        for (const std::string& line : platform::Journal::Instance().LinesSince(journalStart))
            asked = asked || line.find("CommonBaseTarget::CreateNodeForEmbed") != std::string::npos;
        // The embed query is looked for in the journal, and it must appear exactly when the panel
        // was confirmed.
        EXPECT_EQ(asked, c.response == NSModalResponseOK);
    }
}

TEST_F(PlaceFile, TheSheetsCompletionFindsTheViewAgain)
{
    document->AddTool(place);
    Show(1);
    Answer(NSModalResponseOK, "logo.png");
    EXPECT_TRUE(Press("p"));
    controller->closeCurrentDocument();  // the document went before the user chose
    view = nullptr;
    // The completion runs after the document has closed. It finds no view and places nothing.
    Kernel::MainQueue::Instance().RunUntilIdle();
    EXPECT_FALSE(place->GetAssetDropper().GetObject());
}

}  // namespace
