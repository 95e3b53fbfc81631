// The UI framework's classes: base answers, hooks, host state, command objects, managers, dialogs and event routing.
#include <thread>

#include "platform/appframework/Application.h"
#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NSPanels.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/Dialogs.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/KeyEquivalentData.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/MenuBarController.h"
#include "platform/uiframework/NSMakeString.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"
#include "tests/platform/uiframework/UITestClasses.h"

#include <gtest/gtest.h>

using platform::Journal;

namespace {

// LinesSince returns the journal lines written after a given index. Tests take
// Journal::Instance().Size() just before the calls under test and compare only what followed, so
// lines left by earlier tests do not matter.
std::vector<std::string> LinesSince(std::size_t start) { return Journal::Instance().LinesSince(start); }

TEST(WorkspaceInfoTest, KeepsItsOwnCopiesRefusesBadIdsAndAnswersOppositeToThePersonas)
{
    Kernel::String name("Designer"), menu("MainMenuVector");
    Ref<WorkspaceInfo> w = New<WorkspaceInfo>(&WorkspaceInfo::initWithID, uitest::kVect, name, menu, ToolID(1));
    ASSERT_TRUE(w);
    // Appending to the caller's strings after initialisation leaves the workspace's name and menu
    // name unchanged, as the next two checks show.
    name += "!";
    menu += "!";
    EXPECT_EQ(w->name(), "Designer");
    EXPECT_EQ(w->menuName(), "MainMenuVector");
    EXPECT_EQ(w->tessaronUID(), uitest::kVect);
    EXPECT_EQ(w->defaultTool(), 1u);
    // A zero ID makes initWithID fail, so New yields an empty Ref.
    EXPECT_FALSE(New<WorkspaceInfo>(&WorkspaceInfo::initWithID, 0u, Kernel::String("X"), Kernel::String(), ToolID(1)));
    // A valid ID with both name and menu name empty also fails.
    EXPECT_FALSE(New<WorkspaceInfo>(&WorkspaceInfo::initWithID, uitest::kVect, Kernel::String(), Kernel::String(), ToolID(1)));

    // Each answer is the same for false and true, so in the base class the argument has no effect
    // on these six queries.
    for (bool argument : {false, true}) {
        EXPECT_FALSE(w->supportsCreateArtboards(argument));
        EXPECT_TRUE(w->allowTextRuler(argument));
        EXPECT_TRUE(w->allowTextFramePanel(argument));
        EXPECT_FALSE(w->canCreatePathText(argument));
        EXPECT_TRUE(w->allowTableText(argument));
        EXPECT_FALSE(w->supportGridPlanes(argument));
    }
    EXPECT_FALSE(w->allowContextChooser());
    EXPECT_FALSE(w->supportsTextureOnStroke());
    EXPECT_FALSE(w->allowRasterSelectionInLayersPage());
    EXPECT_TRUE(w->canShutdown());
    EXPECT_EQ(w->_preferredBrushType, 0);
    // All five public flags start false in a freshly initialised workspace.
    EXPECT_FALSE(w->_drawColourContextAsLine || w->_isPersistant || w->_supportsDeformGroupLayer || w->_displayExport || w->_viewIsRaster);
    EXPECT_EQ(w->studioController(), nullptr);

    const std::size_t start = Journal::Instance().Size();
    w->startup();
    w->resetMenusAndKeys();
    w->shutdown();
    // Each lifecycle call writes exactly one journal line, in call order, naming the workspace by
    // its quoted ID text.
    EXPECT_EQ(LinesSince(start), (std::vector<std::string>{"UIFramework WorkspaceInfo.startup('vect')",
                                                           "UIFramework WorkspaceInfo.resetMenusAndKeys('vect')",
                                                           "UIFramework WorkspaceInfo.shutdown('vect')"}));
    // PersonaIDText prints a value as quoted text here, while 7 comes out as plain decimal.
    EXPECT_EQ(PersonaIDText(0x68647220), "'hdr '");
    EXPECT_EQ(PersonaIDText(7), "7");
}

TEST(KeyEquivalentDataTest, StartsAsNoToolNoActionAndComparesKeyAndModifiersExactly)
{
    Ref<KeyEquivalentData> a = New<KeyEquivalentData>();
    // A new entry uses NSNotFound as its tool ID, meaning no tool. It has no action, no target, no
    // super title and category 0.
    EXPECT_EQ(a->associatedToolID(), NSUInteger(NSNotFound));
    EXPECT_FALSE(a->action());
    EXPECT_EQ(a->target(), nullptr);
    EXPECT_EQ(a->superTitle(), nullptr);
    EXPECT_EQ(a->categoryUID(), 0u);
    // hasValidKey stays false until a key is set.
    EXPECT_FALSE(a->hasValidKey());
    a->setKey("v");
    a->setModifierMask(0x20000);
    EXPECT_TRUE(a->hasValidKey());
    Ref<KeyEquivalentData> b = New<KeyEquivalentData>();
    b->setKey("v");
    // The comparison includes the modifier mask. b has the same key "v" but no mask yet, so the
    // two entries differ until b gets the same mask.
    EXPECT_FALSE(a->isEqualToKey(b.get()));
    b->setModifierMask(0x20000);
    EXPECT_TRUE(a->isEqualToKey(b.get()));
    // Comparing with null is false rather than a crash.
    EXPECT_FALSE(a->isEqualToKey(nullptr));
    const NSString super("View");
    a->setSuperTitle(&super);
    // superTitle returns a pointer, so it is checked non-null before being dereferenced.
    ASSERT_NE(a->superTitle(), nullptr);
    EXPECT_EQ(*a->superTitle(), "View");
}

TEST(CommandObjects, AnswerTheirActionsJournalTheSenderAndAreSingletons)
{
    CommandControllerManager* manager = CommandControllerManager::GetInstance();
    // GetInstance returns the same manager on every call.
    ASSERT_EQ(manager, CommandControllerManager::GetInstance());
    // Each case names a command object, one action it must answer, and the name objectNamed must
    // map back to that object. viewCommands appears twice, once with an action that has no
    // trailing colon.
    struct Case { NSObject* object; const char* action; const char* name; };
    for (const Case& c : {Case{manager->tableCommands(), "insertRow:", "tableCommands"},
                          Case{manager->vectorCommands(), "curveNodeReverseCurve:", "vectorCommands"},
                          Case{manager->spellingCommands(), "learnSpelling:", "spellingCommands"},
                          Case{manager->viewCommands(), "SetFillTo50Grey", "viewCommands"},
                          Case{manager->viewCommands(), "setToContrastInvertBlendMode:", "viewCommands"},
                          Case{manager->studioCommands(), "toggleLiquifyMeshPage", "studioCommands"}}) {
        ASSERT_NE(c.object, nullptr);
        EXPECT_TRUE(c.object->respondsToSelector(sel(c.action))) << c.action;
        EXPECT_EQ(manager->objectNamed(c.name), c.object);
        Ref<NSMenuItem> item = New<NSMenuItem>();
        item->setTitle("Item");
        item->setTag(3);
        // The sender's title, tag and represented object all appear in the expected journal line,
        // so performing an action records the sender's fields.
        item->setRepresentedObject(NSStringAsObject("wrld"));
        const std::size_t start = Journal::Instance().Size();
        // performSelector returns true when the object handled the action. The journal line has
        // the form "UIFramework <name>.<action>(<sender fields>)".
        EXPECT_TRUE(c.object->performSelector(sel(c.action), item.get()));
        EXPECT_EQ(LinesSince(start), std::vector<std::string>{std::string("UIFramework ") + c.name + "." + c.action +
                                                              "({title=\"Item\", tag=3, represented=\"wrld\"})"});
    }
    // Each command object answers only its own actions; the spelling action is not reachable
    // through tableCommands.
    EXPECT_FALSE(manager->tableCommands()->respondsToSelector(sel("learnSpelling:")));
    // An unknown selector returns false, even with a null sender.
    EXPECT_FALSE(manager->viewCommands()->performSelector(sel("noSuchAction:"), nullptr));

    const std::size_t start = Journal::Instance().Size();
    // A direct call still journals under its full selector form, with the quoted word and the flag
    // as arguments.
    manager->spellingCommands()->changeWord("world", false);
    EXPECT_EQ(LinesSince(start), std::vector<std::string>{"UIFramework spellingCommands.changeWord:findNext:(\"world\", false)"});
}

TEST(CommandObjects, StudioPagesGetToggleSelectorsOfTheirOwn)
{
    StudioCommands* studio = CommandControllerManager::GetInstance()->studioCommands();
    std::set<SEL> seen;
    // Each of the five page IDs maps to a selector the studio object answers. Repeat lookups give
    // the same selector, and all five differ, so the set ends with five entries.
    for (NSUInteger page : {10u, 33u, 64u, 73u, 75u}) {
        SEL s = studio->toggleSelectorViaPageID(page);
        EXPECT_TRUE(s);
        EXPECT_TRUE(studio->respondsToSelector(s));
        EXPECT_EQ(s, studio->toggleSelectorViaPageID(page));
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 5u);
    // None of the page selectors is the generic effects toggle, and the object answers neither
    // generic studio toggle name.
    EXPECT_FALSE(seen.count(sel("toggleEffectsPage")));
    EXPECT_FALSE(studio->respondsToSelector(sel("toggleStudioPage")));
    EXPECT_FALSE(studio->respondsToSelector(sel("toggleStudioPage1x")));
}

TEST(Managers, PanelsAreJournalledTheLiveMaskPanelWantsTheMainThread)
{
    AppPanelManager* panels = AppPanelManager::standardPanelManager();
    const std::size_t start = Journal::Instance().Size();
    panels->showTableExtender(true);
    panels->showAdjustmentsPanel();
    panels->showLiveMaskPanel();
    // The call from another thread journals with "offMainThread". The join ensures its line is
    // written before the comparison reads the journal.
    std::thread([panels] { panels->showLiveMaskPanel(); }).join();
    StylesManager::defaultManager()->addStylesFromSelectionToCurrentCategory();
    EXPECT_EQ(LinesSince(start), (std::vector<std::string>{"UIFramework AppPanelManager.showTableExtender(true)",
                                                           "UIFramework AppPanelManager.showAdjustmentsPanel()",
                                                           "UIFramework AppPanelManager.showLiveMaskPanel()",
                                                           "UIFramework AppPanelManager.showLiveMaskPanel(offMainThread)",
                                                           "UIFramework StylesManager.addStylesFromSelectionToCurrentCategory()"}));
}

TEST(Managers, TheStudioHasTheSwatchesPage)
{
    StudioManager* studio = StudioManager::GetInstance();
    // Page 12 is a SwatchesPage, found through dynamic_cast; page 13 gives null.
    auto* swatches = dynamic_cast<SwatchesPage*>(studio->pageWithID(12));
    ASSERT_NE(swatches, nullptr);
    EXPECT_EQ(studio->pageWithID(13), nullptr);
    Kernel::Counted<Selection> none;
    // An empty counted selection can never be added, whatever the flags.
    EXPECT_FALSE(swatches->canAddFromSelection(none, true, true));
    auto node = Kernel::MakeCounted<Node>();
    auto selection = Kernel::MakeCounted<MutableSelection>();
    selection->AddSelectable(node->GetSelectable(), false);
    Kernel::Counted<Selection> some(selection);
    // With one selected node, the answer follows the first flag in these two calls: true allows
    // adding and false refuses.
    EXPECT_TRUE(swatches->canAddFromSelection(some, true, false));
    EXPECT_FALSE(swatches->canAddFromSelection(some, false, false));
    const std::size_t start = Journal::Instance().Size();
    // Adding from an empty selection is still journalled, printed as "empty".
    swatches->addFromSelection(none, false, true);
    EXPECT_EQ(LinesSince(start), std::vector<std::string>{"UIFramework SwatchesPage.addFromSelection(empty, false, true)"});
}

// Answers every modal request with a fixed response and keeps the requests.
class Responder : public appkit::ModalResponder {
public:
    // The responder keeps one fixed response and the list of paths to return with every answer.
    explicit Responder(NSModalResponse response, std::vector<NSString> paths = {}) : m_response(response), m_paths(std::move(paths)) {}
    // Each request is stored before answering, so tests can inspect the message and buttons a
    // dialog built.
    appkit::ModalAnswer answer(const appkit::ModalRequest& request) override
    {
        requests.push_back(request);
        return {m_response, m_paths};
    }
    std::vector<appkit::ModalRequest> requests;

private:
    NSModalResponse m_response;
    std::vector<NSString> m_paths;
};

TEST(Dialogs, AlertPanelFormatsItsMessageAndLeavesNilButtonsOut)
{
    // Every alert shown while this responder is installed returns 1001.
    Responder responder(1001);
    appkit::SetModalResponder(&responder);
    // Each %@ is replaced in order by the extra strings: "%@ is %@" with "Raster" and "busy"
    // becomes "Raster is busy". Null buttons after "No" are left out of the button list.
    EXPECT_EQ(OrvelleRunAlertPanel("Title", "%@ is %@", "Yes", "No", nullptr, {"Raster", "busy"}), 1001);
    EXPECT_EQ(OrvelleRunAlertPanel("Title", "plain", "Dismiss", nullptr, nullptr), 1001);
    // The responder is removed before the checks, because the last call must run with none
    // installed.
    appkit::SetModalResponder(nullptr);
    ASSERT_EQ(responder.requests.size(), 2u);
    EXPECT_EQ(responder.requests[0].message, "Raster is busy");
    EXPECT_EQ(responder.requests[0].buttons, (std::vector<NSString>{"Yes", "No"}));
    EXPECT_EQ(responder.requests[1].buttons, (std::vector<NSString>{"Dismiss"}));
    // With no responder installed, the alert returns 1000 without recording anything.
    EXPECT_EQ(OrvelleRunAlertPanel("Title", "headless", "OK", nullptr, nullptr), 1000);
}

TEST(Dialogs, InputSheetHandsTheTextAndResponseToItsHandlerOnce)
{
    NSString entered;
    std::vector<NSInteger> results;
    auto handler = [&](const NSString& text, NSInteger result) { entered = text; results.push_back(result); };
    Ref<RunInputSheetHelper> sheet = New<RunInputSheetHelper>(&RunInputSheetHelper::initWithMessage, NSString("Snapshot"),
                                                              NSString("Name"), nullptr, NSString("Snapshot 1"), handler);
    // With no responder, run returns 0 and passes the default text "Snapshot 1" to the handler.
    EXPECT_EQ(sheet->run(), 0);
    EXPECT_EQ(entered, "Snapshot 1");
    // This responder answers 1 with one path, and that path becomes the text handed to the
    // handler.
    Responder responder(1, {"Before blur"});
    appkit::SetModalResponder(&responder);
    EXPECT_EQ(sheet->run(), 1);
    appkit::SetModalResponder(nullptr);
    EXPECT_EQ(entered, "Before blur");
    // The handler ran exactly once per run, receiving each run's response in order.
    EXPECT_EQ(results, (std::vector<NSInteger>{0, 1}));

    Ref<NewPatternWindowController> pattern = New<NewPatternWindowController>();
    ASSERT_TRUE(pattern && pattern->window());
    // The controller builds its window on creation, with this fixed title.
    EXPECT_EQ(pattern->window()->title(), "New Pattern Layer");
}

TEST(Dialogs, LanguageNamesStringsAndOpenPanelTypes)
{
    // The hyphen in "en-GB" becomes an underscore. An empty reference gives an empty string rather
    // than failing.
    EXPECT_EQ(LanguageCodeNames::convertFromStoryLanguageCode(Kernel::CountedCFRef("en-GB")), "en_GB");
    EXPECT_EQ(LanguageCodeNames::convertFromStoryLanguageCode(Kernel::CountedCFRef()), "");
    EXPECT_EQ(NSMakeString(Kernel::LocalisedString("Zoom Tool")), "Zoom Tool");
    Ref<NSOpenPanel> panel = NSOpenPanel::openPanel();
    NSOpenPanelHelper::setPersonaAllowedFileTypes(panel.get(), false);
    const auto plain = panel->allowedFileTypes();
    NSOpenPanelHelper::setPersonaAllowedFileTypes(panel.get(), true);
    // Passing true adds exactly one file type to what false allows, and "png" is among the false
    // set.
    EXPECT_EQ(panel->allowedFileTypes().size(), plain.size() + 1);
    EXPECT_NE(std::find(plain.begin(), plain.end(), NSString("png")), plain.end());
    // With no key event sent, isCommandKeyDown reports false.
    EXPECT_FALSE(NSEventUI::isCommandKeyDown());
}

// An application started the way the main loop starts it, with a document shown.
class Host : public ::testing::Test {
protected:
    // The order matters. The test classes must be registered and the app made shared before
    // finishLaunching, because AppController::controller() is read only after launching.
    void SetUp() override
    {
        uitest::RegisterClasses(objc::ClassRegistry::shared());
        app = New<uitest::UITestApp>();
        appkit::testing::SetSharedApplication(app.get());
        app->finishLaunching();
        controller = AppController::controller();
        ASSERT_NE(controller, nullptr);
        document = Kernel::MakeCounted<DocumentController>();
        // The standard tools are added so that tool IDs such as 36 and 400 resolve in the tests.
        AddStandardTools(*document);
    }
    // After terminating, the shared-command factory is replaced by one returning an empty Ref.
    // Otherwise an application created later in this process could still get an object registered
    // by an earlier test. The persona is shut down for the same reason.
    void TearDown() override
    {
        if (app) app->willTerminate();
        appkit::testing::SetSharedApplication(nullptr);
        objc::ClassRegistry::shared().addFactory("CommonSharedCommandController", [] { return Ref<NSObject>(); });
        PersonaController::GetInstance()->ShutdownPersona();
    }
    // A failed document creation returns nullptr instead of calling showDocument with null.
    DocumentView* Show(bool embedded = false)
    {
        Ref<Document> doc = controller->createDocumentWithController(Kernel::Counted<const DocumentController>(document), embedded);
        return doc ? controller->showDocument(doc) : nullptr;
    }
    // The static_cast assumes the current workspace was made by the registered test classes; the
    // result is only valid while that holds.
    uitest::RecordingKeys& Keys() { return *static_cast<uitest::TestWorkspace*>(controller->currentWorkspace())->keys; }

