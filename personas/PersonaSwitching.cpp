// Persona switching: the application controller's admission of persona actions and the persona menu's command controller.
#include "personas/PersonaSwitching.h"

#include <array>
#include <optional>

#include "appshell/Localisation.h"
#include "personas/Workspaces.h"
#include "platform/appframework/Application.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appframework/LibraryDefinitions.h"
#include "platform/appframework/PersonaCodes.h"
#include "platform/engine/DocumentController.h"
#include "platform/objc/ClassRegistry.h"
#include "platform/uiframework/Dialogs.h"
#include "platform/uiframework/WorkspaceInfo.h"

namespace {

namespace PersonaCodes = Tessaron::PersonaCodes;

// The persona actions in the order they are tested. The technical persona's
// ID is the libraries' constant, read when it is needed (0 stands for it here).
struct PersonaAction {
    // The selector name of a persona action, turned into a selector only once, by PersonaOfAction.
    const char* action;
    // The persona's ID as listed, or 0 for the technical persona, whose ID comes from the
    // libraries at the time of asking.
    std::uint32_t persona;
};
// Names the same nine actions as the action table below; an action missing here would be neither
// admitted by isSelectorAllowed nor ticked and hidden by validateMenuItem.
constexpr std::array<PersonaAction, 9> kPersonaActions{{
    {"ostranePersona:", PersonaCodes::kRaster},
    {"drawPersona:", PersonaCodes::kDrawing},
    {"liquifyPersona:", PersonaCodes::kLiquify},
    {"developPersona:", PersonaCodes::kDevelop},
    {"exportPersona:", PersonaCodes::kExport},
    {"technicalPersona:", 0},
    {"pixelPersona:", PersonaCodes::kPixel},
    {"layoutPersona:", PersonaCodes::kLayout},
    {"HDRPersona:", PersonaCodes::kToneMapping},
}};

// Read on each call, so kPersonaActions holds 0 in its place and stays a compile-time table.
std::uint32_t TechnicalPersonaID() { return Tessaron::TechnicalPersona::Id; }

// The persona of a persona action; none for any other action.
std::optional<std::uint32_t> PersonaOfAction(SEL action)
{
    // Built once, on the first call, index for index with kPersonaActions, so later lookups
    // compare selectors without converting any strings.
    static const std::array<SEL, kPersonaActions.size()> selectors = [] {
        std::array<SEL, kPersonaActions.size()> out;
        for (std::size_t i = 0; i < kPersonaActions.size(); ++i) out[i] = sel(kPersonaActions[i].action);
        return out;
    }();
    // A null action matches no entry and counts as no persona action.
    if (!action) return std::nullopt;
    // A linear search where the first match wins. For example, "technicalPersona:" finds entry 5,
    // whose 0 becomes TechnicalPersonaID(), while "drawPersona:" returns kDrawing as listed.
    for (std::size_t i = 0; i < selectors.size(); ++i)
        if (selectors[i] == action) return kPersonaActions[i].persona ? kPersonaActions[i].persona : TechnicalPersonaID();
    return std::nullopt;
}

// Messages to a missing controller or workspace answer NO, as they would on the platform.
WorkspaceInfo* CurrentWorkspace()
{
    AppController* controller = AppController::controller();
    return controller ? controller->currentWorkspace() : nullptr;
}

bool CurrentWorkspaceCanShutdown()
{
    WorkspaceInfo* workspace = CurrentWorkspace();
    // Without a workspace it counts as not leavable, so every switch that checks this is refused
    // silently.
    return workspace && workspace->canShutdown();
}

bool ControllerSupports(std::uint32_t persona)
{
    AppController* controller = AppController::controller();
    // Without a controller no persona counts as supported, so validateMenuItem hides every persona
    // item.
    return controller && controller->supportsWorkspace(persona);
}

void SetUpWorkspace(std::uint32_t persona)
{
    // Without a controller the switch is dropped silently.
    if (AppController* controller = AppController::controller()) controller->setupWorkspaceByUID(persona);
}

// The current document as a handle of the caller's own; empty without one.
Kernel::Counted<const DocumentController> CurrentDocument()
{
    AppController* controller = AppController::controller();
    return Kernel::Counted<const DocumentController>(controller ? controller->getCurrentUnsafeDocumentController() : nullptr);
}

struct AlertText {
    const char* title;
    const char* message;
    const char* context;
};

void ShowAlert(const AlertText& text)
{
    // The title is localised with its own text as context. The message is passed as the argument
    // of a "%@" format, so a percent sign in the translation is shown as written.
    const NSString title = LocalisedStringWithContext(NSString(text.title), NSString(text.title));
    const NSString message = LocalisedStringWithContext(NSString(text.message), NSString(text.context));
    const NSString dismiss = LocalisedStringWithContext(NSString("Dismiss"), NSString("Alert - Dismiss - Button"));
    OrvelleRunAlertPanel(title, NSString("%@"), dismiss, nullptr, nullptr, {message});
}

constexpr AlertText kLiquifyAlert{"Liquify Persona", "Please select a pixel layer or mask before entering Liquify.",
                                  "Alert - Select raster larey or mask"};
constexpr AlertText kDevelopMacroAlert{"Develop Persona", "Please end your macro recording session before using Develop.",
                                       "Alert - Macro Recording"};
constexpr AlertText kDevelopRGBAlert{"Develop Persona", "Please select an RGB pixel layer before entering Develop.",
                                     "Alert - Select raster larey or mask"};
constexpr AlertText kToneMappingMacroAlert{"Tone Mapping Persona",
                                           "Please end your macro recording session before using Tone Mapping.",
                                           "Alert - Macro Recording"};
constexpr AlertText kToneMappingRGBAlert{"Tone Mapping Persona", "Please select an RGB pixel layer before entering HDR.",
                                         "Alert - Select RGB raster layer"};

// Switches when the workspace may be left, no macro is being recorded in the
// current document and `query` agrees; explains a refusal after the first check.
void SwitchToRasterSubPersona(std::uint32_t persona, bool (*query)(Kernel::Counted<const DocumentController>),
                              const AlertText& macroAlert, const AlertText& refusalAlert)
{
    // Checked first, so a workspace that cannot be left ends the action with no alert and without
    // asking the document anything.
    if (!CurrentWorkspaceCanShutdown()) return;
    Kernel::Counted<const DocumentController> document = CurrentDocument();
    // The query gets the handle even when there is no document, and must answer for that case too.
    const bool allowed = query(document);
    const bool recording = document && document->IsRecordingMacro();
    // Dropped before any alert or switch, so the document is not held through the modal alert or
    // while the workspace changes.
    document = nullptr;
    // Recording wins over the query: a document recording a macro gets the macro alert even when
    // the query allowed the switch. Only a document that is not recording is either switched or
    // refused.
    if (recording) ShowAlert(macroAlert);
    else if (allowed) SetUpWorkspace(persona);
    else ShowAlert(refusalAlert);
}

void PlainSwitch(std::uint32_t persona)
{
    // Refused silently when the current workspace cannot be left.
    if (CurrentWorkspaceCanShutdown()) SetUpWorkspace(persona);
}

}  // namespace

