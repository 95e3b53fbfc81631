// The current view, its tool and its document, looked up afresh by every command: one helper per route, each
// saying which handles it takes and in which order it gives them back.
#pragma once

#include <utility>

#include "appshell/StudioPages.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/Selection.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Counted.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/Managers.h"

// Through the application controller: the current view, borrowed (callers that keep it hold it); null without
// a controller or a view.
inline DocumentView* CurrentDocumentView()
{
    AppController* controller = AppController::controller();
    return controller ? controller->getCurrentView() : nullptr;
}

// What a tool call does when there is no current view.
enum class WithoutView { EmptyTool, Skip };

// Through the view: holds the view, calls `call` with its tool (an empty handle without a view, or no call at all
// with Skip), releases the tool, runs `then` and releases the view last, so the view outlives what it lent.
template <class Call>
void CallWithViewTool(Call&& call, WithoutView withoutView, void (*then)() = nullptr)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    if (!view && withoutView == WithoutView::Skip) return;
    std::forward<Call>(call)(view ? view->currentTool() : Kernel::Counted<Tool>());
    if (then) then();
}

// The unsafe document controller: a counted handle of our own on the view's document, which the view only lends;
// the caller releases it after its call, before the view. Empty without a view.
inline Kernel::Counted<const DocumentController> ViewDocument(DocumentView* view)
{
    return Kernel::Counted<const DocumentController>(view ? view->unsafeDocumentController() : nullptr);
}

// The session held while the controller is borrowed: the view's session is kept until this goes, and the document
// it lends is used without a handle of its own. Null without a view or a document.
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

// The document a session lends, held by a handle of our own, so that the session can be released at once.
inline Kernel::Counted<DocumentController> DocumentOfSession(Kernel::Counted<DocumentControllerSession> session)
{
    return Kernel::Counted<DocumentController>(session ? session->GetDocumentController() : nullptr);
}

// Through the view's session: the document by a handle of our own, the session released before this returns.
// Empty without a view or a document.
inline Kernel::Counted<DocumentController> SafeDocument(DocumentView* view)
{
    return view ? DocumentOfSession(view->safeDocumentController()) : Kernel::Counted<DocumentController>();
}

// Through getCurrentDocument: the current document's selection by a handle of our own; the session is released
// at once and the document's handle as this returns. Empty when no document is open.
inline Kernel::Counted<Selection> DocumentSelection()
{
    AppController* controller = AppController::controller();
    Document* document = controller ? controller->getCurrentDocument() : nullptr;
    if (!document) return {};
    Kernel::Counted<DocumentController> held = DocumentOfSession(document->safeDocumentController());
    return held ? held->m_currentSelection : Kernel::Counted<Selection>();
}

// Through getCurrentTool: the current view's tool, a handle the caller releases; no view is held. Empty without
// a controller, a view or a tool.
inline Kernel::Counted<Tool> ApplicationTool()
{
    AppController* controller = AppController::controller();
    return controller ? controller->getCurrentTool() : Kernel::Counted<Tool>();
}

// The studio's swatches page, borrowed; null when the studio has none or another kind of page under its number.
inline ::SwatchesPage* CurrentSwatchesPage()
{
    StudioManager* studio = StudioManager::GetInstance();
    return studio ? objc_cast<::SwatchesPage>(studio->pageWithID(StudioPages::SwatchesPage)) : nullptr;
}
