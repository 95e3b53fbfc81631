// Test helpers for the tiled engine: filled bitmaps, a recording operator and a pool-call observer.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Dispatch.h"
#include "platform/raster/AnyBitmap.h"
#include "platform/raster/Formats.h"
#include "rastercompare/OperationState.h"
#include "rastercompare/testing/TiledEngineTesting.h"

namespace TiledEngineTest {

// A bitmap whose every pixel is `pixel`, with real tiles.
template <class B>
Kernel::Counted<B> Filled(int width, int height, const typename B::Pixel& pixel = {})
{
    auto bitmap = B::Create(width, height);
    bitmap->FillRect({0, 0, width, height}, pixel);
    return bitmap;
}

template <class B>
typename B::Pixel PixelOf(std::initializer_list<double> values)
{
    typename B::Pixel pixel;
    int c = 0;
    for (double v : values)
        if (c < B::kChannels) pixel[c++] = typename B::Sample(v);
    return pixel;
}

template <class B>
Kernel::Counted<Raster::AnyBitmap> Holder(const Kernel::Counted<B>& bitmap)
{
    return Raster::AnyBitmap::Create(Kernel::Counted<Raster::BitmapBase>(bitmap.Get()));
}

// Records, per cell, the order of single pixels ('1') and spans ('S'), the
// first column and row the cell saw, and the thread that ran it.
struct RecordingOp {
    struct CellLog {
        std::string steps;
        std::thread::id thread;
    };
    struct Shared {
        std::mutex lock;
        std::vector<CellLog> cells;
    };
    template <class B>
    class Cell {
    public:
        static constexpr bool kWritesDestination = true;
        using Sample = typename B::Sample;
        explicit Cell(OperationState<RecordingOp>& state) : m_state(state) {}
        ~Cell()
        {
            std::lock_guard<std::mutex> hold(m_state.op.lock);
            m_state.op.cells.push_back({m_log, std::this_thread::get_id()});
        }
        void Apply(Sample*, const Sample*, int) { m_log += '1'; }
        void ApplyBlock(Sample* const*, const Sample* const*) { m_log += 'S'; }
        void ApplyRun(Sample* const*, const Sample* const*, int count) { m_log += std::string(count / 32, 'S'); }

    private:
        OperationState<RecordingOp>& m_state;
        std::string m_log;
    };
};

// Observes the engine's pool calls and passes them on to the pool.
struct PoolCalls {
    struct Call {
        std::size_t count;
        void* data;
        int priority, purpose;
        unsigned flags;
    };
    static std::vector<Call>& Log()
    {
        static std::vector<Call> calls;
        return calls;
    }
    static void Observe(void (*function)(void*, std::size_t), std::size_t count, void* data, int priority,
                        int purpose, unsigned flags)
    {
        Log().push_back({count, data, priority, purpose, flags});
        if (Inspect()) Inspect()(data, count);
        Kernel::Dispatch::DispatchParallelFor(function, count, data, priority, purpose, flags);
    }
    // Sees the records of each call before the pool runs them.
    static std::function<void(void* records, std::size_t count)>& Inspect()
    {
        static std::function<void(void*, std::size_t)> inspect;
        return inspect;
    }
    // Installs the observer for one scope.
    struct Scope {
        Scope()
        {
            Log().clear();
            Inspect() = nullptr;
            TiledEngineTesting::SetPoolCall(&Observe);
        }
        ~Scope()
        {
            TiledEngineTesting::SetPoolCall(nullptr);
            Inspect() = nullptr;
        }
    };
};

}  // namespace TiledEngineTest
