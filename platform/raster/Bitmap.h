// A tiled bitmap of one pixel format: one channel plane per used channel slot.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/kernel/Counted.h"
#include "platform/kernel/Rect.h"
#include "platform/raster/BitmapBase.h"
#include "platform/raster/ChannelPlane.h"
#include "platform/raster/FormatCode.h"
#include "platform/raster/Pixel.h"

namespace Raster {

// A bitmap with one ChannelPlane per channel type, kept in a tuple. Each plane is cut into tiles
// kTileWidth samples wide and 256 rows high. Row access, fills and band writes find a tile for
// each channel, index into its buffer with SampleAt, and write or read one channel of each pixel
// there.
template <class C1, class C2, class C3, class C4, class C5>
class Bitmap final : public BitmapBase {
    using List = ChannelList<C1, C2, C3, C4, C5>;

public:
    using Pixel = Raster::Pixel<C1, C2, C3, C4, C5>;
    using Span = PlanarPixelSpan<C1, C2, C3, C4, C5>;
    using Sample = typename List::Sample;
    template <int I>
    using ChannelAt = typename List::template ChannelAt<I>;
    static constexpr int kChannels = List::kChannels;
    static constexpr int kTileWidth = List::kTileWidth;
    // The code relies on this value through y >> 8 and y & 255, so those must change with it.
    static constexpr int kTileHeight = 256;
    static constexpr std::uint32_t kFormat = FormatCode<C1, C2, C3, C4, C5>::value;

