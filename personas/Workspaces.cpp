// The four workspaces' initialisers, display names and the export workspace's start.
#include "personas/Workspaces.h"

#include "appshell/Localisation.h"
#include "commands/CurrentDocumentLookups.h"
#include "commands/DocumentCommandQueue.h"
#include "platform/appframework/LibraryDefinitions.h"
#include "platform/appframework/PersonaCodes.h"
#include "platform/engine/UICommands.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Document.h"

namespace {

// Each persona's display name is its key localised under the shared context "Persona Name".
NSString PersonaName(const char* key)
{
    return LocalisedStringWithContext(NSString(key), NSString("Persona Name"));
}

// Without an application object the product is taken not to export vectors,
// as a question to nobody answers NO.
bool SupportsVectoralExport()
{
    Application* app = Application::shared();
    return app && app->supportVectoralExport();
}

}  // namespace

// The identity is set first, so a failed base initialiser returns false before any field is set or
// any shortcut table is made.
bool VectorWorkspace::init()
{
    if (!initIdentity(Tessaron::PersonaCodes::kDrawing, "Draw", "MainMenuVector", ToolNumber::Move)) return false;
    _preferredBrushType = 1;
    _drawColourContextAsLine = true;
    _isPersistant = true;
    _supportsDeformGroupLayer = true;
    makeKeyboardAccelerators();
    return true;
}

NSString VectorWorkspace::localisedName() { return PersonaName("Velmira"); }

bool PixelWorkspace::init()
{
    if (!initIdentity(Tessaron::PersonaCodes::kPixel, "Pixel", "MainMenuPixel", ToolNumber::Move)) return false;
    makeKeyboardAccelerators();
    return true;
}

NSString PixelWorkspace::localisedName() { return PersonaName("Pixel"); }

bool ExportWorkspace::init()
{
    // The product's vector export decides both the menu and, below, whether the view is raster.
    const char* menu = SupportsVectoralExport() ? "MainMenuVelmiraExport" : "MainMenuOstraneExport";
    if (!initIdentity(Tessaron::PersonaCodes::kExport, "Export", menu, ToolNumber::Slice)) return false;
    _drawColourContextAsLine = true;
    _displayExport = true;
    // With vector export, _viewIsRaster is left at whatever value the base initialiser gave it.
    if (!SupportsVectoralExport()) _viewIsRaster = true;
    makeKeyboardAccelerators();
    return true;
}

void ExportWorkspace::startup()
{
    // The base start makes the studio layout and context menu first; with no current document view
    // the start ends there and nothing is queued.
    PersonaWorkspace::startup();
    DocumentView* view = CurrentDocumentView();
    if (!view) return;
    // The set-up command is counted and queued against the view found above, so it runs for that
    // view's document.
    QueueDocumentCommand(Kernel::MakeCounted<Commands::AssistantExportSetupCommand>(), view);
}

NSString ExportWorkspace::localisedName() { return PersonaName("Export"); }

bool TechnicalWorkspace::init()
{
    // This identity comes from TechnicalPersona rather than PersonaCodes, and it shares the
    // drawing workspace's "MainMenuVector" menu.
    if (!initIdentity(Tessaron::TechnicalPersona::Id, Tessaron::TechnicalPersona::ShortName, "MainMenuVector", ToolNumber::IsometricPen))
        return false;
    _preferredBrushType = 1;
    _drawColourContextAsLine = true;
    _isPersistant = true;
    makeKeyboardAccelerators();
    return true;
}

NSString TechnicalWorkspace::localisedName() { return PersonaName("Technical"); }
