// Cutting a clipped rectangle into storage-tile cells and running them on the pool.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "rastercompare/OperationState.h"
#include "rastercompare/ProcessTile.h"

// The pool call of every dispatch: Kernel::Dispatch::DispatchParallelFor with
// the engine's priority 21, thread purpose 2 and flags 0.
void RunCellsOnPool(void (*function)(void*, std::size_t), std::size_t count, void* data);

namespace Raster {

struct Multithreaded {};

template <class Threading>
struct Software;

template <>
struct Software<Multithreaded> {
    // Runs record `index` of `records` (WorkUnitRecord<B, Op>) on a pool
    // thread: a cell that starts after the cancel flag was set is skipped,
    // and every cell is counted for progress.
    template <class B, class Op, class Transform>
    static void WorkUnit(void* records, std::size_t index)
    {
        auto& record = static_cast<WorkUnitRecord<B, Op>*>(records)[index];
        OperationState<Op>& state = *record.state;
        if (!state.Cancelled()) {
            const auto* transform = static_cast<const Transform*>(record.policies[1]);
            ProcessTile<B, Op, Transform>(*record.source, *record.destination, state, record.cell, false,
                                          transform ? *transform : Transform{});
        }
        if (state.progressContext && state.progress) {
            const std::uint64_t n = std::atomic_ref<std::uint64_t>(*record.completed).fetch_add(1) + 1;
            state.progress(state.progressContext, float(n) / float(record.count));
        }
    }
};

}  // namespace Raster

// Cells are the destination's storage tiles, kTileWidth x 256, intersected
// with `rect`; one cell runs inline on the calling thread, several on the pool.
template <class B, class Op, class Transform>
void DispatchTiles(const B& source, B& destination, OperationState<Op>& state, const Kernel::RectT<int>& rect,
                   const PolicyWords& policies)
{
    constexpr int W = B::kTileWidth, H = 256;
    if (state.Cancelled()) return;
    const int c0 = rect.left / W, c1 = rect.right / W + (rect.right % W != 0);
    const int r0 = rect.top / H, r1 = rect.bottom / H + (rect.bottom % H != 0);
    const std::size_t count = std::size_t(c1 - c0) * std::size_t(r1 - r0);
    const auto* transform = static_cast<const Transform*>(policies[1]);
    if (count == 1) {
        if (state.Cancelled()) return;
        ProcessTile<B, Op, Transform>(source, destination, state, rect, true, transform ? *transform : Transform{});
        return;
    }
    std::uint64_t completed = 0;
    auto records = std::make_unique<WorkUnitRecord<B, Op>[]>(count);
    std::size_t i = 0;
    for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c, ++i) {
            WorkUnitRecord<B, Op>& record = records[i];
            const Kernel::RectT<int> tile{c * W, r * H, c * W + W, r * H + H};
            const Kernel::RectT<int> cell{std::max(tile.left, rect.left), std::max(tile.top, rect.top),
                                          std::min(tile.right, rect.right), std::min(tile.bottom, rect.bottom)};
            if (!cell.IsEmpty()) record.cell = cell;
            record.source = &source;
            record.destination = &destination;
            record.state = &state;
            record.policies[0] = policies[0];
            record.policies[1] = policies[1];
            record.policies[2] = policies[2];
            record.policies[3] = policies[4];
            record.completed = &completed;
            record.count = std::uint32_t(count);
        }
    }
    RunCellsOnPool(&Raster::Software<Raster::Multithreaded>::WorkUnit<B, Op, Transform>, count, records.get());
}
