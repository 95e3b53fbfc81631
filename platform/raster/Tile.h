// One channel's 64 KiB of samples at one tile position, with its reference counts.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Raster {

class Tile {
public:
    static constexpr std::size_t kBytes = 65536;

    Tile() = default;
    ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    // The contents a new buffer starts from, and what reads see before any write.
    void SetDefaultContents(const Tile* defaultTile);

    void IncrementRefCountMutable() { m_mutableRefs.fetch_add(1, std::memory_order_relaxed); }
    void DecrementRefCountMutable() const noexcept;
    void IncrementRefCountConst() const { m_constRefs.fetch_add(1, std::memory_order_relaxed); }
    void DecrementRefCountConst() const noexcept;
    int GetMutableRefCount() const { return m_mutableRefs.load(std::memory_order_acquire); }
    int GetConstRefCount() const { return m_constRefs.load(std::memory_order_acquire); }

    // The tile's own buffer, made and filled from the default contents on first
    // use; safe when several threads ask at once. The address never changes.
    void* GetMutableBuffer();
    // The own buffer when there is one, else the default contents.
    const void* GetConstBuffer() const;
    bool HasOwnBuffer() const { return m_buffer.load(std::memory_order_acquire) != nullptr; }

    // A process-wide tile whose 65536 bytes repeat one sample value; never freed,
    // never counted as planar memory. `sampleBytes` is 1, 2 or 4.
    static const Tile* SharedDefault(int sampleBytes, std::uint32_t bits);
    // What a read sees where there is no tile at all: zeros.
    static const void* ZeroBuffer();

private:
    std::atomic<std::byte*> m_buffer{nullptr};
    const std::byte* m_defaultContents = nullptr;
    bool m_ownsBuffer = true;
    mutable std::atomic<std::int32_t> m_mutableRefs{0};
    mutable std::atomic<std::int32_t> m_constRefs{0};
};

}  // namespace Raster