    Ref<uitest::UITestApp> app;
    AppController* controller = nullptr;
    Kernel::Counted<DocumentController> document;
};

TEST_F(Host, WithoutAViewEveryQueryAnswersNothing)
{
    EXPECT_EQ(controller->getCurrentView(), nullptr);
    EXPECT_EQ(controller->getCurrentDocument(), nullptr);
    EXPECT_EQ(controller->getCurrentWindow(), nullptr);
    EXPECT_FALSE(controller->getCurrentTool());
    EXPECT_EQ(controller->getCurrentUnsafeDocumentController(), nullptr);
    EXPECT_FALSE(controller->isMainWindowVisible());
    Ref<MenuBarController> menuBar = New<MenuBarController>();
    Ref<NSMenuItem> item = New<NSMenuItem>();
    item->setAction(sel("validateMenuItem:"));
    // With no view shown, the menu bar refuses even its own validation selector.
    EXPECT_FALSE(menuBar->validateMenuItem(item.get()));
}

TEST_F(Host, AShownDocumentIsTheCurrentViewWithItsToolsAndHandles)
{
    // Passing true creates an embedded document, as isEmbedded confirms below.
    DocumentView* view = Show(true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controller->getCurrentView(), view);
    EXPECT_TRUE(controller->isMainWindowVisible());
    EXPECT_TRUE(view->document()->isEmbedded());
    EXPECT_EQ(controller->getCurrentUnsafeDocumentController(), document.Get());
    EXPECT_EQ(controller->getCurrentWindow()->documentView(), view);
    EXPECT_EQ(NSApp()->keyWindow(), controller->getCurrentWindow());

    // A session holds exactly one extra reference to the document controller while it lives. It
    // releases that reference when it leaves the scope, bringing the count back to the starting
    // value.
    const int count = document->GetRefCount();
    {
        Kernel::Counted<DocumentControllerSession> session = view->safeDocumentController();
        ASSERT_TRUE(session);
        EXPECT_EQ(session->GetDocumentController(), document.Get());
        EXPECT_EQ(document->GetRefCount(), count + 1);
    }
    EXPECT_EQ(document->GetRefCount(), count);

    view->setSuitableToolByID(36);
    Kernel::Counted<Tool> brush = controller->getCurrentTool();
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->GetToolID(), 36u);
    // Only the brush, tool 36, is remembered. After tool 400 is selected, the second remember call
    // keeps 36, so reverting from an empty tool brings back the brush.
    view->document()->rememberCurrentToolIfNonEffectTool();
    view->setSuitableToolByID(400);  // an effect tool is never remembered
    view->document()->rememberCurrentToolIfNonEffectTool();
    Kernel::Counted<Tool> none;
    view->setCurrentTool(&none);
    EXPECT_FALSE(view->currentTool());
    view->revertToRememberTool();
    EXPECT_EQ(view->currentTool(), brush);

