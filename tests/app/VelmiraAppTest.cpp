// The application object: identity and capability answers, the app framework's application, the controller and the engine's start-up settings.
#include <stdexcept>

#include "app/VelmiraApp.h"
#include "app/VelmiraAppController.h"
#include "app/WebAddresses.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/PersonaController.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"

#include <gtest/gtest.h>

namespace {

using platform::Journal;

// The named fixture's Info carries an application name; the unnamed one's Info does not.
const char* const kNamed = VELMIRA_SOURCE_DIR "/tests/app/fixtures/NamedResources";
const char* const kUnnamed = VELMIRA_SOURCE_DIR "/tests/app/fixtures/UnnamedResources";

// The settings the engine's start-up writes, each set to the opposite first.
void ResetEngineSettings()
{
    PersonaController* engine = PersonaController::GetInstance();
    engine->SetShouldGenerateHistograms(true);
    engine->SetSupportsResourceManager(false);
    engine->m_guiSwitchA = 0;
    engine->m_guiSwitchB = 0;
    engine->m_guiSwitchC = 1;
    engine->m_supportsCapsLockToolCursors = 2;
    engine->m_prefersCollectedDuplicateNodes = 2;
}

// Counts the times the engine's settings are applied.
class CountingApp : public VelmiraApp {
public:
    void initPersonaController() override
    {
        ++applied;
        VelmiraApp::initPersonaController();
    }
    int applied = 0;

private:
    // `New` builds objects through `objc::Alloc`, which needs this friendship because the
    // constructor is private.
    friend struct objc::Alloc;
    CountingApp() = default;
};

class VelmiraAppTest : public ::testing::Test {
protected:
    // Clears the main bundle and the framework application's settings, which these tests change
    // and which outlive a single test.
    void TearDown() override
    {
        appkit::testing::SetMainBundle(nullptr);
        uiframework::testing::CurrentApplicationSettings() = {};
    }
};

TEST_F(VelmiraAppTest, ConstantAnswersAreTheSameOnEveryCall)
{
    Ref<VelmiraApp> app = New<VelmiraApp>();
    ASSERT_TRUE(app);
    // Two rounds, so a value that changed between calls would fail on the second round.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        EXPECT_EQ(app->documentExtension().str(), "tsvelm");
        EXPECT_EQ(app->autoUpdateProductName().str(), "velmira2");
        EXPECT_EQ(app->publicBetaURL().str(), VelmiraWebAddresses::kPublicBetaForum);
        EXPECT_EQ(app->tutorialsURL().str(), VelmiraWebAddresses::kTutorials);
        EXPECT_TRUE(app->deployToAppStore());
        EXPECT_FALSE(app->deployToCustomerBeta());
        EXPECT_FALSE(app->deployToPublicBeta());
        EXPECT_TRUE(app->canHandleCrashes());
        EXPECT_TRUE(app->supportPSDSmartObjects());
        EXPECT_TRUE(app->preferToAvoidEmptySelections());
        EXPECT_TRUE(app->supportsVectorBrushes());
        EXPECT_TRUE(app->allowDwgImport());
        EXPECT_TRUE(app->allowDwgExport());
        EXPECT_TRUE(app->allowSVGCopyToClipboardByDefault());
    }
    // The two addresses must be non-empty, besides matching their constants.
    EXPECT_FALSE(app->publicBetaURL().empty());
    EXPECT_FALSE(app->tutorialsURL().empty());
}

TEST_F(VelmiraAppTest, TheNameComesFromTheBundlesInfoElseTheDefault)
{
    Ref<VelmiraApp> app = New<VelmiraApp>();
    ASSERT_TRUE(app);
    appkit::testing::SetMainBundle(NSBundle::bundleWithPath(kNamed).get());
    EXPECT_EQ(app->applicationName().str(), "Velmira Fixture Name");
    appkit::testing::SetMainBundle(NSBundle::bundleWithPath(kUnnamed).get());
    EXPECT_EQ(app->applicationName().str(), "Tessaron Velmira");
    // A bundle whose Info cannot be read at all.
    appkit::testing::SetMainBundle(NSBundle::bundleWithPath(VELMIRA_SOURCE_DIR "/tests/app/fixtures").get());
    EXPECT_EQ(app->applicationName().str(), "Tessaron Velmira");
}

