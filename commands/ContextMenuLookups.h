// The current objects that the context menu's actions and validation look up afresh on every call.
#pragma once

#include "commands/HostLookups.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/Selection.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Counted.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/Managers.h"

namespace contextmenu {

using ::ViewDocument;

// The document a session lends, held by a handle of our own so that the
// session can be released at once.
inline Kernel::Counted<DocumentController> DocumentOfSession(Kernel::Counted<DocumentControllerSession> session)
{
    return Kernel::Counted<DocumentController>(session ? session->GetDocumentController() : nullptr);
}

// The view's document through its session; empty without a view or a document.
inline Kernel::Counted<DocumentController> SafeDocument(DocumentView* view)
{
    return view ? DocumentOfSession(view->safeDocumentController()) : Kernel::Counted<DocumentController>();
}

// The current selection of the current document; empty when no document is open.
inline Kernel::Counted<Selection> DocumentSelection()
{
    AppController* controller = AppController::controller();
    Document* document = controller ? controller->getCurrentDocument() : nullptr;
    if (!document) return {};
    Kernel::Counted<DocumentController> held = DocumentOfSession(document->safeDocumentController());
    return held ? held->m_currentSelection : Kernel::Counted<Selection>();
}

// The current view's tool; empty without a controller, a view or a tool.
inline Kernel::Counted<Tool> ApplicationTool()
{
    AppController* controller = AppController::controller();
    return controller ? controller->getCurrentTool() : Kernel::Counted<Tool>();
}

// The studio's swatches page; null when the studio has none or another kind of page under its number.
inline SwatchesPage* CurrentSwatchesPage()
{
    constexpr NSUInteger kSwatchesPageID = 12;
    StudioManager* studio = StudioManager::GetInstance();
    return studio ? objc_cast<SwatchesPage>(studio->pageWithID(kSwatchesPageID)) : nullptr;
}

}  // namespace contextmenu