    controller->getCurrentWindow()->setFrame(NSRect{{100, 200}, {640, 480}});
    // The window sits at (100, 200) and the selected text rect at (10, 20). The screen rect adds
    // the window origin, giving (110, 220), and keeps the height of 12.
    view->setSelectedRange(NSMakeRange(4, 5), NSRect{{10, 20}, {30, 12}});
    NSRange actual;
    const NSRect onScreen = view->firstRectForCharacterRange(view->selectedRange(), &actual);
    EXPECT_EQ(actual, NSMakeRange(4, 5));
    EXPECT_EQ(onScreen.origin.x, 110);
    EXPECT_EQ(onScreen.origin.y, 220);
    EXPECT_EQ(onScreen.size.height, 12);

    // A view starts in single mode. Split mode is then set, and mirror mode counts as neither
    // single nor split.
    EXPECT_TRUE(view->isSingleViewMode());
    view->setSplitViewMode("", "");
    EXPECT_TRUE(view->isSplitViewMode());
    view->setMirrorViewMode("", "");
    EXPECT_FALSE(view->isSingleViewMode() || view->isSplitViewMode());
    EXPECT_TRUE(view->canEnqueueCommands());
    // isRecordingMacro reads the flag from the shown document's controller.
    document->SetRecordingMacro(true);
    EXPECT_TRUE(view->isRecordingMacro());