TEST_F(VelmiraAppTest, ReleaseAppPassesTheFrameworksAnswerThrough)
{
    Ref<VelmiraApp> app = New<VelmiraApp>();
    ASSERT_TRUE(app);
    // With nothing set in the framework settings the answer is null; once an object is set, that
    // same object comes back, compared by pointer.
    EXPECT_EQ(app->releaseApp(), nullptr);
    Ref<NSObject> release = NSArray::array();
    uiframework::testing::CurrentApplicationSettings().compatibleReleaseApp = release;
    EXPECT_EQ(app->releaseApp(), release.get());
}

TEST_F(VelmiraAppTest, TheFrameworksApplicationLivesExactlyAsLongAsTheApplicationObject)
{
    // The build kind set here must reach the framework application that is made when the
    // application object is created.
    uiframework::testing::CurrentApplicationSettings().build = 7;
    ASSERT_EQ(Tessaron::Application::Current(), nullptr);
    Ref<VelmiraApp> app = New<VelmiraApp>();
    ASSERT_TRUE(app);
    Tessaron::Application* made = Tessaron::Application::Current();
    ASSERT_NE(made, nullptr);
    // Product and paradigm are always 0, while the build kind is the 7 set above.
    EXPECT_EQ(int(made->GetProduct()), 0);
    EXPECT_EQ(int(made->GetBuildKind()), 7);
    EXPECT_EQ(int(made->GetUIParadigm()), 0);
    // Releasing the only reference to the application object must remove the framework application
    // as well.
    app.Reset();
    EXPECT_EQ(Tessaron::Application::Current(), nullptr);
}

TEST_F(VelmiraAppTest, AFailedCreationOfTheFrameworksApplicationPassesOnAndLeavesNothing)
{
    // Another application already exists: its constructor throws.
    auto existing = std::make_unique<Tessaron::Application>(Tessaron::Product(5), Tessaron::CloudServices::BuildKind(0),
                                                            Tessaron::UIParadigm(0));
    // The framework application's constructor throws because one already exists; the exception
    // passes out of `New`, and the existing application stays current.
    EXPECT_THROW(New<VelmiraApp>(), std::logic_error);
    EXPECT_EQ(Tessaron::Application::Current(), existing.get());
    existing.reset();
    EXPECT_EQ(Tessaron::Application::Current(), nullptr);
    // And the next one can be made.
    EXPECT_TRUE(New<VelmiraApp>());
}

TEST_F(VelmiraAppTest, EachControllerIsNewAndHasTheEngineSettingsAppliedOnce)
{
    Ref<CountingApp> app = New<CountingApp>();
    ASSERT_TRUE(app);
    PersonaController* engine = PersonaController::GetInstance();
    Ref<AppController> previous;
    // The two answers the engine copies come from the application object's base.
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        // The two settings are set to opposite values, so the test can tell that each is copied
        // from its own answer and not from the other.
        uiframework::testing::CurrentApplicationSettings().supportsCapsLockToolCursors = answer;
        uiframework::testing::CurrentApplicationSettings().prefersCollectedDuplicateNodes = !answer;
        ResetEngineSettings();
        const std::size_t journalled = Journal::Instance().Size();
        const int before = app->applied;

        // Every call creates a controller, which must apply the engine settings exactly once
        // through `initPersonaController`.
        Ref<AppController> controller = app->createAppController();
        ASSERT_TRUE(controller);
        EXPECT_NE(dynamic_cast<VelmiraAppController*>(controller.get()), nullptr);
        EXPECT_NE(controller.get(), previous.get());
        EXPECT_EQ(app->applied, before + 1);

        EXPECT_FALSE(engine->GetShouldGenerateHistograms());
        EXPECT_EQ(engine->m_guiSwitchA, 1);
        EXPECT_EQ(engine->m_guiSwitchB, 1);
        EXPECT_TRUE(engine->GetSupportsResourceManager());
        // With the answer true, caps-lock cursors becomes 1 and collected duplicates 0; with
        // false, the reverse, each replacing the 2 from the reset.
        EXPECT_EQ(engine->m_supportsCapsLockToolCursors, answer ? 1 : 0);
        EXPECT_EQ(engine->m_prefersCollectedDuplicateNodes, answer ? 0 : 1);
        EXPECT_EQ(engine->m_guiSwitchC, 0);
        // The two setters ran in order; the base made no controller of its own.
        EXPECT_EQ(Journal::Instance().LinesSince(journalled),
                  (std::vector<std::string>{"engine SetShouldGenerateHistograms(false)", "engine SetSupportsResourceManager(true)"}));
        // Keeping the last controller alive stops a new one from being placed at its freed
        // address, which would make the inequality check pass or fail by chance.
        previous = controller;
    }
}

}  // namespace
