// The graphical application's controller.
#include "app/VelmiraAppController.h"

#include "app/WebAddresses.h"
#include "platform/appkit/NSLocale.h"
#include "platform/appkit/NSUserDefaults.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/WorkspaceInfo.h"

namespace {

constexpr std::uint32_t FourCharCode(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

// A workspace of the framework's base class with a persona's identity.
Ref<NSObject> MakeWorkspace(const char (&persona)[5], const char* name, const char* menu, ToolID tool)
{
    return Ref<NSObject>(New<WorkspaceInfo>(&WorkspaceInfo::initWithID, FourCharCode(persona), Kernel::String(name),
                                            Kernel::String(menu), tool));
}

}  // namespace

VelmiraAppController::~VelmiraAppController() = default;

void VelmiraAppController::initialise()
{
    AppController::initialise();
    const std::optional<NSString> country = NSLocale::currentLocale()->countryCode();
    const bool unitedStates = country && *country == "US";
    NSUserDefaults::standardUserDefaults()->setInteger(unitedStates ? 12 : 5, kDocumentDefaultSizeKey);
}

Ref<NSArray> VelmiraAppController::createWorkspaces()
{
    Application* app = Application::shared();
    const bool vectoralExport = app && app->supportVectoralExport();
    return NSArray::arrayWithObjects({
        MakeWorkspace("vect", "Draw", "MainMenuVector", 1),
        MakeWorkspace("pixe", "Pixel", "MainMenuPixel", 1),
        MakeWorkspace("expo", "Export", vectoralExport ? "MainMenuVelmiraExport" : "MainMenuOstraneExport", 144),
    });
}

Ref<Document> VelmiraAppController::createDocumentWithController(Kernel::Counted<const DocumentController> controller, bool embedded)
{
    return New<Document>(&Document::initWithController, std::move(controller), embedded);
}

Ref<NSColor> VelmiraAppController::welcomeScreenBackground()
{
    return NSColor::colorWithDeviceRed(0.08, 0.5, 0.53, 1.0);
}

Ref<NSURL> VelmiraAppController::welcomeScreenCheckURL()
{
    return NSURL::URLWithString(VelmiraWebAddresses::kWelcomeScreenCheck);
}
