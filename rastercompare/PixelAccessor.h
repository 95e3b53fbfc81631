// The write accessor: walks a bitmap for writing through a mutable tile cache.
#pragma once

#include "rastercompare/SpanCopy.h"
#include "rastercompare/TileCache.h"

// Creates missing tiles and holds mutable references until released. Spans are
// the 32 pixels of columns x to x + 31 of the current row, x being the
// accessor's column; both span operations leave it on x + 31.
template <class B>
class PixelAccessor {
public:
    using Cache = TileCache<B, TileAccess::Mutable>;
    using Sample = typename B::Sample;
    using Span = typename B::Span;
    static constexpr int kChannels = B::kChannels;

    explicit PixelAccessor(B& bitmap) : cache(bitmap) {}

    Cache cache;

    int X() const { return cache.x; }
    int Y() const { return cache.y; }
    Sample* Pointer(int channel) const { return cache.pixel[channel]; }

    void MoveToPixel(int x, int y)
    {
        if (cache.Contains(x, y))
            cache.MoveInTile(x, y);
        else
            cache.LoadTileMutable(x, y);
    }
    void AdvancePixel() { cache.Advance(); }

    void SpanRead(Span& span)
    {
        cache.Walk32([&](int index, int run) {
            for (int c = 0; c < kChannels; ++c) CopySamples(span.Channel(c) + index, cache.pixel[c], run);
        });
    }
    void SpanWrite(const Span& span)
    {
        cache.Walk32([&](int index, int run) {
            for (int c = 0; c < kChannels; ++c) CopySamples(cache.pixel[c], span.Channel(c) + index, run);
        });
    }

    void Release() noexcept { cache.ReleaseTilesMutable(); }

};
