// The shared state of one engine run and the per-cell records of a dispatch.
#pragma once

#include <array>
#include <cstdint>

#include "platform/kernel/Rect.h"
#include "platform/raster/Cancel.h"
#include "rastercompare/OperationParams.h"

// Five pointer-sized words handed through the engine for its policy objects;
// the second is the coordinate transform. Callers pass nulls.
using PolicyWords = std::array<void*, 5>;

// One run's state, shared by every cell. `op` is the operator's own member
// (the comparison's lock, the difference image's equal colour).
template <class Op>
struct OperationState {
    Kernel::RectT<int> rectangle;  // clipped to the destination
    bool* cancel = nullptr;
    void (*progress)(void* context, float fraction) = nullptr;
    void* progressContext = nullptr;
    std::uint8_t* ran = nullptr;
    typename Op::Shared op;
    OperationParams* parameters = nullptr;

    bool Cancelled() const { return Raster::IsCancelled(cancel); }
};

template <class Op>
using OperationContext = OperationState<Op>;

// One cell of a dispatch.
template <class B, class Op>
struct WorkUnitRecord {
    const B* source = nullptr;
    B* destination = nullptr;
    OperationState<Op>* state = nullptr;
    Kernel::RectT<int> cell;
    void* policies[4] = {};  // the run's first, second (transform), third and fifth words
    std::uint64_t* completed = nullptr;
    std::uint32_t count = 0;
};