    Ref<MenuBarController> menuBar = New<MenuBarController>();
    Ref<NSMenuItem> item = New<NSMenuItem>();
    item->setAction(sel("validateMenuItem:"));
    EXPECT_FALSE(menuBar->validateMenuItem(item.get()));  // an action it does not answer
    // Document initialisation fails with an empty controller, so New yields an empty Ref.
    EXPECT_FALSE(New<Document>(&Document::initWithController, Kernel::Counted<const DocumentController>(), false));

    // Closing the only document clears the current view and hides the main window.
    controller->closeCurrentDocument();
    EXPECT_EQ(controller->getCurrentView(), nullptr);
    EXPECT_FALSE(controller->isMainWindowVisible());
}

TEST_F(Host, AViewWithoutADocumentCanBeShownAndAnswersNoDocument)
{
    // showView refuses null and creates no window.
    EXPECT_EQ(controller->showView(nullptr), nullptr);
    EXPECT_EQ(controller->getCurrentWindow(), nullptr);
    DocumentView* view = controller->showView(New<DocumentView>());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controller->getCurrentView(), view);
    EXPECT_EQ(controller->getCurrentDocument(), nullptr);
    EXPECT_EQ(view->unsafeDocumentController(), nullptr);
    EXPECT_FALSE(view->safeDocumentController());
    // A view with no document has no controller of either kind and refuses to enqueue commands.
    EXPECT_FALSE(view->canEnqueueCommands());
}

