// Spread rendering through the bitmaps' writing helpers, and the thumbnail.
#include "platform/engine/SpreadRenderer.h"

#include <algorithm>
#include <limits>

#include "platform/engine/ColourMapping.h"
#include "platform/kernel/Dispatch.h"
#include "platform/raster/Formats.h"

namespace Engine {

namespace {

// Beyond this many (operation, tile) pairs per operation the binning would cost
// more memory than it saves: spreads of a few large rectangles are drawn one
// rectangle at a time.
constexpr std::uint64_t kMaxTilesPerOperation = 8;

Kernel::RectT<int> Area(const DrawOperation& op)
{
    if (op.kind == DrawOperation::Kind::SetPixel) return {op.x, op.y, op.x + 1, op.y + 1};
    // Parsed coordinates stay within 2^24, so the sums fit; clamp anyway.
    const auto right = std::clamp<std::int64_t>(std::int64_t(op.x) + op.width, INT32_MIN, INT32_MAX);
    const auto bottom = std::clamp<std::int64_t>(std::int64_t(op.y) + op.height, INT32_MIN, INT32_MAX);
    return {op.x, op.y, int(right), int(bottom)};
}

// The operations of one spread, grouped by the tiles they touch, each group in
// drawing order (a counting sort): every tile is then drawn on its own, in
// parallel, and gives the pixels of drawing every operation in order, since
// drawing replaces what it covers.
struct TileBins {
    std::vector<const DrawOperation*> operations;
    std::vector<std::uint32_t> first;  // per tile, where its group starts in `order`; one more at the end
    std::vector<std::uint32_t> order;  // indices into `operations`
};

struct TileRange {
    int tx0 = 0, tx1 = -1, ty0 = 0, ty1 = -1;  // inclusive; empty when tx1 < tx0
};

TileRange TilesOf(const Kernel::RectT<int>& area, int width, int height, int tileWidth, int tileHeight)
{
    const int left = std::max(area.left, 0), right = std::min(area.right, width);
    const int top = std::max(area.top, 0), bottom = std::min(area.bottom, height);
    if (left >= right || top >= bottom) return {};
    return {left / tileWidth, (right - 1) / tileWidth, top / tileHeight, (bottom - 1) / tileHeight};
}

// False when the operations touch too many tiles for binning to pay.
template <class B>
bool Bin(const DocumentContent& content, std::size_t index, const B& bitmap, int tilesAcross, TileBins& bins)
{
    const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
    std::vector<TileRange> ranges;
    std::uint64_t pairs = 0;
    content.ForEachCurrentOperation([&](const DrawOperation& op) {
        if (op.spread != index) return;
        const TileRange range = TilesOf(Area(op), width, height, B::kTileWidth, B::kTileHeight);
        if (range.tx1 < range.tx0) return;
        bins.operations.push_back(&op);
        ranges.push_back(range);
        pairs += std::uint64_t(range.tx1 - range.tx0 + 1) * std::uint64_t(range.ty1 - range.ty0 + 1);
    });
    if (pairs > kMaxTilesPerOperation * bins.operations.size() || pairs > std::numeric_limits<std::uint32_t>::max())
        return false;
    const std::size_t tiles = bins.first.size() - 1;
    std::vector<std::uint32_t> count(tiles + 1, 0);
    for (const TileRange& r : ranges)
        for (int ty = r.ty0; ty <= r.ty1; ++ty)
            for (int tx = r.tx0; tx <= r.tx1; ++tx) ++count[std::size_t(ty) * std::size_t(tilesAcross) + std::size_t(tx)];
    std::uint32_t at = 0;
    for (std::size_t t = 0; t < tiles; ++t) {
        bins.first[t] = at;
        at += count[t];
        count[t] = bins.first[t];  // from here on, the next free place of tile t
    }
    bins.first[tiles] = at;
    bins.order.resize(at);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const TileRange& r = ranges[i];
        for (int ty = r.ty0; ty <= r.ty1; ++ty)
            for (int tx = r.tx0; tx <= r.tx1; ++tx)
                bins.order[count[std::size_t(ty) * std::size_t(tilesAcross) + std::size_t(tx)]++] = std::uint32_t(i);
    }
    return true;
}

template <class B>
Kernel::Counted<Raster::AnyBitmap> Draw(const DocumentContent& content, std::size_t index)
{
    const SpreadInfo& spread = content.spreads[index];
    const auto background = MapColour<B>(spread.background);
    auto bitmap = B::Create(spread.width, spread.height, background);
    if (!bitmap) return nullptr;
    const Kernel::RectT<int> whole{0, 0, spread.width, spread.height};
    const int tilesAcross = (spread.width + B::kTileWidth - 1) / B::kTileWidth;
    const int tilesDown = (spread.height + B::kTileHeight - 1) / B::kTileHeight;
    TileBins bins;
    bins.first.resize(std::size_t(tilesAcross) * std::size_t(tilesDown) + 1);
    if (Bin(content, index, *bitmap, tilesAcross, bins)) {
        Kernel::Dispatch::DispatchParallelFor(bins.first.size() - 1, [&](std::size_t t) {
            const int tx = int(t % std::size_t(tilesAcross)), ty = int(t / std::size_t(tilesAcross));
            const auto buffers = bitmap->MutableTileBuffers(tx, ty);
            bitmap->FillInTile(buffers, tx, ty, whole, background);
            for (std::uint32_t i = bins.first[t]; i < bins.first[t + 1]; ++i) {
                const DrawOperation& op = *bins.operations[bins.order[i]];
                bitmap->FillInTile(buffers, tx, ty, Area(op), MapColour<B>(op.colour));
            }
        });
    } else {
        bitmap->FillRect(whole, background);
        content.ForEachCurrentOperation([&](const DrawOperation& op) {
            if (op.spread == index) bitmap->FillRect(Area(op), MapColour<B>(op.colour));
        });
    }
    return Raster::AnyBitmap::Create(Kernel::Counted<Raster::BitmapBase>(bitmap.Get()));
}

}  // namespace

