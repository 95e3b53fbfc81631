// Where tile buffers come from: large blocks advised for huge pages, carved into
// 64 KiB buffers; a released buffer is handed out again before fresh memory.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace Raster {

class TilePool {
public:
    static TilePool& Instance();

    // A 64 KiB buffer, 64-byte aligned, contents unspecified. Throws std::bad_alloc.
    std::byte* Allocate();
    void Release(std::byte* buffer) noexcept;

    // Bytes of the blocks taken from the system so far (never given back).
    std::size_t GetReservedBytes() const;
    // Buffers waiting to be handed out again.
    std::size_t GetFreeCount() const;

private:
    TilePool() = default;
    void AddBlock();

    mutable std::mutex m_lock;
    std::vector<std::byte*> m_free;  // most recently released last: its pages are the warmest
    std::byte* m_next = nullptr;     // the unused rest of the newest block
    std::byte* m_end = nullptr;
    std::size_t m_reserved = 0;
    std::size_t m_carved = 0;
};

}  // namespace Raster
