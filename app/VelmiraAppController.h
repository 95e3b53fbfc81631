// The graphical application's controller: default document size, the workspaces it makes, documents, welcome screen and capability answers.
#pragma once

#include "personas/PersonaSwitching.h"
#include "platform/engine/DocumentController.h"

class VelmiraAppController : public SharedAppController {
public:
    bool init() { return SharedAppController::init(); }

    bool canDragStudioTabs() override { return true; }
    // The base's initialise, then "DocumentDefaultSize": 12 where the
    // locale's country code is exactly "US", else 5; set at every launch.
    void initialise() override;
    // New drawing, pixel and export workspaces, in this order.
    Ref<NSArray> createWorkspaces() override;
    bool hasToolPalette() override { return true; }
    // Does nothing: whatever the base would do is not done.
    void loadAllControllers() override {}
    Ref<Document> createDocumentWithController(Kernel::Counted<const DocumentController> controller, bool embedded) override;
    void applicationDidFinishLaunching() override { SharedAppController::applicationDidFinishLaunching(); }
    void shutDown() override { SharedAppController::shutDown(); }
    // Made afresh at each call.
    Ref<NSColor> welcomeScreenBackground() override;
    Ref<NSURL> welcomeScreenCheckURL() override;
    bool allowBleed() override { return true; }
    bool allowVectorInStock() override { return true; }

protected:
    friend struct objc::Alloc;
    VelmiraAppController() = default;
    ~VelmiraAppController() override;

private:
    Ref<NSArray> m_uiObjectsArray;  // never assigned here; the framework's
};

// The user default the controller writes at every launch.
inline constexpr const char* kDocumentDefaultSizeKey = "DocumentDefaultSize";
