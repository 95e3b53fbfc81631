// What every bitmap has whatever its format: size, flags, mipmap levels, counters.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/kernel/Counted.h"
#include "platform/kernel/Rect.h"

namespace Raster {

class BitmapBase;

// A reduced level: ceil(width / 2^L) x ceil(height / 2^L) pixels of the same format.
struct MipmapLevel {
    std::uint8_t valid = 0;
    Kernel::RectT<int> dirty;  // full-resolution pixels changed since the level was built
    Kernel::Counted<BitmapBase> bitmap;
};

// Calls of the storage services that tests and the harness read.
struct BitmapCounters {
    std::uint64_t forcedLoads = 0;
    std::uint64_t mipmapUpdates = 0;
    int lastMipmapUpdateLevel = -1;
    std::uint64_t hostCacheSyncs = 0;
    std::uint64_t hardwareInvalidations = 0;
};

class BitmapBase : public virtual Kernel::Countable {
public:
    // Fills the bitmap's pixels; answers false when it gave up (the cancel flag
    // turned true), which leaves the load pending.
    using DelayLoader = std::function<bool(BitmapBase& bitmap, bool* cancel)>;
    static constexpr int kMaxMipmapLevel = 30;

    std::uint32_t GetFormat() const { return m_format; }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }

    // Delay-load: the pixels wait for `loader` until someone forces the load.
    void SetDelayLoad(DelayLoader loader);
    bool IsPendingDelayLoad() const { return m_pendingDelayLoad.load(std::memory_order_acquire); }
    void ForceDelayLoad(bool* cancel) const;

    // Set when readers should use the finest valid mipmap level instead of
    // full resolution.
    bool GetReducedLevelFlag() const { return m_reducedLevel.load(std::memory_order_acquire); }
    void SetReducedLevelFlag(bool set) { m_reducedLevel.store(set, std::memory_order_release); }

    // Modes: 0 none; 1 update level 0 after a write; 2 and 4 update a level
    // before it is read; others only mark.
    int GetMipmapMode() const { return m_mipmapMode; }
    void SetMipmapMode(int mode) { m_mipmapMode = mode; }

    // The level table, keyed by level number in ascending order. Changed only on
    // the thread that owns the bitmap.
    std::map<int, MipmapLevel>& MipmapLevels() const { return m_levels; }
    // Adds level `level` (1 to kMaxMipmapLevel), not yet valid; answers the
    // existing record when there is one, null for a level out of range.
    MipmapLevel* AddMipmapLevel(int level);
    // Marks every level out of date and grows its dirty rectangle by `region`
    // (used as given, not clipped); an empty region only clears the flags.
    void MarkMipmapsDirty(const Kernel::RectT<int>& region) const;
    // Rebuilds the levels that are out of date, by 2x decimation of the next
    // finer level: levels 1 to `level`, or every level when `level` is 0 or
    // less. Stops between rows when the cancel flag turns true, leaving the
    // level out of date.
    void UpdateMipmaps(int level, bool* cancel) const;
    Kernel::Counted<BitmapBase> GetMipmapBitmap(int level) const;

    // Host tiles are always current and there is no device copy: these only count.
    void SyncHostCache(Kernel::RectT<int>* rect, bool, bool* cancel) const;
    void InvalidateHardwareCache(Kernel::RectT<int> rect) const;
    void* GetHardwareDevice() const { return nullptr; }
    void* GetHardwareWriteQueue() const { return nullptr; }

    BitmapCounters GetCounters() const;

protected:
    BitmapBase(std::uint32_t format, std::int32_t width, std::int32_t height);

    // A bitmap of this format and the given size.
    virtual Kernel::Counted<BitmapBase> MakeSameFormat(std::int32_t width, std::int32_t height) const = 0;
    // Writes rows [firstRow, endRow) of `coarser` from the 2x2 blocks of this bitmap.
    virtual void DecimateInto(BitmapBase& coarser, int firstRow, int endRow) const = 0;

private:
    const std::uint32_t m_format;
    const std::int32_t m_width;
    const std::int32_t m_height;
    mutable std::atomic<bool> m_pendingDelayLoad{false};
    std::atomic<bool> m_reducedLevel{false};
    int m_mipmapMode = 0;
    mutable std::map<int, MipmapLevel> m_levels;
    mutable std::mutex m_loadLock;
    DelayLoader m_loader;

    mutable std::atomic<std::uint64_t> m_forcedLoads{0};
    mutable std::atomic<std::uint64_t> m_mipmapUpdates{0};
    mutable std::atomic<int> m_lastMipmapUpdateLevel{-1};
    mutable std::atomic<std::uint64_t> m_hostCacheSyncs{0};
    mutable std::atomic<std::uint64_t> m_hardwareInvalidations{0};
};

// A bitmap of a format that no operation handles (codes 6, 7, 8 and 10): only a size.
class SizeBitmap final : public BitmapBase {
public:
    static Kernel::Counted<SizeBitmap> Create(std::uint32_t format, std::int32_t width, std::int32_t height);

private:
    using BitmapBase::BitmapBase;
    Kernel::Counted<BitmapBase> MakeSameFormat(std::int32_t width, std::int32_t height) const override;
    void DecimateInto(BitmapBase&, int, int) const override {}
};

}  // namespace Raster
