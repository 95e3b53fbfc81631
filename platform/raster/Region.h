// A node of a channel plane's region quadtree: four children or a leaf's tiles.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>

#include "platform/kernel/Rect.h"
#include "platform/raster/Tile.h"

namespace Raster {

// A node does not store its rectangle (in tiles): every lookup starts from the
// plane's tile bounds and narrows it on the way down. A rectangle at least 17
// tiles wide and 17 high is an inner node, split at its midpoints; anything
// smaller is a leaf holding its tiles row-major.
template <class C>
class Region {
public:
    // The value of every sample of the node's default tile, as the sample's bits.
    struct Default {
        std::uint32_t bits = 0;
        friend bool operator==(const Default&, const Default&) = default;
    };
    static constexpr int kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3;

    Region(Kernel::RectT<int> rect, Default value)
        : m_default(value), m_defaultTile(Tile::SharedDefault(C::kSampleBytes, value.bits))
    {
        if (IsLeaf(rect)) {
            const int count = rect.Width() * rect.Height();
            m_tiles = std::make_unique<Tile[]>(std::size_t(count > 0 ? count : 0));
            for (int i = 0; i < count; ++i) m_tiles[i].SetDefaultContents(m_defaultTile);
        }
    }
    ~Region()
    {
        for (auto& child : m_children) delete child.load(std::memory_order_acquire);
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    static bool IsLeaf(const Kernel::RectT<int>& rect) { return rect.Width() < 17 || rect.Height() < 17; }

    const Tile* GetDefault() const { return m_defaultTile; }
    Default GetDefaultValue() const { return m_default; }
    Region* Child(int which) const { return m_children[which].load(std::memory_order_acquire); }
    Tile* Tiles() const { return m_tiles.get(); }

    // The tile at (tx, ty) for writing, creating the nodes on the way; `rect`
    // holds this node's rectangle on entry and the leaf's on return. The caller
    // serialises creation (the plane's lock) and keeps (tx, ty) inside `rect`.
    Tile* FindOrCreateTile(int tx, int ty, Kernel::RectT<int>& rect)
    {
        Region* node = this;
        while (!IsLeaf(rect)) {
            const int which = Narrow(tx, ty, rect);
            Region* child = node->Child(which);
            if (!child) {
                child = new Region(rect, node->m_default);  // storage freed if the constructor throws
                node->m_children[which].store(child, std::memory_order_release);
            }
            node = child;
        }
        return &node->m_tiles[(ty - rect.top) * (rect.right - rect.left) + (tx - rect.left)];
    }

    // The tile at (tx, ty) for reading, or the default tile of the deepest node
    // on the way; creates nothing and takes no lock. A position outside `rect`
    // answers this node's default.
    const Tile* FindTileOrDefault(int tx, int ty, Kernel::RectT<int>& rect) const
    {
        if (tx < rect.left || tx >= rect.right || ty < rect.top || ty >= rect.bottom) return GetDefault();
        const Region* node = this;
        while (!IsLeaf(rect)) {
            const Region* child = node->Child(Narrow(tx, ty, rect));
            if (!child) return node->GetDefault();
            node = child;
        }
        return &node->m_tiles[(ty - rect.top) * (rect.right - rect.left) + (tx - rect.left)];
    }

private:
    // Picks the quadrant of (tx, ty) and narrows `rect` to it.
    static int Narrow(int tx, int ty, Kernel::RectT<int>& rect)
    {
        const int midX = (rect.left + rect.right) >> 1;
        const int midY = (rect.top + rect.bottom) >> 1;
        int which = kTopLeft;
        if (tx >= midX) {
            rect.left = midX;
            which |= 1;
        } else {
            rect.right = midX;
        }
        if (ty >= midY) {
            rect.top = midY;
            which |= 2;
        } else {
            rect.bottom = midY;
        }
        return which;
    }

    std::atomic<Region*> m_children[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<Tile[]> m_tiles;
    Default m_default;
    const Tile* m_defaultTile;
};

// The default of a channel whose every sample has `value`.
template <class C>
typename Region<C>::Default DefaultOf(typename C::Sample value)
{
    if constexpr (sizeof(value) == 4)
        return {std::bit_cast<std::uint32_t>(value)};
    else
        return {std::uint32_t(value)};
}

}  // namespace Raster
