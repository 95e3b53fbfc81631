// The current document view, looked up afresh through the application controller by every command, and the
// ways a command holds the view's document.
#pragma once

#include "platform/engine/DocumentController.h"
#include "platform/engine/Selection.h"
#include "platform/kernel/Counted.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Document.h"

// Null without an application controller or a current view.
inline DocumentView* CurrentDocumentView()
{
    AppController* controller = AppController::controller();
    return controller ? controller->getCurrentView() : nullptr;
}

// Calls `call` with the current view's tool while the view is held, the tool's handle released first; without a
// view with an empty handle when `withoutView`, else not at all.
inline void CallWithViewTool(void (*call)(Kernel::Counted<Tool>), bool withoutView)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    if (view || withoutView) call(view ? view->currentTool() : Kernel::Counted<Tool>());
}

// A handle of our own on the view's document (the view only lends it); empty without a view.
inline Kernel::Counted<const DocumentController> ViewDocument(DocumentView* view)
{
    return Kernel::Counted<const DocumentController>(view ? view->unsafeDocumentController() : nullptr);
}

// The view's document while the session that lends it is held; null without a view or a document.
class HeldDocument {
public:
    explicit HeldDocument(DocumentView* view)
        : m_session(view ? view->safeDocumentController() : Kernel::Counted<DocumentControllerSession>()),
          m_document(m_session ? m_session->GetDocumentController() : nullptr) {}

    DocumentController* get() const { return m_document; }
    DocumentController* operator->() const { return m_document; }
    explicit operator bool() const { return m_document != nullptr; }
    // The current selection, held by a handle of its own; empty when the document has none.
    Kernel::Counted<Selection> selection() const { return m_document ? m_document->m_currentSelection : Kernel::Counted<Selection>(); }

private:
    Kernel::Counted<DocumentControllerSession> m_session;
    DocumentController* m_document;  // borrowed from the session
};
