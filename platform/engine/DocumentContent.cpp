// The document's state operations: current operations, snapshot states, stack limit, deduplication.
#include "platform/engine/DocumentContent.h"

#include <algorithm>
#include <unordered_set>

#include "platform/raster/FormatCode.h"

namespace Engine {

namespace {

struct OperationHash {
    std::size_t operator()(const DrawOperation& op) const
    {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        mix(std::uint64_t(op.kind));
        mix(op.spread);
        mix(std::uint32_t(op.x));
        mix(std::uint32_t(op.y));
        mix(std::uint32_t(op.width));
        mix(std::uint32_t(op.height));
        mix(std::uint32_t(op.colour.r) | std::uint32_t(op.colour.g) << 8 | std::uint32_t(op.colour.b) << 16 |
            std::uint32_t(op.colour.a) << 24);
        return std::size_t(h);
    }
};

}  // namespace

std::vector<DrawOperation> DocumentContent::CurrentOperations() const
{
    std::vector<DrawOperation> operations(base);
    const auto applied = std::size_t(std::clamp<std::int64_t>(undoPosition, 0, std::int64_t(history.size())));
    operations.insert(operations.end(), history.begin(), history.begin() + std::ptrdiff_t(applied));
    return operations;
}

DocumentContent DocumentContent::StateAtDepth(std::int32_t depth) const
{
    DocumentContent state;
    state.format = format;
    state.profile = profile;
    state.spreads = spreads;
    state.base = base;
    const auto count = std::size_t(std::clamp<std::int64_t>(depth, 0, std::int64_t(history.size())));
    state.base.insert(state.base.end(), history.begin(), history.begin() + std::ptrdiff_t(count));
    return state;
}

void DocumentContent::EnforceStackLimit(std::int32_t limit)
{
    const auto keep = std::size_t(std::max(limit, 0));
    if (history.size() <= keep) return;
    // Oldest applied entries go into the base first; what is still too much is
    // undone work that nobody can redo any more.
    const auto applied = std::size_t(std::clamp<std::int64_t>(undoPosition, 0, std::int64_t(history.size())));
    const std::size_t merge = std::min(applied, history.size() - keep);
    base.insert(base.end(), history.begin(), history.begin() + std::ptrdiff_t(merge));
    history.erase(history.begin(), history.begin() + std::ptrdiff_t(merge));
    undoPosition = std::int32_t(applied - merge);
    if (history.size() > keep) history.resize(keep);  // only unapplied entries are left here
}

std::size_t DocumentContent::DeduplicateBase()
{
    // A later identical operation paints exactly the same pixels with the same
    // colour, so the earlier one never shows.
    std::unordered_set<DrawOperation, OperationHash> later;
    std::vector<DrawOperation> kept;
    kept.reserve(base.size());
    for (auto it = base.rbegin(); it != base.rend(); ++it)
        if (later.insert(*it).second) kept.push_back(*it);
    const std::size_t removed = base.size() - kept.size();
    base.assign(kept.rbegin(), kept.rend());
    return removed;
}

bool DocumentContent::IsValidOperation(const DrawOperation& operation) const
{
    return operation.spread < spreads.size() && operation.width >= 0 && operation.height >= 0;
}

const char* DefaultProfileName(std::uint32_t format)
{
    switch (format) {
    case Raster::kFormatGrey8:
    case Raster::kFormatGrey16: return "Generic Grey";
    case Raster::kFormatCMYK8: return "USWebCoatedSWOP";
    case Raster::kFormatLab16: return "Lab D50";
    default: return "sRGB IEC61966-2.1";
    }
}

}  // namespace Engine
