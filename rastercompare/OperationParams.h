// The parameter block of every raster operation, and the comparison's tail.
#pragma once

#include <cstdint>

#include "platform/kernel/Rect.h"

// Passed by pointer; a null pointer means a block whose pointers are null and
// whose bytes are 0. An operation with inputs or outputs of its own derives
// from it and is passed as a pointer to this first part.
struct OperationParams {
    Kernel::RectT<int>* region = nullptr;  // destination pixels to work on; null: all
    bool* cancel = nullptr;                // polled; a set flag stops the operation
    void (*progress)(void* context, float fraction) = nullptr;
    void* progressContext = nullptr;
    std::uint8_t ran = 0;          // out: 1 once the software run starts; never cleared
    std::uint8_t noFullLoad = 0;   // in: 1 keeps a delay-loaded source from a full load
    bool* reducedLevel = nullptr;  // out: set when the source's reduced-level flag is found set
};

// The comparison only raises `maxDifference` and adds to `differingPixels`:
// the caller sets both to 0 first.
struct CompareParams : OperationParams {
    std::int32_t maxDifference = 0;    // largest absolute channel difference, raw units
    std::int32_t differingPixels = 0;  // pixels whose largest difference is not 0
};
