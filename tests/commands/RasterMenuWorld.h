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
#include "tests/support/StartedApplication.h"

namespace rastermenu {

class World : public StartedApplicationTest {
protected:
    void SetUp() override
    {
        RegisterMenuBarControllers(objc::ClassRegistry::shared());
        // The framework's first workspace is the raster persona's: its nib becomes the main menu.
        ASSERT_NO_FATAL_FAILURE(StartApplication());
        raster = Ref<MenuBarRasterController>(dynamic_cast<MenuBarRasterController*>(app->objectMadeByName("MenuBarRasterController")));
        ASSERT_TRUE(raster);
        ASSERT_NE(app->mainMenu(), nullptr);
    }
    void TearDown() override
    {
        uiframework::testing::CurrentApplicationSettings().allowAdvancedOstraneFeatures = true;
        appframework::testing::Reset();
        raster = nullptr;
        StopApplication();
        objc::ClassRegistry::shared().clear();
    }

    // Opens a document of that format with the standard tools in a new current view.
    DocumentView* Show(std::uint32_t format = 0)
    {
        Engine::DocumentContent content;
        content.format = format;
        DocumentView* view = ShowDocument(std::move(content));
        if (view) view->setSuitableToolByID(1);
        return view;
    }
    // The main menu's item with that action, hidden ones included.
    NSMenuItem* MenuItem(const char* action) const { return app->mainMenu()->itemWithAction(sel(action), true); }

    Ref<MenuBarRasterController> raster;
};

}  // namespace rastermenu
