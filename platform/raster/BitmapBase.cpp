// Delay-load, mipmap levels and the counted storage services of every bitmap.
#include "platform/raster/BitmapBase.h"

#include <algorithm>
#include <utility>

#include "platform/raster/Cancel.h"

namespace Raster {

namespace {

// Ceiling of size / 2^level, done in 64 bits so the rounding term cannot overflow; a width of 5
// gives 3 at level 1 and 2 at level 2.
int LevelSize(std::int32_t size, int level)
{
    return int((std::int64_t(size) + (std::int64_t(1) << level) - 1) >> level);
}

// Swaps coordinates so that left <= right and top <= bottom, keeping the covered area of a
// reversed rectangle.
Kernel::RectT<int> Ordered(const Kernel::RectT<int>& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

}  // namespace

BitmapBase::BitmapBase(std::uint32_t format, std::int32_t width, std::int32_t height)
    : m_format(format), m_width(width), m_height(height)
{
}

void BitmapBase::SetDelayLoad(DelayLoader loader)
{
    std::lock_guard<std::mutex> hold(m_loadLock);
    m_loader = std::move(loader);
    // An empty loader clears the pending flag, so a later ForceDelayLoad returns without calling
    // anything.
    m_pendingDelayLoad.store(bool(m_loader), std::memory_order_release);
}

void BitmapBase::ForceDelayLoad(bool* cancel) const
{
    // Counted before the lock, so every call is counted, including those that find nothing
    // pending.
    m_forcedLoads.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> hold(m_loadLock);
    // Checked again under the lock, because a caller that waited while another ran the loader must
    // not run it twice.
    if (!IsPendingDelayLoad()) return;  // loaded meanwhile by another caller
    auto* self = const_cast<BitmapBase*>(this);
    // The loader runs with the lock held, so concurrent callers wait for it. On false the loader
    // and the flag stay, and a later call tries again.
    if (!self->m_loader(*self, cancel)) return;
    self->m_loader = nullptr;
    // Cleared last with release order, so a thread that reads false through IsPendingDelayLoad
    // also sees the pixels the loader wrote.
    m_pendingDelayLoad.store(false, std::memory_order_release);
}

MipmapLevel* BitmapBase::AddMipmapLevel(int level)
{
    if (level < 1 || level > kMaxMipmapLevel) return nullptr;
    // try_emplace leaves an existing record untouched, so a repeated call makes no second bitmap.
    auto [at, added] = m_levels.try_emplace(level);
    if (added) at->second.bitmap = MakeSameFormat(LevelSize(m_width, level), LevelSize(m_height, level));
    return &at->second;
}

void BitmapBase::MarkMipmapsDirty(const Kernel::RectT<int>& region) const
{
    // A zero width or height counts as empty whichever way the corners run.
    const bool empty = region.right == region.left || region.bottom == region.top;
    for (auto& [number, level] : m_levels) {
        if (!empty) {
            const bool dirtyEmpty = level.dirty.right == level.dirty.left || level.dirty.bottom == level.dirty.top;
            if (dirtyEmpty) {
                level.dirty = region;
            } else {
                // The union of the normalised rectangles: (0, 0, 4, 4) with (10, 2, 6, 8) gives
                // (0, 0, 10, 8).
                const auto a = Ordered(level.dirty), b = Ordered(region);
                level.dirty = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                               std::max(a.bottom, b.bottom)};
            }
        }
        level.valid = 0;
    }
}

void BitmapBase::UpdateMipmaps(int level, bool* cancel) const
{
    m_mipmapUpdates.fetch_add(1, std::memory_order_relaxed);
    m_lastMipmapUpdateLevel.store(level, std::memory_order_relaxed);
    // Full resolution acts as level 0; each record visited, valid or rebuilt, becomes the source
    // of the next.
    const BitmapBase* finer = this;
    int finerLevel = 0;
    for (auto& [number, record] : m_levels) {
        if (level > 0 && number > level) break;
        // A record without a bitmap ends the pass, and coarser levels stay as they are.
        if (!record.bitmap) return;
        if (!record.valid) {
            if (number != finerLevel + 1) return;  // a gap: nothing finer to build from
            BitmapBase& coarser = *record.bitmap;
            // Rows of this level that cover the dirty rectangle, or every row.
            int firstRow = 0, endRow = coarser.GetHeight();
            const auto dirty = Ordered(record.dirty);
            if (!(dirty.right == dirty.left || dirty.bottom == dirty.top)) {
                // The dirty rectangle is in full-resolution rows, so it is divided by 2^number,
                // top rounded down and bottom up: top 5 and bottom 13 at level 2 rebuild rows 1 to
                // 3.
                firstRow = std::clamp(dirty.top >> number, 0, endRow);
                endRow = std::clamp(int((std::int64_t(dirty.bottom) + (std::int64_t(1) << number) - 1) >> number),
                                    0, endRow);
            }
            for (int row = firstRow; row < endRow; ++row) {
                // Returning here skips the lines below, so the level stays invalid and keeps its
                // dirty rectangle for the next call.
                if (IsCancelled(cancel)) return;
                finer->DecimateInto(coarser, row, row + 1);
            }
            record.valid = 1;
            record.dirty = {};
        }
        finer = record.bitmap.Get();
        finerLevel = number;
    }
}

Kernel::Counted<BitmapBase> BitmapBase::GetMipmapBitmap(int level) const
{
    const auto at = m_levels.find(level);
    return at == m_levels.end() ? nullptr : at->second.bitmap;
}

void BitmapBase::SyncHostCache(Kernel::RectT<int>*, bool, bool*) const
{
    m_hostCacheSyncs.fetch_add(1, std::memory_order_relaxed);
}

void BitmapBase::InvalidateHardwareCache(Kernel::RectT<int>) const
{
    m_hardwareInvalidations.fetch_add(1, std::memory_order_relaxed);
}

BitmapCounters BitmapBase::GetCounters() const
{
    // Each counter is loaded separately with relaxed order, so the set is not one consistent
    // snapshot across threads.
    BitmapCounters counters;
    counters.forcedLoads = m_forcedLoads.load(std::memory_order_relaxed);
    counters.mipmapUpdates = m_mipmapUpdates.load(std::memory_order_relaxed);
    counters.lastMipmapUpdateLevel = m_lastMipmapUpdateLevel.load(std::memory_order_relaxed);
    counters.hostCacheSyncs = m_hostCacheSyncs.load(std::memory_order_relaxed);
    counters.hardwareInvalidations = m_hardwareInvalidations.load(std::memory_order_relaxed);
    return counters;
}

Kernel::Counted<SizeBitmap> SizeBitmap::Create(std::uint32_t format, std::int32_t width, std::int32_t height)
{
    // Negative sizes answer null; a zero width or height is allowed.
    if (width < 0 || height < 0) return nullptr;
    return Kernel::Counted<SizeBitmap>(new SizeBitmap(format, width, height));
}

Kernel::Counted<BitmapBase> SizeBitmap::MakeSameFormat(std::int32_t width, std::int32_t height) const
{
    // The levels of a size-only bitmap are themselves size-only bitmaps with the same code.
    return Create(GetFormat(), width, height);
}

}  // namespace Raster

