// Modifier masks of key presses, written out so that the tests do not take
// them from the code under test.
#pragma once

#include "platform/appkit/Geometry.h"

namespace TestKeys {

constexpr NSUInteger kShift = 0x20000;
constexpr NSUInteger kOption = 0x80000;
constexpr NSUInteger kCommand = 0x100000;

}  // namespace TestKeys
