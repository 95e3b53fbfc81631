// Alerts, modal windows, sheets and panels: answered by the responder and journalled.
#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSPanels.h"
#include "platform/appkit/NSURL.h"
#include "platform/appkit/NSWindow.h"
#include "platform/kernel/Journal.h"
#include "platform/kernel/MainQueue.h"

#include <gtest/gtest.h>

namespace {

// Answers every request with the same m_answer and records each request's kind, source and window.
class Scripted : public appkit::ModalResponder {
public:
    appkit::ModalAnswer answer(const appkit::ModalRequest& request) override
    {
        m_kinds.push_back(request.kind);
        m_runs.push_back({request.source, request.window});
        return m_answer;
    }
    appkit::ModalAnswer m_answer;
    std::vector<appkit::ModalRequest::Kind> m_kinds;
    std::vector<std::pair<NSObject*, NSWindow*>> m_runs;  // what ran, and on which window
};

TEST(Modal, HeadlessAlertsTakeTheDefaultButtonAndPanelsCancel)
{
    platform::Journal& journal = platform::Journal::Instance();
    // Only this test's journal lines are compared.
    const std::size_t start = journal.Size();
    Ref<NSAlert> alert = New<NSAlert>();
    alert->setMessageText("Saving With History");
    alert->setInformativeText("Sure?");
    alert->addButtonWithTitle("Yes");
    alert->addButtonWithTitle("No");
    // With no responder installed, an alert takes its first button, journalled as response 1000.
    EXPECT_EQ(alert->runModal(), NSAlertFirstButtonReturn);

    Ref<NSSavePanel> save = NSSavePanel::savePanel();
    save->setAllowedFileTypes({"tsselection"});
    // A headless panel cancels and leaves no URL.
    EXPECT_EQ(save->runModal(), NSModalResponseCancel);
    EXPECT_EQ(save->URL(), nullptr);

    // Each run is journalled with what was shown and what was answered.
    EXPECT_EQ(journal.LinesSince(start), (std::vector<std::string>{
                                              "AppKit NSAlert.runModal({title=\"Saving With History\", message=\"Sure?\", buttons=[\"Yes\", \"No\"], "
                                              "types=[]}, {response=1000, paths=[]})",
                                              "AppKit NSSavePanel.run({title=\"\", message=\"\", buttons=[], types=[\"tsselection\"]}, "
                                              "{response=0, paths=[]})",
                                          }));
}

TEST(Modal, AReplacedResponderAnswersPanelsSheetsAndWindows)
{
    // Emptied so that running until idle performs only this test's completions.
    Kernel::MainQueue::Instance().Clear();
    Scripted responder;
    // Every modal request goes to this responder until it is cleared near the end.
    appkit::SetModalResponder(&responder);
    responder.m_answer = {NSModalResponseOK, {"/tmp/one.tsselection", "/tmp/two.tsselection"}};

    Ref<NSOpenPanel> open = NSOpenPanel::openPanel();
    Ref<NSWindow> parent = New<NSWindow>();
    NSModalResponse seen = -5;
    // A sheet's completion is posted to the main queue, not called during beginSheet.
    open->beginSheetModalForWindow(parent.get(), [&](NSModalResponse r) { seen = r; });
    EXPECT_EQ(seen, -5);  // the completion comes later, from the main queue
    Kernel::MainQueue::Instance().RunUntilIdle();
    EXPECT_EQ(seen, NSModalResponseOK);
    // Without multiple selection only the first answered path is kept.
    ASSERT_EQ(open->URLs().size(), 1u);  // one file unless several are allowed
    EXPECT_EQ(open->URL()->path(), NSString("/tmp/one.tsselection"));
    open->setAllowsMultipleSelection(true);
    // Once several are allowed, both answered paths become URLs.
    EXPECT_EQ(open->runModal(), NSModalResponseOK);
    EXPECT_EQ(open->URLs().size(), 2u);

    responder.m_answer = {NSModalResponseOK, {}};  // OK without a file is no choice
    Ref<NSSavePanel> save = NSSavePanel::savePanel();
    EXPECT_EQ(save->runModal(), NSModalResponseCancel);

    responder.m_answer = {NSModalResponseStop, {}};
    Ref<NSWindow> window = New<NSWindow>();
    Ref<NSWindow> sheet = New<NSWindow>();
    NSModalResponse sheetResponse = 0;
    // A window sheet is passed to the responder as a Sheet request, with the sheet as source and
    // this window as its window.
    window->beginSheet(sheet.get(), [&](NSModalResponse r) { sheetResponse = r; });
    Kernel::MainQueue::Instance().RunUntilIdle();
    EXPECT_EQ(sheetResponse, NSModalResponseStop);

    // Cleared before the checks so later tests get the headless defaults.
    appkit::SetModalResponder(nullptr);
    EXPECT_EQ(responder.m_kinds, (std::vector<appkit::ModalRequest::Kind>{appkit::ModalRequest::Kind::OpenPanel, appkit::ModalRequest::Kind::OpenPanel,
                                                                          appkit::ModalRequest::Kind::SavePanel, appkit::ModalRequest::Kind::Sheet}));
    // Responders see what runs, and the window a sheet is shown on.
    EXPECT_EQ(responder.m_runs, (std::vector<std::pair<NSObject*, NSWindow*>>{
                                    {open.get(), parent.get()}, {open.get(), nullptr}, {save.get(), nullptr}, {sheet.get(), window.get()}}));
}

}  // namespace
