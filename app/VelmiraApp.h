// The graphical application's application object: the product's identity and capability answers, the app framework's application, the controller.
#pragma once

#include <memory>

#include "platform/appframework/Application.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/WorkspaceInfo.h"

class VelmiraApp : public Application {
public:
    // The base's init, then the app framework's application (the only one
    // in the process). An exception while making it passes on, and the
    // half-made object is released without destroying anything.
    bool init();

    // A new VelmiraAppController, with the engine's start-up settings applied
    // after it was made.
    Ref<AppController> createAppController() override;
    // The document engine's settings for the graphical application.
    virtual void initPersonaController();

    NSString applicationName() override;
    NSString documentExtension() override;
    NSString autoUpdateProductName() override;
    NSString publicBetaURL() override;
    NSString tutorialsURL() override;
    NSObject* releaseApp() override;
    bool deployToAppStore() override;
    bool deployToCustomerBeta() override;
    bool deployToPublicBeta() override;
    bool canHandleCrashes() override;
    bool supportPSDSmartObjects() override;
    bool preferToAvoidEmptySelections() override;
    bool supportsVectorBrushes() override;
    bool allowDwgImport() override;
    bool allowDwgExport() override;
    bool allowSVGCopyToClipboardByDefault() override;

protected:
    friend struct objc::Alloc;
    VelmiraApp() = default;
    // Destroys the app framework's application before the base tears down.
    ~VelmiraApp() override;

private:
    std::unique_ptr<Tessaron::Application> _application;
};