bool SharedAppController::isSelectorAllowed(SEL action)
{
    const std::optional<std::uint32_t> persona = PersonaOfAction(action);
    // For example, "drawPersona:" passes only while supportsWorkspace(kDrawing) holds, while an
    // action that maps to no persona always passes.
    return persona ? supportsWorkspace(*persona) : true;
}

// Sends the nine actions that PersonaOfAction knows to their handlers, so a menu item validated as
// a persona item also performs as one.
const objc::ActionTable<CommonSharedCommandController> CommonSharedCommandController::kActions{
    {"ostranePersona:", &CommonSharedCommandController::ostranePersona},
    {"drawPersona:", &CommonSharedCommandController::drawPersona},
    {"liquifyPersona:", &CommonSharedCommandController::liquifyPersona},
    {"developPersona:", &CommonSharedCommandController::developPersona},
    {"exportPersona:", &CommonSharedCommandController::exportPersona},
    {"technicalPersona:", &CommonSharedCommandController::technicalPersona},
    {"pixelPersona:", &CommonSharedCommandController::pixelPersona},
    {"layoutPersona:", &CommonSharedCommandController::layoutPersona},
    {"HDRPersona:", &CommonSharedCommandController::HDRPersona},
};

bool CommonSharedCommandController::respondsToSelector(SEL s) const
{
    // Actions in the table answer YES; any other action falls back to NSObject's own answer.
    return kActions.contains(s) || NSObject::respondsToSelector(s);
}

bool CommonSharedCommandController::performSelector(SEL s, NSObject* sender)
{
    // perform yields false for a selector not in the table, which then goes to NSObject.
    return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender);
}

