// Windows.
#include "platform/appkit/NSWindow.h"

#include "platform/appkit/ModalResponder.h"
#include "platform/appkit/NSView.h"
#include "platform/kernel/MainQueue.h"

bool NSWindow::initWithContentRect(NSRect frame)
{
    if (!NSResponder::init()) return false;
    m_frame = frame;
    return true;
}

NSWindow::~NSWindow()
{
    // Clears the content view's back pointer, so its window() gives null once the window is gone.
    if (NSView* view = contentView()) view->m_window = nullptr;
}

NSView* NSWindow::contentView() const
{
    // The content view is held as a plain object reference and cast back here; setContentView
    // accepts only views.
    return static_cast<NSView*>(m_contentView.get());
}

void NSWindow::setContentView(Ref<NSView> view)
{
    // The old content view is detached before the new one is attached, so setting the same view
    // again leaves it attached.
    if (NSView* old = contentView()) {
        old->m_window = nullptr;
        old->setNextResponder(nullptr);
    }
    if (view) {
        view->m_window = this;
        view->setNextResponder(this);
    }
    m_contentView = std::move(view);
}

NSRect NSWindow::convertRectFromScreen(NSRect rect) const
{
    return {{rect.origin.x - m_frame.origin.x, rect.origin.y - m_frame.origin.y}, rect.size};
}

NSRect NSWindow::convertRectToScreen(NSRect rect) const
{
    return {{rect.origin.x + m_frame.origin.x, rect.origin.y + m_frame.origin.y}, rect.size};
}

void NSWindow::beginSheet(NSWindow* sheet, std::function<void(NSModalResponse)> completion)
{
    appkit::ModalRequest request;
    request.kind = appkit::ModalRequest::Kind::Sheet;
    request.title = sheet ? sheet->title() : NSString();
    request.window = sheet;
    // The modal responder answers at once; only the completion is delayed.
    const NSModalResponse response = appkit::RunModal("NSWindow.beginSheet", request).response;
    if (!completion) return;
    // Holds the window and the sheet until the queued completion has run, so neither is freed
    // while it waits.
    Ref<NSWindow> self(this), held(sheet);
    Kernel::MainQueue::Instance().Post([self, held, completion, response] { completion(response); }, this);
}
