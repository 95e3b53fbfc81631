// The application controller: the default document size from the locale, its workspaces, documents, the hooks it keeps from the base and its answers.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "app/VelmiraApp.h"
#include "app/VelmiraAppController.h"
#include "app/WebAddresses.h"
#include "personas/Workspaces.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSNumber.h"
#include "platform/appkit/NSUserDefaults.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/kernel/Journal.h"
#include "platform/objc/ClassRegistry.h"
#include "platform/uiframework/WorkspaceInfo.h"

#include <gtest/gtest.h>

namespace {

using platform::Journal;

// The workspace UIDs that `createWorkspaces` must return, compared by position in the order listed
// below.
constexpr std::uint32_t kVect = 0x76656374, kPixe = 0x70697865, kExpo = 0x6578706F;

// Each test gets a fresh controller; TearDown resets the user defaults and LC_ALL so that a stored
// size or a locale cannot leak into the next test.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        controller = New<VelmiraAppController>();
        ASSERT_TRUE(controller);
    }
    void TearDown() override
    {
        NSUserDefaults::standardUserDefaults()->reset();
        ::unsetenv("LC_ALL");
    }
    // Returns only the journal lines that `action` appended, by remembering the journal's size
    // first; a line such as "UIFramework AppController.initialise()" shows that the base's hook
    // ran.
    std::vector<std::string> LinesOf(const std::function<void()>& action)
    {
        const std::size_t from = Journal::Instance().Size();
        action();
        return Journal::Instance().LinesSince(from);
    }
    Ref<VelmiraAppController> controller;
};

TEST_F(ControllerTest, TheDefaultDocumentSizeIsTwelveOnlyForTheUnitedStatesAndReplacesAnyEarlierValue)
{
    struct Case {
        const char* locale;
        NSInteger size;
    };
    // Only an upper-case "_US" region gives 12, whatever the language: "es_US" gives 12, while
    // "en_us", "en_GB", a bare "en", "C" and an empty locale all give 5.
    const Case cases[] = {
        {"en_US.UTF-8", 12}, {"es_US", 12},  {"en_us.UTF-8", 5}, {"en_GB.UTF-8", 5},
        {"en_", 5},          {"en", 5},      {"C", 5},           {"", 5},
    };
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ::setenv("LC_ALL", c.locale, 1);
        ::setenv("LANG", c.locale, 1);
        // Whatever was stored before is replaced by a set value.
        defaults->setInteger(99, kDocumentDefaultSizeKey);
        // Each case runs initialise again over the 99 stored just above, so every case checks a
        // replacement, not a first write.
        const auto lines = LinesOf([&] { controller->initialise(); });
        EXPECT_EQ(defaults->integerForKey(kDocumentDefaultSizeKey), c.size);
        // Looks at the explicitly set value, not a registered default, and requires it to be
        // stored as a number holding the same size.
        auto* set = dynamic_cast<NSNumber*>(defaults->setValueForKey(kDocumentDefaultSizeKey).get());
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->integerValue(), c.size);
        // The base's initialise ran first.
        EXPECT_EQ(lines, std::vector<std::string>{"UIFramework AppController.initialise()"});
    }
    ::unsetenv("LANG");
}

