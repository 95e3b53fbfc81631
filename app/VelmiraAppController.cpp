// The graphical application's controller.
#include "app/VelmiraAppController.h"

#include "app/WebAddresses.h"
#include "personas/Workspaces.h"
#include "platform/appkit/NSLocale.h"
#include "platform/appkit/NSUserDefaults.h"

VelmiraAppController::~VelmiraAppController() = default;

void VelmiraAppController::initialise()
{
    // The default is written after the base's initialise, and on every launch, so it overwrites
    // any value stored earlier under the same key.
    SharedAppController::initialise();
    const std::optional<NSString> country = NSLocale::currentLocale()->countryCode();
    // A missing country code counts as not the US: country "GB" or none gives 5, and only "US"
    // gives 12.
    const bool unitedStates = country && *country == "US";
    NSUserDefaults::standardUserDefaults()->setInteger(unitedStates ? 12 : 5, kDocumentDefaultSizeKey);
}

Ref<NSArray> VelmiraAppController::createWorkspaces()
{
    return NSArray::arrayWithObjects({
        Ref<NSObject>(New<VectorWorkspace>()),
        Ref<NSObject>(New<PixelWorkspace>()),
        Ref<NSObject>(New<ExportWorkspace>()),
    });
}

Ref<Document> VelmiraAppController::createDocumentWithController(Kernel::Counted<const DocumentController> controller, bool embedded)
{
    // The controller reference is moved into the document's initWithController, together with the
    // embedded flag unchanged.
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