TEST_F(Host, WorkspaceSwitchesTellTheShortcutTablesAndUnknownPersonasChangeNothing)
{
    ASSERT_EQ(controller->currentWorkspace()->tessaronUID(), uitest::kVect);
    // drawing stays bound to the first workspace's key recorder after the switch below, so it can
    // show what that workspace was told.
    uitest::RecordingKeys& drawing = Keys();
    EXPECT_EQ(drawing.events, std::vector<std::string>{"willAdd"});
    EXPECT_TRUE(controller->supportsWorkspace(uitest::kPixe));
    EXPECT_FALSE(controller->supportsWorkspace(0x74656368));  // no technical workspace registered here
    EXPECT_TRUE(controller->supportsWorkspace(0x72617374));   // the framework's own raster workspace

    controller->setupWorkspaceByUID(uitest::kPixe);
    EXPECT_EQ(controller->currentWorkspace()->tessaronUID(), uitest::kPixe);
    // The old workspace's keys got "willRemove" and the new workspace's keys got "willAdd". Keys()
    // now returns the new workspace's recorder.
    EXPECT_EQ(drawing.events, (std::vector<std::string>{"willAdd", "willRemove"}));
    EXPECT_EQ(Keys().events, std::vector<std::string>{"willAdd"});

    const std::size_t start = Journal::Instance().Size();
    // An ID with no registered workspace leaves the current workspace unchanged and only journals
    // the miss.
    controller->setupWorkspaceByUID(0x74656368);
    EXPECT_EQ(controller->currentWorkspace()->tessaronUID(), uitest::kPixe);
    EXPECT_EQ(LinesSince(start), std::vector<std::string>{"UIFramework AppController.workspaceMissing('tech')"});
}

