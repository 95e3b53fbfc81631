// The render of every spread of a document, as the regression harness compares it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/Forward.h"
#include "platform/kernel/Counted.h"
#include "platform/raster/AnyBitmap.h"

class RegressionRender : public virtual Kernel::Countable {
public:
    using Spreads = std::vector<Kernel::Counted<Raster::AnyBitmap>>;

    // Renders every spread of the document's current state now; a null
    // document gives a render without spreads.
    explicit RegressionRender(const Kernel::Counted<DocumentController>& document);
    // A stored render (a baseline's); a spread may be null.
    explicit RegressionRender(Spreads spreads);
    ~RegressionRender() override;

    std::size_t GetSpreadCount() const { return m_spreads.size(); }
    // Null for an index out of range or a missing spread.
    Kernel::Counted<Raster::AnyBitmap> GetSpread(std::size_t index) const;
    const Spreads& GetSpreads() const { return m_spreads; }

private:
    Spreads m_spreads;
};
