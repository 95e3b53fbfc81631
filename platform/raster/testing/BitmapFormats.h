// Test helper: the seven handled bitmap types as a GoogleTest type list.
#pragma once

#include <gtest/gtest.h>

#include "platform/raster/Formats.h"

namespace Raster::testing {

using HandledBitmapTypes = ::testing::Types<BitmapRGBA8, BitmapRGBA16, BitmapRGBAF, BitmapGrey8, BitmapGrey16,
                                            BitmapCMYK8, BitmapLab16>;

}  // namespace Raster::testing
