// Renders of documents for the regression harness.
#include "platform/engine/RegressionRender.h"

#include "platform/engine/DocumentController.h"
#include "platform/engine/SpreadRenderer.h"

RegressionRender::RegressionRender(const Kernel::Counted<DocumentController>& document)
{
    if (!document) return;
    // Every spread is rendered inside one ReadContent call, so all spreads come from the same
    // content. Spread i lands at m_spreads[i]. A null result from RenderSpread is kept as a null
    // entry.
    document->ReadContent([this](const Engine::DocumentContent& content) {
        m_spreads.reserve(content.spreads.size());
        for (std::size_t i = 0; i < content.spreads.size(); ++i) m_spreads.push_back(Engine::RenderSpread(content, i));
    });
}

RegressionRender::RegressionRender(Spreads spreads) : m_spreads(std::move(spreads)) {}

RegressionRender::~RegressionRender() = default;

Kernel::Counted<Raster::AnyBitmap> RegressionRender::GetSpread(std::size_t index) const
{
    return index < m_spreads.size() ? m_spreads[index] : nullptr;
}
