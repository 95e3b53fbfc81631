// A test fixture base: the application started over the shipped resources, and documents shown in new
// current views; what a fixture adds goes between StartApplication and StopApplication.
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

class StartedApplicationTest : public ::testing::Test {
protected:
    // Call through ASSERT_NO_FATAL_FAILURE: a missing controller ends the set-up.
    void StartApplication()
    {
        appkit::testing::SetMainBundle(NSBundle::bundleWithPath(NSString(std::string(VELMIRA_SOURCE_DIR) + "/resources")).get());
        app = New<Application>();
        appkit::testing::SetSharedApplication(app.get());
        app->finishLaunching();
        controller = AppController::controller();
        ASSERT_NE(controller, nullptr);
    }
    void StopApplication()
    {
        if (document) document->WaitUntilCommandQueueEmpty();
        app->willTerminate();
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

    Ref<Application> app;
    AppController* controller = nullptr;
    Kernel::Counted<DocumentController> document;
};
