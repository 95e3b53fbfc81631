// A test fixture base: the application (of the fixture's class) started over the shipped resources, and
// documents shown in new current views; what a fixture adds goes between StartApplication and StopApplication.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/appkit/NSBundle.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Document.h"

template <class App = Application>
class StartedApplicationFixture : public ::testing::Test {
protected:
    // The repository's resources folder made the main bundle.
    static void UseShippedResources()
    {
        appkit::testing::SetMainBundle(NSBundle::bundleWithPath(NSString(std::string(VELMIRA_SOURCE_DIR) + "/resources")).get());
    }

    // Call through ASSERT_NO_FATAL_FAILURE: a missing controller ends the set-up.
    void StartApplication()
    {
        UseShippedResources();
        app = New<App>();
        appkit::testing::SetSharedApplication(app.get());
        app->finishLaunching();
        controller = AppController::controller();
        ASSERT_NE(controller, nullptr);
    }
    void StopApplication()
    {
        if (document) document->WaitUntilCommandQueueEmpty();
        if (app) app->willTerminate();
        appkit::testing::SetSharedApplication(nullptr);
        appkit::testing::SetMainBundle(nullptr);
        PersonaController::GetInstance()->ShutdownPersona();
    }

    // Makes `document` from `content`, with the standard tools or none, and shows it in a new current view.
    DocumentView* ShowDocument(Engine::DocumentContent content = {}, bool standardTools = true)
    {
        document = Kernel::MakeCounted<DocumentController>(std::move(content));
        if (standardTools) AddStandardTools(*document);
        return controller->showDocument(
            controller->createDocumentWithController(Kernel::Counted<const DocumentController>(document), false));
    }

    Ref<App> app;
    AppController* controller = nullptr;
    Kernel::Counted<DocumentController> document;
};

using StartedApplicationTest = StartedApplicationFixture<>;
