// Alerts and panels.
#include "platform/appkit/NSPanels.h"

#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSURL.h"
#include "platform/kernel/MainQueue.h"

NSModalResponse NSAlert::runModal()
{
    return run(nullptr);
}

NSModalResponse NSAlert::run(NSWindow* sheetWindow)
{
    appkit::ModalRequest request;
    request.kind = appkit::ModalRequest::Kind::Alert;
    request.title = m_messageText;
    request.message = m_informativeText;
    request.buttons = m_buttons;
    request.source = this;
    request.window = sheetWindow;
    // RunModal answers the request, and only its response is used for an alert.
    return appkit::RunModal("NSAlert.runModal", request).response;
}

void NSAlert::beginSheetModalForWindow(NSWindow* window, std::function<void(NSModalResponse)> completion)
{
    // The alert is answered at once; only the completion is deferred.
    const NSModalResponse response = run(window);
    if (!completion) return;
    // The retained reference captured by the posted block keeps the alert alive until the
    // completion has run.
    Ref<NSAlert> self(this);
    Kernel::MainQueue::Instance().Post([self, completion, response] { completion(response); }, this);
}

Ref<NSSavePanel> NSSavePanel::savePanel() { return New<NSSavePanel>(); }
Ref<NSOpenPanel> NSOpenPanel::openPanel() { return New<NSOpenPanel>(); }

NSModalResponse NSSavePanel::ask(NSWindow* sheetWindow)
{
    appkit::ModalRequest request;
    request.kind = isOpenPanel() ? appkit::ModalRequest::Kind::OpenPanel : appkit::ModalRequest::Kind::SavePanel;
    request.fileTypes = m_types;
    request.multiple = multiple();
    request.source = this;
    request.window = sheetWindow;
    appkit::ModalAnswer answer = appkit::RunModal(isOpenPanel() ? "NSOpenPanel.run" : "NSSavePanel.run", request);
    // The URLs are cleared before the response is checked, so after a cancel URL() is null and
    // URLs() is empty.
    m_urls.clear();
    if (answer.response != NSModalResponseOK) return NSModalResponseCancel;
    for (const NSString& path : answer.paths) {
        // A path that yields no URL is skipped.
        if (Ref<NSURL> url = NSURL::fileURLWithPath(path)) m_urls.push_back(url);
        // Without multiple selection only the first path is tried. A save panel answered with two
        // paths keeps only the first, and if that path yields no URL the answer becomes Cancel.
        if (!multiple()) break;
    }
    // An OK without a file is no choice at all.
    return m_urls.empty() ? NSModalResponseCancel : NSModalResponseOK;
}

NSModalResponse NSSavePanel::runModal()
{
    return ask(nullptr);
}

void NSSavePanel::beginSheetModalForWindow(NSWindow* window, std::function<void(NSModalResponse)> completion)
{
    // As with the alert, the panel is answered now and the posted block holds it until the
    // completion has run.
    const NSModalResponse response = ask(window);
    if (!completion) return;
    Ref<NSSavePanel> self(this);
    Kernel::MainQueue::Instance().Post([self, completion, response] { completion(response); }, this);
}
