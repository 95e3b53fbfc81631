// The graphical application's application object.
#include "app/VelmiraApp.h"

#include "app/VelmiraAppController.h"
#include "app/WebAddresses.h"
#include "platform/appkit/NSBundle.h"
#include "platform/engine/PersonaController.h"

bool VelmiraApp::init()
{
    // A failed base init returns false before the app framework's application is made, so
    // _application stays null and the destructor's reset has nothing to destroy.
    if (!Application::init()) return false;
    // The build kind is the base's build() answer converted to the cloud services' kind; product
    // and UI paradigm are both passed as the enum value 0.
    _application = std::make_unique<Tessaron::Application>(Tessaron::Product(0),
                                                           Tessaron::CloudServices::BuildKind(Application::build()),
                                                           Tessaron::UIParadigm(0));
    return true;
}

VelmiraApp::~VelmiraApp() { _application.reset(); }

Ref<AppController> VelmiraApp::createAppController()
{
    Ref<AppController> controller(New<VelmiraAppController>());
    initPersonaController();
    return controller;
}

void VelmiraApp::initPersonaController()
{
    PersonaController* engine = PersonaController::GetInstance();
    // These fields are rewritten on every createAppController call. The two capability fields copy
    // this object's own virtual answers, so a subclass's overrides decide them.
    engine->SetShouldGenerateHistograms(false);
    engine->m_guiSwitchA = true;
    engine->m_guiSwitchB = true;
    engine->SetSupportsResourceManager(true);
    engine->m_supportsCapsLockToolCursors = supportsCapsLockToolCursors();
    engine->m_prefersCollectedDuplicateNodes = prefersCollectedDuplicateNodes();
    engine->m_guiSwitchC = false;
}

NSString VelmiraApp::applicationName()
{
    // The main bundle's CFBundleName wins whenever it is present; the fixed name is used only when
    // the bundle has no such entry.
    if (std::optional<NSString> name = NSBundle::mainBundle()->infoString("CFBundleName")) return *name;
    return "Tessaron Velmira";
}

// The remaining answers are constants fixed for this product: App Store deployment only, with
// neither customer nor public beta. The web addresses come from VelmiraWebAddresses.
NSString VelmiraApp::documentExtension() { return "tsvelm"; }
NSString VelmiraApp::autoUpdateProductName() { return "velmira2"; }
NSString VelmiraApp::publicBetaURL() { return VelmiraWebAddresses::kPublicBetaForum; }
NSString VelmiraApp::tutorialsURL() { return VelmiraWebAddresses::kTutorials; }
NSObject* VelmiraApp::releaseApp() { return Application::compatibleVelmiraReleaseApp(); }
bool VelmiraApp::deployToAppStore() { return true; }
bool VelmiraApp::deployToCustomerBeta() { return false; }
bool VelmiraApp::deployToPublicBeta() { return false; }
bool VelmiraApp::canHandleCrashes() { return true; }
bool VelmiraApp::supportPSDSmartObjects() { return true; }
bool VelmiraApp::preferToAvoidEmptySelections() { return true; }
bool VelmiraApp::supportsVectorBrushes() { return true; }
bool VelmiraApp::allowDwgImport() { return true; }
bool VelmiraApp::allowDwgExport() { return true; }
bool VelmiraApp::allowSVGCopyToClipboardByDefault() { return true; }
