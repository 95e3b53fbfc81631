// Designed failures. The assertion's line is part of what tests expect: keep it where it is.
#include "platform/engine/DebugOperations.h"

#include <algorithm>
#include <csignal>
#include <mutex>
#include <vector>

#include "platform/kernel/Assert.h"
#include "platform/raster/Formats.h"
#include "platform/raster/MemoryManager.h"

namespace Engine {

namespace {

void RaiseDebugAssertion()
{
    Kernel::AssertionFailed(kDebugAssertionFile, kDebugAssertionExpression, __LINE__);  // kDebugAssertionLine
}

bool Names(const std::vector<Kernel::String>& list, const char* name)
{
    return std::find(list.begin(), list.end(), Kernel::String(name)) != list.end();
}

}  // namespace

const int kDebugAssertionLine = 19;  // the line of the call above; a test checks it

void ApplyDebugOperations(const DebugOptions& debug, const char* name)
{
    if (Names(debug.assertOn, name)) RaiseDebugAssertion();
    if (Names(debug.crashOn, name)) std::raise(SIGSEGV);
}

void LeakTiles(std::uint32_t count)
{
    // The accounting must outlive the kept tiles, which go at process exit.
    Raster::MemoryManager::Instance();
    static std::mutex lock;
    static std::vector<Kernel::Counted<Raster::BitmapGrey8>> kept;
    auto bitmap = Raster::BitmapGrey8::Create(std::int32_t(count) * 256, 256);
    if (!bitmap) return;
    // One tile buffer of the intensity plane per 256 columns: exactly `count` tiles.
    for (std::uint32_t i = 0; i < count; ++i) bitmap->Plane<0>().FindOrCreateTile(int(i), 0)->GetMutableBuffer();
    std::lock_guard<std::mutex> hold(lock);
    kept.push_back(std::move(bitmap));
}

}  // namespace Engine