bool CommonSharedCommandController::validateMenuItem(NSMenuItem* item)
{
    // A null item is treated like a non-persona item and never has its state or hidden flag
    // touched.
    const std::optional<std::uint32_t> persona = item ? PersonaOfAction(item->action()) : std::nullopt;
    if (!persona) {
        AppController* controller = AppController::controller();
        return controller && controller->isMainWindowVisible();
    }

    // The develop persona is offered only where the app framework counts it
    // among the user's personas; without an application or such a persona it is not.
    bool offered = true;
    if (*persona == PersonaCodes::kDevelop) {
        Tessaron::Application* application = Tessaron::Application::Current();
        // Without an application, or when the framework does not count the develop persona as the
        // user's, the develop item ends up hidden.
        offered = application && application->IsUserPersona(application->GetPersonaFromId(PersonaCodes::kDevelop));
    }
    const WorkspaceInfo* workspace = CurrentWorkspace();
    // Ticked only when the current workspace's UID equals the item's persona; without a workspace
    // every persona item is unticked.
    item->setState(workspace && workspace->tessaronUID() == *persona ? NSControlStateValueOn : NSControlStateValueOff);
    // Hidden rather than disabled: the item shows only when it is offered and the controller
    // supports the persona.
    item->setHidden(!offered || !ControllerSupports(*persona));
    // Persona items are always enabled, even while hidden.
    return true;
}

bool CommonSharedCommandController::validateToolbarControlItem(NSObject*, std::uint64_t)
{
    // Every toolbar item is enabled, whatever its identifier.
    return true;
}

void CommonSharedCommandController::switchToConditionalWorkspace(std::uint32_t personaID, const NSString&)
{
    Tessaron::Application* application = Tessaron::Application::Current();
    if (!application) return;
    Kernel::Counted<Tessaron::Persona> target = application->GetPersonaFromId(personaID);
    // An ID the framework does not know ends the switch silently.
    if (!target) return;
    // With no current persona there is nothing to leave.
    if (Kernel::Counted<Tessaron::Persona> current = application->GetCurrentPersona()) {
        const bool canLeave = current->CanLeave();
        // The handle to the current persona is released before the target is made current.
        current = nullptr;
        if (!canLeave) return;
    }
    // The target is asked about entry only after the current persona has agreed to be left.
    if (!target->CanEnter()) return;
    application->SetCurrentPersona(target, true);
}

void CommonSharedCommandController::ostranePersona(NSObject*)
{
    // This action and drawPersona go through the app framework's persona objects instead of the
    // workspace controller, with no workspace-shutdown or document checks.
    switchToConditionalWorkspace(PersonaCodes::kRaster,
                                 LocalisedStringWithContext(NSString("Ostrane Persona."), NSString(" Workspace Warning Caption")));
}

void CommonSharedCommandController::drawPersona(NSObject*)
{
    switchToConditionalWorkspace(PersonaCodes::kDrawing,
                                 LocalisedStringWithContext(NSString("Velmira Persona."), NSString(" Workspace Warning Caption")));
}

void CommonSharedCommandController::liquifyPersona(NSObject*)
{
    // Liquify checks only that the workspace can be left and that CanLiquify agrees; unlike
    // develop and tone mapping, it does not check for macro recording.
    if (!CurrentWorkspaceCanShutdown()) return;
    Kernel::Counted<const DocumentController> document = CurrentDocument();
    const bool allowed = Tessaron::RasterBaseTarget::CanLiquify(document);
    // Released before the alert or the switch, as in SwitchToRasterSubPersona.
    document = nullptr;
    if (allowed) SetUpWorkspace(PersonaCodes::kLiquify);
    else ShowAlert(kLiquifyAlert);
}

void CommonSharedCommandController::developPersona(NSObject*)
{
    // Refused with the macro alert while recording, or with the RGB alert when CanDevelop says no.
    SwitchToRasterSubPersona(PersonaCodes::kDevelop, &Tessaron::RasterBaseTarget::CanDevelop, kDevelopMacroAlert, kDevelopRGBAlert);
}

void CommonSharedCommandController::HDRPersona(NSObject*)
{
    SwitchToRasterSubPersona(PersonaCodes::kToneMapping, &Tessaron::RasterBaseTarget::CanToneMap, kToneMappingMacroAlert,
                             kToneMappingRGBAlert);
}

// These four need only a current workspace that can be left.
void CommonSharedCommandController::exportPersona(NSObject*) { PlainSwitch(PersonaCodes::kExport); }
void CommonSharedCommandController::technicalPersona(NSObject*) { PlainSwitch(TechnicalPersonaID()); }
void CommonSharedCommandController::pixelPersona(NSObject*) { PlainSwitch(PersonaCodes::kPixel); }
void CommonSharedCommandController::layoutPersona(NSObject*) { PlainSwitch(PersonaCodes::kLayout); }

void RegisterPersonaSwitchingClasses(objc::ClassRegistry& registry)
{
    // The UI framework creates the menu's target by this name, so it must match the class name
    // that framework looks up.
    registry.add<CommonSharedCommandController>("CommonSharedCommandController");
}
