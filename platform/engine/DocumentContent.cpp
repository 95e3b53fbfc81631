// The document's state operations: current operations, snapshot states, stack limit, deduplication.
#include "platform/engine/DocumentContent.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "platform/raster/FormatCode.h"

namespace Engine {

namespace {

std::uint64_t Hash(const DrawOperation& op)
{
    // Two words holding every field (never the padding), each mixed by a multiply.
    const std::uint64_t first = std::uint64_t(std::uint32_t(op.x)) << 32 | std::uint32_t(op.y);
    const std::uint64_t second = std::uint64_t(std::uint32_t(op.width)) << 32 | std::uint32_t(op.height);
    const std::uint64_t third = std::uint64_t(op.spread) << 33 | std::uint64_t(op.kind) << 32 |
                                (std::uint32_t(op.colour.r) | std::uint32_t(op.colour.g) << 8 |
                                 std::uint32_t(op.colour.b) << 16 | std::uint32_t(op.colour.a) << 24);
    std::uint64_t h = (first * 0x9E3779B97F4A7C15ull) ^ (second * 0xC2B2AE3D27D4EB4Full) ^ (third * 0x165667B19E3779F9ull);
    return h ^ (h >> 29);
}

}  // namespace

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
    // colour, so the earlier one never shows. Walking from the end, an operation
    // is kept when no identical one was kept yet: an open-addressing table of
    // indices into `base` (at most a million operations) instead of a node per
    // operation.
    constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
    const std::size_t size = base.size();
    const std::size_t mask = std::bit_ceil(2 * size + 2) - 1;
    std::vector<std::uint32_t> slots(mask + 1, kEmpty);
    std::vector<bool> keep(size, false);
    std::size_t removed = 0;
    for (std::size_t i = size; i-- > 0;) {
        std::size_t at = std::size_t(Hash(base[i])) & mask;
        while (slots[at] != kEmpty && !(base[slots[at]] == base[i])) at = (at + 1) & mask;
        if (slots[at] == kEmpty) {
            slots[at] = std::uint32_t(i);
            keep[i] = true;
        } else {
            ++removed;
        }
    }
    if (removed == 0) return 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i)
        if (keep[i]) base[kept++] = base[i];
    base.resize(kept);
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
