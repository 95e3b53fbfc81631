// Persona switching: the application controller's admission of persona actions and the persona menu's command controller.
#pragma once

#include <cstdint>

#include "platform/appkit/NSMenuItem.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/ActionTable.h"
#include "platform/uiframework/AppController.h"

namespace objc {
class ClassRegistry;
}

// The base of the application controller: a persona action is let through
// only when the application has that persona's workspace.
class SharedAppController : public AppController {
public:
    bool init() { return AppController::init(); }

    // A persona action: whether this controller supports its persona; any other action: YES.
    bool isSelectorAllowed(SEL action) override;

protected:
    friend struct objc::Alloc;
    SharedAppController() = default;
    ~SharedAppController() override = default;
};

// The persona menu's target, made by the UI framework from its class name.
// It ticks the current persona's item, hides the personas the application does
// not offer, and switches persona after each persona's checks. Keeps no state:
// the controller, workspace, document and personas are read at each call.
class CommonSharedCommandController : public NSObject, public NSMenuItemValidation {
public:
    bool init() { return NSObject::init(); }

    // Persona items: state and hidden flag set, always enabled. Other items:
    // enabled exactly while the main window is visible (NO without a controller).
    bool validateMenuItem(NSMenuItem* item) override;
    bool validateToolbarControlItem(NSObject* item, std::uint64_t identifier);
    // Makes the persona `personaID` current through the app framework when the
    // current persona may be left and the target entered; silent otherwise.
    // The caption is accepted and not used.
    void switchToConditionalWorkspace(std::uint32_t personaID, const NSString& caption);

    // The persona actions; the sender is ignored.
    void ostranePersona(NSObject* sender);
    void drawPersona(NSObject* sender);
    void liquifyPersona(NSObject* sender);
    void developPersona(NSObject* sender);
    void exportPersona(NSObject* sender);
    void technicalPersona(NSObject* sender);
    void pixelPersona(NSObject* sender);
    void layoutPersona(NSObject* sender);
    void HDRPersona(NSObject* sender);

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;

protected:
    friend struct objc::Alloc;
    CommonSharedCommandController() = default;
    ~CommonSharedCommandController() override = default;

private:
    static const objc::ActionTable<CommonSharedCommandController> kActions;
};

// Registers CommonSharedCommandController under its class name.
void RegisterPersonaSwitchingClasses(objc::ClassRegistry& registry);
