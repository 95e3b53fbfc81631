// Test helper: the bitmap types of the document formats as a GoogleTest type list.
#pragma once

#include <gtest/gtest.h>

#include "platform/raster/Formats.h"

namespace Raster::testing {

template <class Ignored, class... B>
using TypesAfterFirst = ::testing::Types<B...>;

#define VELMIRA_TYPE_LIST_ENTRY(B) , B
using HandledBitmapTypes = TypesAfterFirst<void VELMIRA_FOR_EACH_BITMAP(VELMIRA_TYPE_LIST_ENTRY)>;
#undef VELMIRA_TYPE_LIST_ENTRY

}  // namespace Raster::testing
