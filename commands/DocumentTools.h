// Finding one of a document's tools by its class, and making it the current view's tool.
#pragma once

#include "commands/CurrentDocumentLookups.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/uiframework/Document.h"

// The first tool of the document's tool list that is an X (or of a class
// derived from X), held by a new handle; empty when there is none or no
// document. Empty slots of the list are skipped; the tools behind the one
// found are not tested.
template <class X>
Kernel::Counted<X> FindDocumentToolOfClass(const DocumentController* document)
{
    if (!document) return {};
    for (Tool* tool : document->m_tools) {
        if (!tool) continue;
        if (X* found = Kernel::fast_dynamic_cast<X*>(tool)) return Kernel::Counted<X>(found);
    }
    return {};
}

// Makes the current view's document's first X the view's tool, or hands the
// view an empty handle when the document has none (or the view no document);
// nothing without a view. `prepare`, when given, runs on the found tool just
// before the switch. The view is told every time, even when X is current.
template <class X>
void ActivateDocumentToolOfClass(void (*prepare)(X& tool) = nullptr)
{
    DocumentView* view = CurrentDocumentView();
    if (!view) return;
    Ref<DocumentView> holdView(view);
    const Kernel::Counted<X> found = FindDocumentToolOfClass<X>(view->unsafeDocumentController());
    if (found && prepare) prepare(*found);
    const Kernel::Counted<Tool> tool(found);
    view->setCurrentTool(&tool);
}