TEST_F(Host, KeysAndRightClicksGoToTheActiveWorkspacesObjects)
{
    ASSERT_NE(Show(), nullptr);
    app->sendEvent(NSEvent::keyEvent("t", NSEventModifierFlagShift).get());
    app->sendEvent(NSEvent::keyEvent("x", 0).get());
    // The key recorder logs key events with their modifier flags passed on unchanged. Right-clicks
    // are logged by their last two arguments as kind and index, with -1 kept as is.
    app->sendEvent(NSEvent::rightMouseEvent({5, 5}, 0, 2, 3).get());
    app->sendEvent(NSEvent::rightMouseEvent({5, 5}, 0, 0, -1).get());
    EXPECT_EQ(Keys().events, (std::vector<std::string>{"willAdd", "key t 131072", "key x 0", "menu kind=2 index=3",
                                                       "menu kind=0 index=-1"}));
}

TEST_F(Host, BaseAnswersComeFromTheSettingsAndTheHooksAreVisible)
{
    auto& settings = uiframework::testing::CurrentApplicationSettings();
    // The answer is read from the settings on every call, so changing the setting mid-test changes
    // the result at once.
    settings.supportVectoralExport = false;
    EXPECT_FALSE(app->supportVectoralExport());
    settings.supportVectoralExport = true;
    EXPECT_TRUE(app->supportVectoralExport());
    EXPECT_EQ(Application::build(), settings.build);
    EXPECT_FALSE(app->deployToAppStore());
    EXPECT_TRUE(app->deployToCustomerBeta());
    EXPECT_FALSE(controller->canDragStudioTabs());
    EXPECT_FALSE(controller->hasToolPalette());
    // This controller allows any selector except "forbidden:".
    EXPECT_TRUE(controller->isSelectorAllowed(sel("anything:")));
    EXPECT_FALSE(controller->isSelectorAllowed(sel("forbidden:")));

    const std::size_t start = Journal::Instance().Size();
    // The qualified call skips the test app's override and reaches the base implementation. The
    // base journals itself, and its controller's createWorkspaces returns an empty array, which is
    // journalled too.
    Ref<AppController> plain = app->Application::createAppController();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->createWorkspaces()->count(), 0u);
    EXPECT_EQ(LinesSince(start), (std::vector<std::string>{"UIFramework Application.createAppController()",
                                                           "UIFramework AppController.createWorkspaces()"}));
}

