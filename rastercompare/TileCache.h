// The tile-access core of the pixel accessors: current tiles, pointers, references.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/kernel/Rect.h"
#include "platform/raster/Tile.h"

enum class TileAccess { Mutable, Const };

// Positions on one pixel of a bitmap and exposes raw pointers into the current
// tile of every channel, so that callers walk pixels with pointer arithmetic and
// load only when they leave the valid rectangle. Holds one reference on every
// tile it has touched until released. A mutable cache is loaded only with
// LoadTileMutable and holds mutable references; a const cache only with
// LoadTileConst. Used by one thread only.
template <class B, TileAccess Access>
class TileCache {
public:
    static constexpr bool kMutable = Access == TileAccess::Mutable;
    using Sample = typename B::Sample;
    using SamplePointer = std::conditional_t<kMutable, Sample*, const Sample*>;
    using TilePointer = std::conditional_t<kMutable, Raster::Tile*, const Raster::Tile*>;
    using BitmapType = std::conditional_t<kMutable, B, const B>;
    static constexpr int kChannels = B::kChannels;
    static constexpr int kTileWidth = B::kTileWidth;
    static constexpr int kTileShift = std::countr_zero(unsigned(kTileWidth));

    explicit TileCache(BitmapType& target) : bitmap(&target)
    {
        for (int c = 0; c < kChannels; ++c) pixel[c] = base[c] = Nowhere(c);
    }
    ~TileCache() { DropReferences(); }
    TileCache(const TileCache&) = delete;
    TileCache& operator=(const TileCache&) = delete;

    // Read and written directly by the accessors and the operations.
    SamplePointer pixel[kChannels];   // the current pixel's sample in each channel
    SamplePointer base[kChannels];    // start of each channel's current tile buffer
    TilePointer tile[kChannels] = {};  // null when none is loaded
    BitmapType* const bitmap;
    Kernel::RectT<int> valid;  // current tile's pixels inside the bitmap; all 0 when none
    int x = 0, y = 0;          // the pixel the pointers address
    std::uint32_t loads = 0;          // loads since construction (for tests)
    std::uint32_t bufferLookups = 0;  // GetConstBuffer calls since construction (for tests)

    static int SampleIndex(int px, int py) { return (py & 255) * kTileWidth + (px & (kTileWidth - 1)); }
    bool Contains(int px, int py) const
    {
        return px >= valid.left && px < valid.right && py >= valid.top && py < valid.bottom;
    }
    // The in-tile move: only for a pixel inside the valid rectangle.
    void MoveInTile(int px, int py)
    {
        const int index = SampleIndex(px, py);
        for (int c = 0; c < kChannels; ++c) pixel[c] = base[c] + index;
        x = px;
        y = py;
    }
    void Step(int samples)
    {
        for (int c = 0; c < kChannels; ++c) pixel[c] += samples;
    }

    // One pixel to the right: pointer arithmetic inside the valid rectangle,
    // else a load of the new position.
    void Advance()
    {
        const int next = x + 1;
        if (next >= valid.left && next < valid.right) {
            x = next;
            Step(1);
        } else {
            Load(next, y);
        }
    }

    // The 32 pixels from the current one, in runs that stay inside the current
    // tile: `visit(index, run)` handles `run` samples at the pointers. The cache
    // ends on the 32nd pixel, having loaded exactly where 31 single Advance
    // steps would have.
    template <class Visit>
    void Walk32(Visit&& visit)
    {
        int index = 0;
        for (;;) {
            const int run = (x >= valid.left && x < valid.right) ? std::min(32 - index, valid.right - x) : 1;
            visit(index, run);
            index += run;
            x += run - 1;
            Step(run - 1);
            if (index == 32) return;
            Advance();
        }
    }

    // Positions on (px, py), loading that tile of every channel for writing and
    // creating it when needed. Outside the tile grid nothing is created: the
    // pointers address a scratch pixel whose writes are dropped.
    void LoadTileMutable(int px, int py)
        requires kMutable
    {
        ++loads;
        x = px;
        y = py;
        int tx, ty;
        if (!TileOf(px, py, tx, ty)) {
            for (int c = 0; c < kChannels; ++c) {
                tile[c] = nullptr;
                pixel[c] = base[c] = Nowhere(c);
            }
            valid = {};
            return;
        }
        const int index = SampleIndex(px, py);
        ForEachPlane([&](auto& plane, int c) {
            Raster::Tile* found = plane.FindOrCreateTile(tx, ty);
            tile[c] = found;
            if (Remember(found)) found->IncrementRefCountMutable();
            base[c] = static_cast<Sample*>(found->GetMutableBuffer());
            pixel[c] = base[c] + index;
        });
        valid = TileRect(tx, ty);
    }

