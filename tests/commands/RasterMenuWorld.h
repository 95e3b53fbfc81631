// A started application in the raster persona, its main menu loaded from the nib "MainMenuRaster", for the raster menu's tests.
#pragma once

#include <gtest/gtest.h>

#include "commands/MenuBarExportController.h"
#include "commands/MenuBarRasterController.h"
#include "platform/appframework/testing/AppFrameworkTesting.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/objc/ClassRegistry.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"

namespace rastermenu {

class World : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterMenuBarControllers(objc::ClassRegistry::shared());
        appkit::testing::SetMainBundle(NSBundle::bundleWithPath(NSString(std::string(VELMIRA_SOURCE_DIR) + "/resources")).get());
        app = New<Application>();
        appkit::testing::SetSharedApplication(app.get());
        // The framework's first workspace is the raster persona's: its nib becomes the main menu.
        app->finishLaunching();
        controller = AppController::controller();
        ASSERT_NE(controller, nullptr);
        raster = Ref<MenuBarRasterController>(dynamic_cast<MenuBarRasterController*>(app->objectMadeByName("MenuBarRasterController")));
        ASSERT_TRUE(raster);
        ASSERT_NE(app->mainMenu(), nullptr);
    }
    void TearDown() override
    {
        uiframework::testing::CurrentApplicationSettings().allowAdvancedOstraneFeatures = true;
        appframework::testing::Reset();
        if (document) document->WaitUntilCommandQueueEmpty();
        raster = nullptr;
        app->willTerminate();
        appkit::testing::SetSharedApplication(nullptr);
        appkit::testing::SetMainBundle(nullptr);
        objc::ClassRegistry::shared().clear();
        PersonaController::GetInstance()->ShutdownPersona();
    }

    // Opens a document of that format with the standard tools in a new current view.
    DocumentView* Show(std::uint32_t format = 0)
    {
        Engine::DocumentContent content;
        content.format = format;
        document = Kernel::MakeCounted<DocumentController>(std::move(content));
        AddStandardTools(*document);
        DocumentView* view =
            controller->showDocument(controller->createDocumentWithController(Kernel::Counted<const DocumentController>(document), false));
        if (view) view->setSuitableToolByID(1);
        return view;
    }
    // The main menu's item with that action, hidden ones included.
    NSMenuItem* MenuItem(const char* action) const { return app->mainMenu()->itemWithAction(sel(action), true); }

    Ref<Application> app;
    AppController* controller = nullptr;
    Ref<MenuBarRasterController> raster;
    Kernel::Counted<DocumentController> document;
};

}  // namespace rastermenu