    // A bitmap whose every pixel reads `background` until written. Null for a
    // negative size or when the storage cannot be made.
    static Kernel::Counted<Bitmap> Create(std::int32_t width, std::int32_t height, const Pixel& background = {})
    {
        // A size of zero is accepted; only negative sizes are refused.
        if (width < 0 || height < 0) return nullptr;
        // Only bad_alloc from building the planes becomes null; any other exception passes on.
        try {
            return Kernel::Counted<Bitmap>(new Bitmap(width, height, background));
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    template <int I>
    ChannelPlane<ChannelAt<I>>& Plane() { return std::get<I>(m_planes); }
    template <int I>
    const ChannelPlane<ChannelAt<I>>& Plane() const { return std::get<I>(m_planes); }

    const Pixel& GetBackground() const { return m_background; }
    Kernel::Counted<Bitmap> GetMipmap(int level) const
    {
        return Kernel::Counted<Bitmap>(static_cast<Bitmap*>(GetMipmapBitmap(level).Get()));
    }

    // Library pixel access for code that draws or inspects a bitmap directly.
    // Writes outside the bitmap are dropped; reads outside it give the background.
    void WriteRow(int x, int y, const Pixel* pixels, int count)
    {
        int first, end;
        // ClipRow trims the run to columns [first, end), and pixels[at - x] keeps the source
        // aligned: with x = -3, count = 10 and width 100, columns 0 to 6 take pixels[3] to
        // pixels[9].
        if (!ClipRow(x, y, count, first, end)) return;
        ForEachChannel([&](auto& plane, int c) {
            for (int at = first; at < end;) {
                // The run is split at tile edges. With a tile width of 64, at = 60 and end = 70
                // write columns 60 to 63 into tile 0, then 64 to 69 into tile 1.
                const int tx = at / kTileWidth, stop = std::min(end, (tx + 1) * kTileWidth);
                // The tile row is y >> 8. Writing goes through FindOrCreateTile, so a tile first
                // written here is created.
                auto* out = SampleAt(plane.FindOrCreateTile(tx, y >> 8)->GetMutableBuffer(), at, y);
                for (; at < stop; ++at) *out++ = pixels[at - x][c];
            }
        });
    }
    void ReadRow(int x, int y, Pixel* pixels, int count) const
    {
        int first, end;
        if (!ClipRow(x, y, count, first, end)) {
            // When nothing lies inside, every requested pixel gets the background; std::max keeps
            // a negative count from filling anything.
            std::fill(pixels, pixels + std::max(count, 0), m_background);
            return;
        }
        // The pixels left and right of the clipped run get the background.
        std::fill(pixels, pixels + (first - x), m_background);
        std::fill(pixels + (end - x), pixels + count, m_background);
        ForEachChannel([&](const auto& plane, int c) {
            for (int at = first; at < end;) {
                const int tx = at / kTileWidth, stop = std::min(end, (tx + 1) * kTileWidth);
                // Reading does not call FindOrCreateTile; it takes whatever FindTileOrDefault
                // gives.
                const auto* in = SampleAt(plane.FindTileOrDefault(tx, y >> 8)->GetConstBuffer(), at, y);
                for (; at < stop; ++at) pixels[at - x][c] = *in++;
            }
        });
    }
    void SetPixel(int x, int y, const Pixel& pixel) { WriteRow(x, y, &pixel, 1); }
    Pixel GetPixel(int x, int y) const
    {
        Pixel pixel;
        ReadRow(x, y, &pixel, 1);
        return pixel;
    }
    // Fills the part of `rect` inside the bitmap, tile by tile.
    void FillRect(const Kernel::RectT<int>& rect, const Pixel& pixel)
    {
        // The rect is clamped to the bitmap; an empty or fully outside rect does nothing.
        const int left = std::max(rect.left, 0), right = std::min(rect.right, GetWidth());
        const int top = std::max(rect.top, 0), bottom = std::min(rect.bottom, GetHeight());
        if (left >= right || top >= bottom) return;
        // Tile ranges are inclusive: top 250 and bottom 260 touch tile rows 0 and 1, since (260 -
        // 1) >> 8 is 1.
        for (int ty = top >> 8; ty <= (bottom - 1) >> 8; ++ty)
            for (int tx = left / kTileWidth; tx <= (right - 1) / kTileWidth; ++tx)
                FillInTile(MutableTileBuffers(tx, ty), tx, ty, rect, pixel);
    }

    // The buffers of tile (tx, ty) inside the bitmap, one per channel, made on
    // first use: many writes into one tile take one lookup per channel.
    using TileBuffers = std::array<void*, kChannels>;
    TileBuffers MutableTileBuffers(int tx, int ty)
    {
        TileBuffers buffers{};
        // buffers[c] lines up with channel index c, the same index FillInTile uses to take
        // pixel[c].
        ForEachChannel([&](auto& plane, int c) { buffers[c] = plane.FindOrCreateTile(tx, ty)->GetMutableBuffer(); });
        return buffers;
    }
    // Fills the part of `rect` inside the bitmap and inside tile (tx, ty), whose
    // buffers `buffers` are.
    void FillInTile(const TileBuffers& buffers, int tx, int ty, const Kernel::RectT<int>& rect, const Pixel& pixel)
    {
        // The fill area is the intersection of the rect, this tile and the bitmap, so callers may
        // pass any rect and any tile.
        const int x0 = std::max({rect.left, tx * kTileWidth, 0});
        const int x1 = std::min({rect.right, (tx + 1) * kTileWidth, GetWidth()});
        const int y0 = std::max({rect.top, ty * kTileHeight, 0});
        const int y1 = std::min({rect.bottom, (ty + 1) * kTileHeight, GetHeight()});
        if (x0 >= x1 || y0 >= y1) return;
        ForEachChannel([&](auto&, int c) {
            for (int y = y0; y < y1; ++y) {
                // SampleAt uses only the position inside the tile, so a whole row of this tile is
                // contiguous and one std::fill per row and channel covers it.
                Sample* row = SampleAt(buffers[std::size_t(c)], x0, y);
                std::fill(row, row + (x1 - x0), pixel[c]);
            }
        });
    }

    // Rows [top, top + count) of one band of tiles (top a multiple of 256, the
    // band whole or ending at the bottom), `pixels` holding `count` rows of the
    // full width: one tile lookup per tile instead of one per row.
    void WriteBand(int top, int count, const Pixel* pixels)
    {
        const int width = GetWidth();
        // A band that breaks these rules is ignored without notice. For a height of 600 the valid
        // bands are top 0 with 256 rows, top 256 with 256, and top 512 with 88.
        if (top < 0 || top % kTileHeight != 0 || count <= 0 || top + count > GetHeight() ||
            (count != kTileHeight && top + count != GetHeight()))
            return;
        const int ty = top / kTileHeight;
        // The last tile column may be partial; x1 stops it at the width.
        for (int tx = 0; tx * kTileWidth < width; ++tx) {
            const int x0 = tx * kTileWidth, x1 = std::min(width, x0 + kTileWidth);
            ForEachChannel([&](auto& plane, int c) {
                void* buffer = plane.FindOrCreateTile(tx, ty)->GetMutableBuffer();
                for (int y = 0; y < count; ++y) {
                    // y here counts rows within the band, which are also rows within the tile
                    // because top is a multiple of 256.
                    Sample* out = SampleAt(buffer, x0, y);
                    // `pixels` is row-major, `width` pixels per row.
                    const Pixel* in = pixels + std::size_t(y) * std::size_t(width) + x0;
                    for (int x = x0; x < x1; ++x) *out++ = (*in++)[c];
                }
            });
        }
    }

private:
    template <class Sequence>
    struct PlaneTuple;
    // Turns the channel indices 0..kChannels-1 into a tuple holding one ChannelPlane per channel
    // type.
    template <std::size_t... I>
    struct PlaneTuple<std::index_sequence<I...>> {
        using type = std::tuple<ChannelPlane<ChannelAt<int(I)>>...>;
    };
    using Indices = std::make_index_sequence<kChannels>;
    using Planes = typename PlaneTuple<Indices>::type;

    Bitmap(std::int32_t width, std::int32_t height, const Pixel& background)
        : Bitmap(width, height, background, Indices{})
    {
    }
    // Each plane gets its size and a default sample made by DefaultOf from its channel of the
    // background.
    template <std::size_t... I>
    Bitmap(std::int32_t width, std::int32_t height, const Pixel& background, std::index_sequence<I...>)
        : BitmapBase(kFormat, width, height),
          m_background(background),
          m_planes(typename ChannelPlane<ChannelAt<int(I)>>::Shape{
              width, height, DefaultOf<ChannelAt<int(I)>>(background[int(I)])}...)
    {
    }

    template <class F>
    void ForEachChannel(F&& f)
    {
        // The fold calls f on each plane in index order and passes the index, which callers use as
        // the channel number in pixel[c] and buffers[c].
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (f(std::get<I>(m_planes), int(I)), ...);
        }(Indices{});
    }
    template <class F>
    void ForEachChannel(F&& f) const
    {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (f(std::get<I>(m_planes), int(I)), ...);
        }(Indices{});
    }