// A shared command controller with one allowed and one forbidden action.
class SharedCommands : public NSObject {
public:
    bool init() { return NSObject::init(); }
    void allowed(NSObject*) { ++allowedCount; }
    void forbidden(NSObject*) { ++forbiddenCount; }
    // Both overrides check the action table first and fall back to NSObject, so the table adds
    // selectors without hiding inherited ones.
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || NSObject::respondsToSelector(s); }
    bool performSelector(SEL s, NSObject* sender) override { return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender); }
    int allowedCount = 0, forbiddenCount = 0;

private:
    static const ActionTable<SharedCommands> kActions;
};
// The table maps each selector name to the member it runs.
const ActionTable<SharedCommands> SharedCommands::kActions{{"allowed:", &SharedCommands::allowed}, {"forbidden:", &SharedCommands::forbidden}};

TEST(HostActions, ActionsReachTheSharedControllerOnlyWhenTheControllerAllowsThem)
{
    // The class is registered under this name before the app launches, so finishLaunching can make
    // the shared controller from it.
    objc::ClassRegistry::shared().add<SharedCommands>("CommonSharedCommandController");
    uitest::RegisterClasses(objc::ClassRegistry::shared());
    Ref<uitest::UITestApp> app = New<uitest::UITestApp>();
    appkit::testing::SetSharedApplication(app.get());
    app->finishLaunching();
    auto* shared = dynamic_cast<SharedCommands*>(app->objectMadeByName("CommonSharedCommandController"));
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(app->respondsToSelector(sel("allowed:")));
    EXPECT_TRUE(app->sendAction(sel("allowed:"), nullptr, nullptr));
    const std::size_t start = Journal::Instance().Size();
    // The refused action is journalled and never reaches the shared object, as its counts show.
    EXPECT_FALSE(app->sendAction(sel("forbidden:"), nullptr, nullptr));
    EXPECT_EQ(LinesSince(start), std::vector<std::string>{"UIFramework actionRefused(forbidden:)"});
    EXPECT_EQ(shared->allowedCount, 1);
    EXPECT_EQ(shared->forbiddenCount, 0);
    Ref<NSMenuItem> item = New<NSMenuItem>();
    item->setAction(sel("forbidden:"));
    // Menu validation follows the same allow check as sending the action.
    EXPECT_FALSE(app->validateMenuItem(item.get()));
    item->setAction(sel("allowed:"));
    EXPECT_TRUE(app->validateMenuItem(item.get()));
    app->willTerminate();
    appkit::testing::SetSharedApplication(nullptr);
    // The factory is reset so later applications get no SharedCommands object.
    objc::ClassRegistry::shared().addFactory("CommonSharedCommandController", [] { return Ref<NSObject>(); });
}

