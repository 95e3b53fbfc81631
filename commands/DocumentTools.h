// Finding one of a document's tools by its class.
#pragma once

#include "platform/engine/DocumentController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/FastDynamicCast.h"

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
