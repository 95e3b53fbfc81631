// The classes the graphical application makes by name, and the libraries' variables set before main runs.
#include "app/VelmiraApp.h"
#include "appshell/LibraryDefinitionsAtStart.h"
#include "commands/MenuBarExportController.h"
#include "commands/PersonaShortcutTables.h"
#include "personas/DocumentThumbnailView.h"
#include "personas/PersonaSwitching.h"
#include "personas/StudioLayouts.h"
#include "personas/Workspaces.h"
#include "platform/appkit/ApplicationMain.h"
#include "platform/objc/ClassRegistry.h"

void RegisterApplicationClasses(objc::ClassRegistry& r)
{
    r.add<VelmiraApp>("VelmiraApp");
    RegisterPersonasThumbnailClasses(r);
    r.add<TechnicalWorkspace>("TechnicalWorkspace");
    RegisterPersonaSwitchingClasses(r);
    RegisterFrameworkShortcutTables(r);
    RegisterMenuBarControllers(r);
    // Studio layouts the UI framework makes by name for the personas it hosts itself.
    r.add<StudioRaster>("StudioRaster");
    r.add<StudioDevelop>("StudioDevelop");
    r.add<StudioLiquify>("StudioLiquify");
}