TEST(HostPersonas, TheWorkspaceFollowsTheAppFrameworksPersonaAndTheOtherWayRound)
{
    // The framework application is constructed before the UI app, so its persona changes can reach
    // the controller.
    Tessaron::Application framework(Tessaron::Product(0), {}, {});
    uitest::RegisterClasses(objc::ClassRegistry::shared());
    Ref<uitest::UITestApp> app = New<uitest::UITestApp>();
    appkit::testing::SetSharedApplication(app.get());
    app->finishLaunching();
    AppController* controller = AppController::controller();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->currentWorkspace()->tessaronUID(), uitest::kVect);

    // A notified persona change brings that persona's workspace; an unnotified one does not.
    framework.SetCurrentPersona(framework.GetPersonaFromId(uitest::kPixe), true);
    EXPECT_EQ(controller->currentWorkspace()->tessaronUID(), uitest::kPixe);
    // This change is made with false, unlike the one above, and the workspace stays where it was.
    framework.SetCurrentPersona(framework.GetPersonaFromId(0x72617374), false);
    EXPECT_EQ(controller->currentWorkspace()->tessaronUID(), uitest::kPixe);

    // A workspace set up by the framework makes its persona current, once.
    std::size_t start = Journal::Instance().Size();
    controller->setupWorkspaceByUID(uitest::kVect);
    EXPECT_EQ(framework.GetCurrentPersona()->GetId(), uitest::kVect);
    auto lines = LinesSince(start);
    // Setting up a workspace makes its persona current exactly once, with the notify flag false.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Tessaron Application::SetCurrentPersona(\"Designer\", false)"), 1);
    start = Journal::Instance().Size();
    // When the workspace is already current, only the setup call itself is journalled.
    controller->setupWorkspaceByUID(uitest::kVect);  // already current: nothing to follow
    lines = LinesSince(start);
    EXPECT_EQ(lines, std::vector<std::string>{"UIFramework AppController.setupWorkspaceByUID('vect')"});

    // After termination the UI framework no longer follows.
    app->willTerminate();
    // After willTerminate, a notified persona change no longer moves the workspace.
    framework.SetCurrentPersona(framework.GetPersonaFromId(uitest::kPixe), true);
    EXPECT_EQ(controller->currentWorkspace()->tessaronUID(), uitest::kVect);
    appkit::testing::SetSharedApplication(nullptr);
}

}  // namespace

namespace {

// A thumbnail view class of the program's kind: initialised with its file's address.
class ThumbnailView : public NSView {
public:
    bool init() { return NSView::init(); }
    // The address is kept in a Ref, so the view holds the object it was given.
    void initWithURL(NSObject* url) { m_url = Ref<NSObject>(url); }
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || NSView::respondsToSelector(s); }
    bool performSelector(SEL s, NSObject* sender) override { return kActions.perform(*this, s, sender) || NSView::performSelector(s, sender); }
    Ref<NSObject> m_url;

private:
    static const ActionTable<ThumbnailView> kActions;
};
// Registering "initWithURL:" here lets the view be initialised by selector.
const ActionTable<ThumbnailView> ThumbnailView::kActions{{"initWithURL:", &ThumbnailView::initWithURL}};

TEST(HostThumbnails, ThumbnailViewsAreMadeByClassNameAndGivenTheirFile)
{
    Ref<uitest::UITestApp> app = New<uitest::UITestApp>();
    // While no class is registered under this name, makeThumbnailView returns an empty Ref.
    EXPECT_FALSE(app->makeThumbnailView(nullptr, NSRect{}));  // the class is not registered
    objc::ClassRegistry::shared().add<ThumbnailView>("DocumentThumbnailView");
    Ref<NSURL> url = NSURL::fileURLWithPath("/tmp/a.tsvelm");
    Ref<NSView> view = app->makeThumbnailView(url.get(), NSRect{{1, 2}, {30, 40}});
    auto* thumbnail = dynamic_cast<ThumbnailView*>(view.get());
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->m_url.get(), url.get());
    // The frame's size comes from the rect passed in; a width of 30 is checked here.
    EXPECT_EQ(view->frame().size.width, 30);
    // The factory is reset so the name yields no view in later tests.
    objc::ClassRegistry::shared().addFactory("DocumentThumbnailView", [] { return Ref<NSObject>(); });
}

}  // namespace