    bool ClipRow(int x, int y, int count, int& first, int& end) const
    {
        if (y < 0 || y >= GetHeight() || count <= 0) return false;
        first = int(std::max<std::int64_t>(x, 0));
        // x + count is summed in 64 bits so it cannot overflow int: x = INT_MAX - 1 with count 10
        // still clips to the width.
        end = int(std::min<std::int64_t>(std::int64_t(x) + count, GetWidth()));
        return first < end;
    }
    static Sample* SampleAt(void* buffer, int x, int y)
    {
        // The offset is row (y & 255) times the tile width plus column x % kTileWidth. Callers
        // pass x only after clipping, so it is never negative.
        return static_cast<Sample*>(buffer) + (y & 255) * kTileWidth + x % kTileWidth;
    }
    static const Sample* SampleAt(const void* buffer, int x, int y)
    {
        return static_cast<const Sample*>(buffer) + (y & 255) * kTileWidth + x % kTileWidth;
    }

    Kernel::Counted<BitmapBase> MakeSameFormat(std::int32_t width, std::int32_t height) const override
    {
        // Makes a new bitmap of this format and background.
        return Create(width, height, m_background);
    }

    // Each coarser pixel is the rounded mean of its 2x2 block, edges clamped.
    void DecimateInto(BitmapBase& coarser, int firstRow, int endRow) const override
    {
        // The static_cast takes the coarser bitmap to be this same Bitmap type.
        auto& target = static_cast<Bitmap&>(coarser);
        const int width = target.GetWidth();
        const auto finerWidth = std::size_t(GetWidth());
        std::vector<Pixel> upper(finerWidth), lower(finerWidth), out(static_cast<std::size_t>(width));
        for (int row = firstRow; row < endRow; ++row) {
            // Source rows are clamped, so an odd height repeats its last row: with height 5, row 2
            // reads rows 4 and 4.
            const int y0 = std::min(2 * row, GetHeight() - 1), y1 = std::min(2 * row + 1, GetHeight() - 1);
            ReadRow(0, y0, upper.data(), GetWidth());
            ReadRow(0, y1, lower.data(), GetWidth());
            for (int x = 0; x < width; ++x) {
                const int x0 = std::min(2 * x, GetWidth() - 1), x1 = std::min(2 * x + 1, GetWidth() - 1);
                for (int c = 0; c < kChannels; ++c) {
                    if constexpr (std::is_floating_point_v<Sample>) {
                        // Floating samples take the plain mean, without rounding.
                        out[x][c] = (upper[x0][c] + upper[x1][c] + lower[x0][c] + lower[x1][c]) * 0.25f;
                    } else {
                        const std::uint32_t sum = std::uint32_t(upper[x0][c]) + upper[x1][c] + lower[x0][c] + lower[x1][c];
                        // Adding 2 before dividing rounds half up: samples 1, 2, 2 and 2 sum to 7,
                        // and (7 + 2) / 4 gives 2.
                        out[x][c] = Sample((sum + 2) / 4);
                    }
                }
            }
            // WriteRow clips to the target, so the row is written only where it lies inside the
            // target.
            target.WriteRow(0, row, out.data(), width);
        }
    }

    Pixel m_background;
    Planes m_planes;
};

}  // namespace Raster
