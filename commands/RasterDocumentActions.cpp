// The raster menu's document commands written by hand: repeat, the focal-point tool, the export-cube panel, the
// snapshot sheet, saving with history and selection files; the fills, flatten, text visibility and the live
// projections are made from their rows.
#include <functional>

#include "appshell/Localisation.h"
#include "commands/CurrentDocumentLookups.h"
#include "commands/DocumentCommandQueue.h"
#include "commands/MenuBarRasterController.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appkit/NSDate.h"
#include "platform/appkit/NSDateFormatter.h"
#include "platform/appkit/NSPanels.h"
#include "platform/appkit/NSURL.h"
#include "platform/engine/UICommands.h"
#include "platform/uiframework/Dialogs.h"

namespace {

// The document engine's tool that sets the transform's focal point.
constexpr ToolID kTransformFocalPointTool = ToolNumber::Transform;
constexpr const char* kSelectionFileType = "tsselection";
constexpr const char* kSnapshotContext = "Raster";
constexpr const char* kHistoryContext = "Save with History";
constexpr const char* kHistoryConfirmation =
    "Enabling \"Save With History\" means that anybody you send this document to can see everything you did to create "
    "it.\r\n\r\nDo you still want to enable \"Save With History\"?";

using SelectionFileCall = void (*)(Kernel::Counted<Tool>, const Kernel::StringT<Kernel::TEncUtf8>&);

// Queues a snapshot named `entered` for the document of the view current when the sheet ends. Captures nothing.
void AddDocumentSnapshotHandler(const NSString& entered, NSInteger result)
{
    if (result != NSModalResponseOK) return;
    const Ref<DocumentView> view(CurrentDocumentView());
    QueueDocumentCommand(Kernel::MakeCounted<AddDocumentSnapshotCommand>(Kernel::StringT<Kernel::TEncUtf8>(entered.str())), view.get());
}

// The completion of a selection-file panel: on OK with a file, `function` gets the view's tool and the file's path.
// It holds the panel and the view until it has run, and nothing afterwards.
std::function<void(NSModalResponse)> SelectionPanelHandler(Ref<NSSavePanel> panel, Ref<DocumentView> view, SelectionFileCall function)
{
    return [panel, view, function](NSModalResponse result) mutable {
        const Ref<NSSavePanel> heldPanel = std::move(panel);
        const Ref<DocumentView> heldView = std::move(view);
        if (result != NSModalResponseOK || !heldPanel || !heldView) return;
        NSURL* url = heldPanel->URL();
        if (!url) return;
        const Kernel::StringT<Kernel::TEncUtf8> path(url->path().str());
        function(heldView->currentTool(), path);
    };
}

std::function<void(NSModalResponse)> SaveSelectionPanelHandler(Ref<NSSavePanel> panel, Ref<DocumentView> view)
{
    return SelectionPanelHandler(std::move(panel), std::move(view), &Tessaron::RasterBaseTarget::SaveSelectionAsFile);
}

std::function<void(NSModalResponse)> LoadSelectionPanelHandler(Ref<NSSavePanel> panel, Ref<DocumentView> view)
{
    return SelectionPanelHandler(std::move(panel), std::move(view), &Tessaron::RasterBaseTarget::LoadSelectionFromFile);
}

NSString SnapshotSheetText(const char* key) { return LocalisedStringWithContext(NSString(key), NSString(kSnapshotContext)); }
NSString HistoryAlertText(const char* key) { return LocalisedStringWithContext(NSString(key), NSString(kHistoryContext)); }

}  // namespace

// Queues a new copy of the document's last repeatable command; the command itself is never queued again.
void MenuBarRasterController::repeat(NSObject*)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    const HeldDocument document(view.get());
    if (!document) return;
    const Kernel::Counted<DocumentCommand> last = document->GetLastRepeatableCommand();
    if (!last) return;
    Kernel::Counted<DocumentCommand> copy = last->CreateRepeatCopy();
    if (!copy) return;
    QueueDocumentCommand(std::move(copy), view.get());
}

void MenuBarRasterController::setTransformFocalPoint(NSObject*)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    const HeldDocument document(view.get());
    const Kernel::Counted<Tool> tool = document ? document->GetToolByID(kTransformFocalPointTool) : Kernel::Counted<Tool>();
    view->setCurrentTool(&tool);
}

void MenuBarRasterController::exportCube(NSObject*)
{
    AppController* controller = AppController::controller();
    const Ref<DocumentWindow> window(controller ? controller->getCurrentWindow() : nullptr);
    if (window) window->showExportCubePanel();
}

// Asks for the snapshot's name, offering the present date and time; the handler queues the snapshot.
void MenuBarRasterController::addDocumentSnapshot(NSObject*)
{
    const NSString defaultName =
        NSDateFormatter::localizedStringFromDate(NSDate::date().get(), NSDateFormatterFullStyle, NSDateFormatterMediumStyle);
    AppController* controller = AppController::controller();
    const Ref<DocumentWindow> window(controller ? controller->getCurrentWindow() : nullptr);
    const Ref<RunInputSheetHelper> helper =
        New<RunInputSheetHelper>(&RunInputSheetHelper::initWithMessage, SnapshotSheetText("Add Document Snapshot"),
                                 SnapshotSheetText("Enter a name for the snapshot"), window.get(), defaultName,
                                 RunInputSheetHelper::Handler(&AddDocumentSnapshotHandler));
    if (helper) helper->run();
}

// Switches saving with history off at once, and on only after the user confirmed it.
void MenuBarRasterController::saveWithHistory(NSObject*)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    const HeldDocument document(view.get());
    if (!document) return;
    if (document->GetSaveHistory()) {
        QueueDocumentCommand(Kernel::MakeCounted<SetSaveHistoryCommand>(false), view.get());
        return;
    }
    // The message goes through "%@" so that a format sign in a translation is shown as it stands.
    const NSInteger answer = OrvelleRunAlertPanel(HistoryAlertText("Saving With History"), NSString("%@"), HistoryAlertText("Yes"),
                                                  HistoryAlertText("No"), nullptr, {HistoryAlertText(kHistoryConfirmation)});
    if (answer == NSAlertFirstButtonReturn) QueueDocumentCommand(Kernel::MakeCounted<SetSaveHistoryCommand>(true), view.get());
}

void MenuBarRasterController::saveSelection(NSObject*)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    const Ref<NSSavePanel> panel = NSSavePanel::savePanel();
    if (!panel) return;
    panel->setAllowedFileTypes({NSString(kSelectionFileType)});
    panel->setShowsTagField(false);  // every save panel has one; a selection file takes no tags
    panel->beginSheetModalForWindow(view->window(), SaveSelectionPanelHandler(panel, view));
}

void MenuBarRasterController::loadSelection(NSObject*)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    const Ref<NSOpenPanel> panel = NSOpenPanel::openPanel();
    if (!panel) return;
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setAllowedFileTypes({NSString(kSelectionFileType)});
    panel->beginSheetModalForWindow(view->window(), LoadSelectionPanelHandler(panel, view));
}
