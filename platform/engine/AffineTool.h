// The raster-tools library's affine (transform) tool, bound to a document.
#pragma once

#include "platform/engine/Forward.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Counted.h"

namespace RasterTools {

// A document tool too, so that it is found among the document's tools by its class.
class AffineTool : public virtual Kernel::Countable, public Tool {
public:
    // The document is borrowed: the tool never keeps it alive. Null is allowed.
    explicit AffineTool(Kernel::NonCounted<DocumentController> document) : Tool(ToolNumber::Affine), m_document(document) {}
    ~AffineTool() override = default;

    DocumentController* GetDocument() const { return m_document.Get(); }

private:
    Kernel::NonCounted<DocumentController> m_document;
};

}  // namespace RasterTools