TEST_F(ControllerTest, CreatesTheDrawingPixelAndExportWorkspacesInOrderAndAnewEachTime)
{
    Ref<NSArray> first, second;
    // Two calls within one capture, so one empty capture shows that neither call reached the
    // base's `createWorkspaces`.
    const auto lines = LinesOf([&] {
        first = controller->createWorkspaces();
        second = controller->createWorkspaces();
    });
    // gtest evaluates the streamed message only when the expectation fails, so `front()` is read
    // only when there is at least one line.
    EXPECT_TRUE(lines.empty()) << lines.front();  // the base's hook does not run
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->count(), 3u);
    ASSERT_EQ(second->count(), 3u);
    const std::uint32_t order[] = {kVect, kPixe, kExpo};
    for (NSUInteger i = 0; i < 3; ++i) {
        auto* a = first->objectAtIndex<WorkspaceInfo>(i);
        auto* b = second->objectAtIndex<WorkspaceInfo>(i);
        ASSERT_TRUE(a && b) << i;
        EXPECT_EQ(a->tessaronUID(), order[i]);
        // Matching UIDs but different objects at each position: every call builds new workspaces
        // instead of handing back the old ones.
        EXPECT_NE(a, b);
    }
    // Besides the UID, each position must hold the concrete workspace class: drawing, then pixel,
    // then export.
    EXPECT_TRUE(first->objectAtIndex<VectorWorkspace>(0));
    EXPECT_TRUE(first->objectAtIndex<PixelWorkspace>(1));
    EXPECT_TRUE(first->objectAtIndex<ExportWorkspace>(2));
}

TEST_F(ControllerTest, PersonaActionsPassOnlyForTheWorkspacesItHas)
{
    // Only the drawing workspace exists: its action passes, the pixel one does not, others always do.
    controller->addWorkspace(Ref<WorkspaceInfo>(New<VectorWorkspace>()));
    // With only the drawing workspace added, its persona action is allowed, the pixel persona's is
    // refused, and an unrelated action such as zooming stays allowed.
    EXPECT_TRUE(controller->isSelectorAllowed(sel("drawPersona:")));
    EXPECT_FALSE(controller->isSelectorAllowed(sel("pixelPersona:")));
    EXPECT_TRUE(controller->isSelectorAllowed(sel("zoomIn:")));
}

TEST_F(ControllerTest, DocumentsAreMadeFromTheControllerWithTheEmbeddedFlagPassedThrough)
{
    auto document = Kernel::MakeCounted<DocumentController>();
    // Both flag values are tried, so the document's embedded flag is seen to follow the argument
    // rather than a fixed answer.
    for (const bool embedded : {true, false}) {
        Ref<Document> made;
        const auto lines = LinesOf([&] {
            made = controller->createDocumentWithController(Kernel::Counted<const DocumentController>(document), embedded);
        });
        ASSERT_TRUE(made);
        EXPECT_EQ(made->isEmbedded(), embedded);
        // The document holds the same controller object that was passed in, compared by pointer.
        EXPECT_EQ(made->controller().Get(), document.Get());
        EXPECT_TRUE(lines.empty()) << lines.front();
    }
    // An empty controller reference yields no document at all.
    EXPECT_FALSE(controller->createDocumentWithController(Kernel::Counted<const DocumentController>(), false));
}

TEST_F(ControllerTest, LoadAllControllersSuppressesTheBaseWhileTheOtherHooksPassItOn)
{
    // `loadAllControllers` writes no journal line, so the base's version is not called, while the
    // two other hooks each call the base exactly once.
    EXPECT_TRUE(LinesOf([&] { controller->loadAllControllers(); }).empty());
    EXPECT_EQ(LinesOf([&] { controller->applicationDidFinishLaunching(); }),
              std::vector<std::string>{"UIFramework AppController.applicationDidFinishLaunching()"});
    EXPECT_EQ(LinesOf([&] { controller->shutDown(); }), std::vector<std::string>{"UIFramework AppController.shutDown()"});
}

