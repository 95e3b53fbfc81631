// The write accessor: walks a bitmap for writing through a mutable tile cache.
#pragma once

#include <algorithm>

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
    void AdvancePixel()
    {
        const int next = cache.x + 1;
        if (next < cache.valid.right) {
            cache.x = next;
            cache.Step(1);
        } else {
            cache.LoadTileMutable(next, cache.y);
        }
    }

    void SpanRead(Span& span)
    {
        if (WholeSpanInTile()) {
            for (int c = 0; c < kChannels; ++c) std::copy_n(cache.pixel[c], 32, span.Channel(c));
            Skip31();
            return;
        }
        for (int i = 0; i < 31; ++i) {
            for (int c = 0; c < kChannels; ++c) span.Channel(c)[i] = *cache.pixel[c];
            AdvancePixel();
        }
        for (int c = 0; c < kChannels; ++c) span.Channel(c)[31] = *cache.pixel[c];
    }
    void SpanWrite(const Span& span)
    {
        if (WholeSpanInTile()) {
            for (int c = 0; c < kChannels; ++c) std::copy_n(span.Channel(c), 32, cache.pixel[c]);
            Skip31();
            return;
        }
        for (int i = 0; i < 31; ++i) {
            for (int c = 0; c < kChannels; ++c) *cache.pixel[c] = span.Channel(c)[i];
            AdvancePixel();
        }
        for (int c = 0; c < kChannels; ++c) *cache.pixel[c] = span.Channel(c)[31];
    }

    void Release() noexcept { cache.ReleaseTilesMutable(); }

private:
    // When columns x to x + 31 lie in the current tile, stepping would never
    // load, so the samples can be copied in one go with the same result.
    bool WholeSpanInTile() const { return cache.x >= cache.valid.left && cache.x + 31 < cache.valid.right; }
    void Skip31()
    {
        cache.x += 31;
        cache.Step(31);
    }
};
