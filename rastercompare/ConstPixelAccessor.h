// The read accessor: walks a bitmap for reading, at full resolution or scaled.
#pragma once

#include <climits>
#include <cmath>
#include <type_traits>

#include "platform/raster/Transforms.h"
#include "rastercompare/SpanCopy.h"
#include "rastercompare/TileCache.h"

// The source sample of destination coordinate `x` at scale `scale`:
// floor((x + 0.5) * scale), computed in double. NaN gives 0; results beyond
// the 32-bit range are clamped to it.
inline int ScaledCoordinate(int x, double scale)
{
    const double mapped = std::floor((double(x) + 0.5) * scale);
    if (std::isnan(mapped)) return 0;
    if (mapped <= double(INT_MIN)) return INT_MIN;
    if (mapped >= double(INT_MAX)) return INT_MAX;
    return int(mapped);
}

// Never creates anything: never-written tiles read as their region's default.
// With Raster::IdentityTransform the source pixel is the destination pixel; with
// Raster::ScaledTransform destination (x, y) reads the source sample
// (floor((x + 0.5) * scaleX), floor((y + 0.5) * scaleY)). The cache's position
// is always the source pixel. Spans read columns x to x + 31 of the current
// row and leave the accessor on x + 31.
template <class B, class Transform = Raster::IdentityTransform>
class ConstPixelAccessor {
public:
    static constexpr bool kScaled = !std::is_same_v<Transform, Raster::IdentityTransform>;
    static_assert(!kScaled || std::is_same_v<Transform, Raster::ScaledTransform>, "identity or scaled only");
    using Cache = TileCache<B, TileAccess::Const>;
    using Sample = typename B::Sample;
    using Span = typename B::Span;
    static constexpr int kChannels = B::kChannels;

    explicit ConstPixelAccessor(const B& bitmap, Transform mapping = {}) : transform(mapping), cache(bitmap) {}

    Transform transform;
    int column = 0, row = 0;  // destination position (scaled only)
    Cache cache;

    int X() const { return kScaled ? column : cache.x; }
    int Y() const { return kScaled ? row : cache.y; }
    const Sample* Pointer(int channel) const { return cache.pixel[channel]; }

    void MoveToPixel(int x, int y)
    {
        int sx = x, sy = y;
        if constexpr (kScaled) {
            column = x;
            row = y;
            sx = ScaledCoordinate(x, transform.second.scaleX);
            sy = ScaledCoordinate(y, transform.second.scaleY);
        }
        if (cache.Contains(sx, sy))
            cache.MoveInTile(sx, sy);
        else
            cache.LoadTileConst(sx, sy);
    }

    void AdvancePixel()
    {
        if constexpr (kScaled) {
            ++column;
            const int sx = ScaledCoordinate(column, transform.second.scaleX);
            if (sx >= cache.valid.left && sx < cache.valid.right) {
                cache.Step(sx - cache.x);
                cache.x = sx;
            } else {
                cache.LoadTileConst(sx, cache.y);
            }
        } else {
            cache.Advance();
        }
    }

    void SpanRead(Span& span)
    {
        if constexpr (kScaled) {
            const int after = ScaledCoordinate(column + 32, transform.second.scaleX);
            const int sourceRow = ScaledCoordinate(row, transform.second.scaleY);
            if (after >= cache.valid.left && after < cache.valid.right && sourceRow >= cache.valid.top &&
                sourceRow < cache.valid.bottom) {
                for (int i = 0; i < 31; ++i) {
                    CopyInto(span, i);
                    ++column;
                    const int sx = ScaledCoordinate(column, transform.second.scaleX);
                    cache.Step(sx - cache.x);
                    cache.x = sx;
                }
                CopyInto(span, 31);
                return;
            }
        } else {
            const int after = cache.x + 32;
            if (after >= cache.valid.left && after < cache.valid.right && cache.y >= cache.valid.top &&
                cache.y < cache.valid.bottom) {
                for (int c = 0; c < kChannels; ++c) CopySamples(span.Channel(c), cache.pixel[c], 32);
                cache.x += 31;
                cache.Step(31);
            } else {
                // The stepping path, in runs: the same samples and the same loads.
                cache.Walk32([&](int index, int run) {
                    for (int c = 0; c < kChannels; ++c) CopySamples(span.Channel(c) + index, cache.pixel[c], run);
                });
            }
            return;
        }
        for (int i = 0; i < 31; ++i) {
            CopyInto(span, i);
            AdvancePixel();
        }
        CopyInto(span, 31);
    }

    void Release() noexcept { cache.ReleaseTilesConst(); }

private:
    void CopyInto(Span& span, int i) const
    {
        for (int c = 0; c < kChannels; ++c) span.Channel(c)[i] = *cache.pixel[c];
    }
};
