// Tile buffers from huge-page-advised blocks, reused when released.
#include "platform/raster/TilePool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/raster/Tile.h"

// The interface's macros poison only in address-sanitizer builds, whichever
// compiler tells it how (clang does not define __SANITIZE_ADDRESS__).
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

namespace Raster {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// A small unit touches only the first block: small pages keep its first use cheap.
constexpr std::size_t kFirstBlock = kHugePage;
constexpr std::size_t kBlock = std::size_t(32) << 20;
// Buffers lie 3 cache lines more than a buffer apart, so that the same sample of
// neighbouring tiles (the channels of a pixel, two bitmaps compared) falls on
// different cache sets: at exact 64 KiB strides they all compete for one set.
constexpr std::size_t kStride = Tile::kBytes + 3 * 64;

// `size` bytes aligned to a huge page, or null.
std::byte* MapBlock(std::size_t size)
{
    const std::size_t mapped = size + kHugePage;
    void* at = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) ::munmap(at, aligned - start);
    if (const std::uintptr_t tail = start + mapped - (aligned + size)) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    return reinterpret_cast<std::byte*>(aligned);
}

}  // namespace

TilePool& TilePool::Instance()
{
    static auto* pool = new TilePool();  // outlives every tile, also at exit
    return *pool;
}

void TilePool::AddBlock()
{
    const std::size_t size = m_reserved == 0 ? kFirstBlock : kBlock;
    // Room for every buffer of the block on the free list, so that Release never allocates.
    m_free.reserve(m_carved + size / kStride + 1);
    std::byte* block = MapBlock(size);
    if (!block) throw std::bad_alloc();
    if (size >= kBlock) ::madvise(block, size, MADV_HUGEPAGE);
    ASAN_POISON_MEMORY_REGION(block, size);
    m_next = block;
    m_end = block + size;
    m_reserved += size;
}

std::byte* TilePool::Allocate()
{
    std::byte* buffer = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_free.empty()) {
            buffer = m_free.back();
            m_free.pop_back();
        } else {
            if (std::size_t(m_end - m_next) < Tile::kBytes) AddBlock();
            buffer = m_next;
            m_next += std::min(kStride, std::size_t(m_end - m_next));
            ++m_carved;
        }
    }
    ASAN_UNPOISON_MEMORY_REGION(buffer, Tile::kBytes);
    return buffer;
}

void TilePool::Release(std::byte* buffer) noexcept
{
    ASAN_POISON_MEMORY_REGION(buffer, Tile::kBytes);
    std::lock_guard<std::mutex> hold(m_lock);
    m_free.push_back(buffer);
}

std::size_t TilePool::GetReservedBytes() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_reserved;
}

std::size_t TilePool::GetFreeCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_free.size();
}

}  // namespace Raster
