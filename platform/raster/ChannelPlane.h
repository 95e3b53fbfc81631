// One channel of a bitmap: its size, tile bounds, quadtree root and creation lock.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/kernel/Rect.h"
#include "platform/raster/Region.h"
#include "platform/raster/UnfairLock.h"

namespace Raster {

template <class C>
struct ChannelPlane {
    static constexpr int kTileWidth = C::kTileWidth;
    static constexpr int kTileHeight = C::kTileHeight;

    std::int32_t width = 0;
    std::int32_t height = 0;
    Kernel::RectT<int> tileBounds;  // (0, 0) to (tiles across, tiles down)
    Region<C>* root = nullptr;      // covers the tile bounds; always exists
    UnfairLock lock;                // serialises node creation below the root

    // What a plane is made from: its size in pixels and the root's default.
    struct Shape {
        std::int32_t width = 0;
        std::int32_t height = 0;
        typename Region<C>::Default value;
    };

    explicit ChannelPlane(const Shape& shape)
        : width(shape.width),
          height(shape.height),
          tileBounds{0, 0, TilesFor(shape.width, kTileWidth), TilesFor(shape.height, kTileHeight)},
          root(new Region<C>(tileBounds, shape.value))
    {
    }
    ~ChannelPlane() { delete root; }
    ChannelPlane(const ChannelPlane&) = delete;
    ChannelPlane& operator=(const ChannelPlane&) = delete;

    bool InTileBounds(int tx, int ty) const
    {
        return tx >= tileBounds.left && tx < tileBounds.right && ty >= tileBounds.top && ty < tileBounds.bottom;
    }

    // The tile at (tx, ty) for writing, never null inside the tile bounds; null
    // (and nothing created) outside them. Takes the lock around the descent
    // only when the root can have children.
    Tile* FindOrCreateTile(int tx, int ty)
    {
        if (!InTileBounds(tx, ty)) return nullptr;
        Kernel::RectT<int> rect = tileBounds;
        if (Region<C>::IsLeaf(rect)) return root->FindOrCreateTile(tx, ty, rect);
        std::lock_guard<UnfairLock> hold(lock);
        return root->FindOrCreateTile(tx, ty, rect);
    }

    // The tile at (tx, ty) for reading, or the deepest default; the root's
    // default outside the tile bounds. No lock, no creation.
    const Tile* FindTileOrDefault(int tx, int ty) const
    {
        Kernel::RectT<int> rect = tileBounds;
        return root->FindTileOrDefault(tx, ty, rect);
    }

private:
    static int TilesFor(int pixels, int tileSize)
    {
        return pixels > 0 ? int((std::int64_t(pixels) + tileSize - 1) / tileSize) : 0;
    }
};

}  // namespace Raster