    // Positions on (px, py), loading that tile of every channel for reading:
    // never-written tiles read as the deepest default, positions outside the
    // tile grid as the root's default. Creates nothing, takes no lock.
    void LoadTileConst(int px, int py)
        requires(!kMutable)
    {
        ++loads;
        int tx, ty;
        const bool inGrid = TileOf(px, py, tx, ty);
        const int index = inGrid ? SampleIndex(px, py) : 0;
        ForEachPlane([&](const auto& plane, int c) {
            const Raster::Tile* found = plane.FindTileOrDefault(tx, ty);
            if (found != tile[c] || !found) {
                if (found && Remember(found)) found->IncrementRefCountConst();
                tile[c] = found;
                base[c] = static_cast<const Sample*>(found ? found->GetConstBuffer() : Raster::Tile::ZeroBuffer());
                ++bufferLookups;
            }
            pixel[c] = base[c] + index;
        });
        valid = inGrid ? TileRect(tx, ty) : Kernel::RectT<int>{};
        x = px;
        y = py;
    }

    // Drop every reference, in ascending address order, exactly once.
    void ReleaseTilesMutable() noexcept
        requires kMutable
    {
        DropReferences();
    }
    void ReleaseTilesConst() noexcept
        requires(!kMutable)
    {
        DropReferences();
    }

    std::size_t ReferencedCount() const { return m_referenced.size(); }
    bool References(const Raster::Tile* t) const
    {
        return std::binary_search(m_referenced.begin(), m_referenced.end(), t, std::less<const Raster::Tile*>());
    }

private:
    void Load(int px, int py)
    {
        if constexpr (kMutable)
            LoadTileMutable(px, py);
        else
            LoadTileConst(px, py);
    }
    // Tile position of a pixel; false outside the tile grid.
    bool TileOf(int px, int py, int& tx, int& ty) const
    {
        tx = px < 0 ? -1 : px >> kTileShift;
        ty = py < 0 ? -1 : py >> 8;
        return bitmap->template Plane<0>().InTileBounds(tx, ty);
    }
    Kernel::RectT<int> TileRect(int tx, int ty) const
    {
        const int left = tx * kTileWidth, top = ty * 256;
        return {left, top, std::min(left + kTileWidth, bitmap->GetWidth()), std::min(top + 256, bitmap->GetHeight())};
    }
    template <class F>
    void ForEachPlane(F&& f) const
    {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (f(bitmap->template Plane<int(I)>(), int(I)), ...);
        }(std::make_index_sequence<kChannels>{});
    }
    // Adds `t` to the referenced set; true when it was not there yet. The set
    // grows before the caller counts the reference, so a failed insertion
    // leaves no reference behind.
    bool Remember(const Raster::Tile* t)
    {
        auto at = std::lower_bound(m_referenced.begin(), m_referenced.end(), t, std::less<const Raster::Tile*>());
        if (at != m_referenced.end() && *at == t) return false;
        m_referenced.insert(at, t);
        return true;
    }
    void DropReferences() noexcept
    {
        for (const Raster::Tile* t : m_referenced) {
            if constexpr (kMutable)
                t->DecrementRefCountMutable();
            else
                t->DecrementRefCountConst();
        }
        m_referenced.clear();
        for (auto& t : tile) t = nullptr;
        valid = {};
    }
    // Where the pointers rest while no tile is loaded: writes land in a scratch
    // pixel, reads see zeros.
    SamplePointer Nowhere(int c)
    {
        if constexpr (kMutable)
            return &m_scratch[c];
        else
            return static_cast<const Sample*>(Raster::Tile::ZeroBuffer());
    }

    std::vector<const Raster::Tile*> m_referenced;  // ordered by address
    Sample m_scratch[kChannels] = {};
};