TEST_F(ControllerTest, WelcomeScreenAndCapabilityAnswers)
{
    // Two rounds of calls, so each capability must give the same answer every time it is asked.
    for (int call = 0; call < 2; ++call) {
        EXPECT_TRUE(controller->canDragStudioTabs());
        EXPECT_TRUE(controller->hasToolPalette());
        EXPECT_TRUE(controller->allowBleed());
        EXPECT_TRUE(controller->allowVectorInStock());
    }
    Ref<NSColor> colour = controller->welcomeScreenBackground();
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->redComponent(), 0.08);
    EXPECT_EQ(colour->greenComponent(), 0.5);
    EXPECT_EQ(colour->blueComponent(), 0.53);
    EXPECT_EQ(colour->alphaComponent(), 1.0);
    EXPECT_STREQ(colour->colorSpaceName(), "NSDeviceRGBColorSpace");
    // Each call builds a new colour object with the same components, so the pointers differ.
    EXPECT_NE(controller->welcomeScreenBackground().get(), colour.get());

    Ref<NSURL> check = controller->welcomeScreenCheckURL();
    ASSERT_TRUE(check);
    // The check address is the shared web-address constant, and it is a network URL, not a file
    // URL.
    EXPECT_EQ(check->absoluteString().str(), VelmiraWebAddresses::kWelcomeScreenCheck);
    EXPECT_FALSE(check->isFileURL());
}

// The application started as the main loop starts it, with no events.
TEST(HeadlessStart, TheApplicationStartsWithItsControllerAndShutsDownLeavingNoFrameworkApplication)
{
    // Registering the class lets the application main create the application object by its name;
    // the fixture bundle supplies its Info.
    objc::ClassRegistry::shared().add<VelmiraApp>("VelmiraApp");
    appkit::testing::SetMainBundle(NSBundle::bundleWithPath(VELMIRA_SOURCE_DIR "/tests/app/fixtures/NamedResources").get());
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    // A stored 3 under a US locale must come out as 12, which shows that the real start-up ran the
    // controller's initialise.
    NSUserDefaults::standardUserDefaults()->setInteger(3, kDocumentDefaultSizeKey);
    // Empty input gives the main loop no events, so it starts up and then shuts down.
    std::istringstream in("");
    std::ostringstream out, err;
    const char* argv[] = {"Velmira"};
    const int status = appkit::testing::RunApplicationMain(1, argv, in, out, err);
    appkit::testing::SetMainBundle(nullptr);
    // Clears the main bundle and the engine's persona state, so later tests start without them.
    PersonaController::GetInstance()->ShutdownPersona();
    ::unsetenv("LC_ALL");

    EXPECT_EQ(status, 0) << err.str();
    // After main returns, no framework application remains current.
    EXPECT_EQ(Tessaron::Application::Current(), nullptr);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->integerForKey(kDocumentDefaultSizeKey), 12);
    NSUserDefaults::standardUserDefaults()->reset();

    std::vector<std::string> lines;
    std::istringstream printed(out.str());
    for (std::string line; std::getline(printed, line);) lines.push_back(line);
    // Gives the index of the first line equal to `line`, or `lines.size()` when it never appears,
    // so a missing line fails the ordering test and a size result means "never printed".
    auto at = [&](const std::string& line) {
        return int(std::find(lines.begin(), lines.end(), line) - lines.begin());
    };
    // The engine's histogram setting must be written before the controller initialises, then the
    // drawing workspace is set up, then launching finishes, then shutdown.
    const int settings = at("engine SetShouldGenerateHistograms(false)");
    const int initialise = at("UIFramework AppController.initialise()");
    const int drawing = at("UIFramework AppController.setupWorkspaceByUID('vect')");
    const int finished = at("UIFramework AppController.applicationDidFinishLaunching()");
    const int shutDown = at("UIFramework AppController.shutDown()");
    // The last comparison also requires the shutdown line to have been found.
    EXPECT_TRUE(settings < initialise && initialise < drawing && drawing < finished && finished < shutDown &&
                shutDown < int(lines.size()))
        << out.str();
    // These three base hooks must never appear in the output, which the equality with
    // `lines.size()` expresses.
    EXPECT_EQ(at("UIFramework Application.createAppController()"), int(lines.size())) << out.str();
    EXPECT_EQ(at("UIFramework AppController.createWorkspaces()"), int(lines.size())) << out.str();
    EXPECT_EQ(at("UIFramework AppController.loadAllControllers()"), int(lines.size())) << out.str();
}

}  // namespace
