// The colour transform cache: one list of entries and one lock for the process.
#include "rastercompare/TransformCache.h"

#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/kernel/ShownText.h"
#include "platform/kernel/Trace.h"
#include "platform/raster/Formats.h"
#include "platform/raster/UnfairLock.h"
#include "rastercompare/testing/TransformCacheTesting.h"

namespace {

// Entries are only appended under the lock and never removed, so a transform pointer handed out
// stays valid for every later writer.
struct TransformCache {
    Raster::UnfairLock lock;
    std::vector<TransformCacheEntry> entries;  // insertion order; never shrinks
};

// Kept for the process: the transforms outlive every writer that uses them.
TransformCache& Cache()
{
    // Allocated once and never deleted, so the cache is not torn down at exit while a writer may
    // still use it; the function-local static is initialised only once, even across threads.
    static TransformCache* cache = new TransformCache;
    return *cache;
}

// The same layout code is both stored in an entry and passed to CreateTransform, so lookups match
// what creation used.
template <class B>
std::uint32_t SourceType(const Raster::ICCManager& manager)
{
    if constexpr (std::is_same_v<B, Raster::BitmapRGBA8>) return manager._TYPE_RGBA_8();
    if constexpr (std::is_same_v<B, Raster::BitmapRGBA16>) return manager._TYPE_RGBA_16();
    if constexpr (std::is_same_v<B, Raster::BitmapRGBAF>) return manager._TYPE_RGBA_FLT();
    if constexpr (std::is_same_v<B, Raster::BitmapGrey8>) return manager._TYPE_GRAYA_8();
    if constexpr (std::is_same_v<B, Raster::BitmapGrey16>) return manager._TYPE_GRAYA_16();
    if constexpr (std::is_same_v<B, Raster::BitmapCMYK8>) return manager._TYPE_CMYKA_8();
    if constexpr (std::is_same_v<B, Raster::BitmapLab16>) return manager._TYPE_LabA_16();
}

}  // namespace

// The profile names are escaped before they are placed in the trace text.
Kernel::String FormatTransformFailure(const Kernel::String& sourceName, const Kernel::String& destinationName)
{
    Kernel::String text;
    Kernel::AppendFormatVT(text, "Colour engine failed to create transform between %1 and %2\r\n",
                           {Kernel::ShowEscaped(sourceName.view()), Kernel::ShowEscaped(destinationName.view())});
    return text;
}

template <class B>
void* GetCachedTransform(Raster::ICCManager& manager, const Kernel::Counted<Raster::ICCProfile>& source,
                         const Kernel::Counted<Raster::ICCProfile>& destination, Raster::Intent intent,
                         std::uint8_t blackPointCompensation)
{
    // Without both profiles there is nothing to convert, and the caller writes unconverted.
    if (!destination || !source) return nullptr;
    // An RGBA8 source already has the destination's layout, so the same profile object on both
    // sides needs no transform; other formats still need one to reach RGBA8.
    if (std::is_same_v<B, Raster::BitmapRGBA8> && source == destination) return nullptr;

    TransformCache& cache = Cache();
    // Held across the lookup and the creation, so two threads asking for the same key never both
    // create it: the second waits and then finds the first one's entry.
    std::lock_guard<Raster::UnfairLock> hold(cache.lock);
    // A linear search; a match needs all six fields equal, so a change of intent or compensation
    // makes a new entry.
    for (const TransformCacheEntry& entry : cache.entries) {
        if (entry.sourceProfile == source && entry.destinationProfile == destination &&
            entry.sourceType == SourceType<B>(manager) && entry.destinationType == manager._TYPE_RGBA_8() &&
            entry.intent == intent && entry.blackPointCompensation == blackPointCompensation)
            return entry.transform;
    }
    // Flags other than compensation are never asked for, whatever the byte holds.
    const std::uint32_t flags = blackPointCompensation ? Raster::ICCManager::kBlackPointCompensation : 0u;
    void* transform = manager.CreateTransform(source->GetHandle(), SourceType<B>(manager), destination->GetHandle(),
                                              manager._TYPE_RGBA_8(), manager.ICCIntentFromIntent(intent), flags);
    if (!transform) Kernel::Trace(FormatTransformFailure(source->GetName(), destination->GetName()).view());
    // A null result is cached too, so a failing pair is not retried and is traced once per key.
    cache.entries.push_back({source, destination, SourceType<B>(manager), manager._TYPE_RGBA_8(), transform, intent,
                             blackPointCompensation});
    return transform;
}

// Explicitly instantiates the template for each bitmap type the macro lists, since its definition
// lives only in this file.
#define VELMIRA_CACHED_TRANSFORM(B)                                                                           \
    template void* GetCachedTransform<B>(Raster::ICCManager&, const Kernel::Counted<Raster::ICCProfile>&,    \
                                         const Kernel::Counted<Raster::ICCProfile>&, Raster::Intent, std::uint8_t);

VELMIRA_FOR_EACH_BITMAP(VELMIRA_CACHED_TRANSFORM)
#undef VELMIRA_CACHED_TRANSFORM

namespace TransformCacheTesting {

std::size_t EntryCount()
{
    TransformCache& cache = Cache();
    // Locked so the size is not read during a push_back on another thread.
    std::lock_guard<Raster::UnfairLock> hold(cache.lock);
    return cache.entries.size();
}

// Reads the lock's counter without taking the lock.
std::uint64_t LockAcquisitions() { return Cache().lock.GetAcquisitionCount(); }

}  // namespace TransformCacheTesting
