// The record of one render comparison and its failure text.
#pragma once

#include <cstdint>

#include "platform/kernel/String.h"

// Filled by Regression::RenderAndCompare and Regression::CompareSpread; every
// caller starts each comparison from a fresh record.
struct RenderComparison {
    std::uint8_t spreadCountMismatch = 0;  // the two renders hold different numbers of spreads
    std::int32_t failingSpread = -1;       // 0-based index of the failing spread, -1 for none
    std::int32_t maxChannelDiff = 0;       // raw channel units
    std::int32_t pixelDiffCount = 0;
    std::int32_t channelBits = 0;          // channel depth of the rendered document's format
    std::uint64_t renderTimeMs = 0;        // whole milliseconds, never below 1 once rendered
};

// "Spread count mismatch", or the pixel figures followed by the failing spread.
Kernel::String DescribeRenderComparison(const RenderComparison& comparison);