Kernel::Counted<Raster::AnyBitmap> RenderSpread(const DocumentContent& content, std::size_t index)
{
    if (index >= content.spreads.size()) return nullptr;
    Kernel::Counted<Raster::AnyBitmap> result;
    Raster::VisitFormat(content.format, [&]<class B>(std::type_identity<B>) { result = Draw<B>(content, index); });
    return result;
}

Thumbnail RenderThumbnail(const DocumentContent& content, std::int32_t maxSide)
{
    Thumbnail thumbnail;
    if (content.spreads.empty()) {
        thumbnail.pixels.assign(1, Rgba8{});
        return thumbnail;
    }
    const SpreadInfo& spread = content.spreads[0];
    const std::int64_t longer = std::max(spread.width, spread.height);
    const std::int64_t side = std::max(maxSide, 1);
    thumbnail.width = std::int32_t(std::max<std::int64_t>(1, (spread.width * std::min(side, longer) + longer / 2) / longer));
    thumbnail.height = std::int32_t(std::max<std::int64_t>(1, (spread.height * std::min(side, longer) + longer / 2) / longer));
    // Thumbnail column t samples spread column floor((t + 0.5) * width / thumbWidth).
    auto sources = [](std::int32_t count, std::int32_t full) {
        std::vector<std::int32_t> at(static_cast<std::size_t>(count));
        for (std::int32_t t = 0; t < count; ++t) at[std::size_t(t)] = std::int32_t(((2 * std::int64_t(t) + 1) * full) / (2 * std::int64_t(count)));
        return at;
    };
    const auto columns = sources(thumbnail.width, spread.width);
    const auto rows = sources(thumbnail.height, spread.height);
    thumbnail.pixels.assign(std::size_t(thumbnail.width) * std::size_t(thumbnail.height), spread.background);
    // The sampled positions are ascending, so each operation covers one run of
    // thumbnail columns and rows, found by binary search.
    auto range = [](const std::vector<std::int32_t>& at, std::int64_t from, std::int64_t to) {
        return std::pair<std::size_t, std::size_t>(
            std::size_t(std::lower_bound(at.begin(), at.end(), from) - at.begin()),
            std::size_t(std::lower_bound(at.begin(), at.end(), to) - at.begin()));
    };
    content.ForEachCurrentOperation([&](const DrawOperation& op) {
        if (op.spread != 0) return;
        const auto [x0, x1] = range(columns, op.x, std::int64_t(op.x) + op.width);
        const auto [y0, y1] = range(rows, op.y, std::int64_t(op.y) + op.height);
        for (std::size_t y = y0; y < y1; ++y)
            std::fill_n(thumbnail.pixels.begin() + std::ptrdiff_t(y * std::size_t(thumbnail.width) + x0), x1 - x0, op.colour);
    });
    return thumbnail;
}

}  // namespace Engine
