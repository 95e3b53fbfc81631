// Spread rendering through the bitmaps' writing helpers, and the thumbnail.
#include "platform/engine/SpreadRenderer.h"

#include <algorithm>

#include "platform/engine/ColourMapping.h"
#include "platform/raster/Formats.h"

namespace Engine {

namespace {

template <class B>
Kernel::Counted<Raster::AnyBitmap> Draw(const SpreadInfo& spread, std::size_t index,
                                        const std::vector<DrawOperation>& operations)
{
    const auto background = MapColour<B>(spread.background);
    auto bitmap = B::Create(spread.width, spread.height, background);
    if (!bitmap) return nullptr;
    bitmap->FillRect({0, 0, spread.width, spread.height}, background);
    for (const auto& op : operations) {
        if (op.spread != index) continue;
        const auto pixel = MapColour<B>(op.colour);
        if (op.kind == DrawOperation::Kind::SetPixel) {
            bitmap->SetPixel(op.x, op.y, pixel);
        } else {
            // Parsed coordinates stay within 2^24, so the sums fit; clamp anyway.
            const auto right = std::clamp<std::int64_t>(std::int64_t(op.x) + op.width, INT32_MIN, INT32_MAX);
            const auto bottom = std::clamp<std::int64_t>(std::int64_t(op.y) + op.height, INT32_MIN, INT32_MAX);
            bitmap->FillRect({op.x, op.y, int(right), int(bottom)}, pixel);
        }
    }
    return Raster::AnyBitmap::Create(Kernel::Counted<Raster::BitmapBase>(bitmap.Get()));
}

}  // namespace

Kernel::Counted<Raster::AnyBitmap> RenderSpread(const DocumentContent& content, std::size_t index)
{
    if (index >= content.spreads.size()) return nullptr;
    const std::vector<DrawOperation> operations = content.CurrentOperations();
    Kernel::Counted<Raster::AnyBitmap> result;
    Raster::VisitFormat(content.format, [&]<class B>(std::type_identity<B>) {
        result = Draw<B>(content.spreads[index], index, operations);
    });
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
    for (const auto& op : content.CurrentOperations()) {
        if (op.spread != 0) continue;
        const auto [x0, x1] = range(columns, op.x, std::int64_t(op.x) + op.width);
        const auto [y0, y1] = range(rows, op.y, std::int64_t(op.y) + op.height);
        for (std::size_t y = y0; y < y1; ++y)
            std::fill_n(thumbnail.pixels.begin() + std::ptrdiff_t(y * std::size_t(thumbnail.width) + x0), x1 - x0, op.colour);
    }
    return thumbnail;
}

}  // namespace Engine
