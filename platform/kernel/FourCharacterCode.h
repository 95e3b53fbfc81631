// Four-character codes (persona IDs, shortcut categories): one 32-bit word, the first character in the most
// significant byte.
#pragma once

#include <cstdint>

namespace Kernel {

constexpr std::uint32_t FourCharacterCode(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

}  // namespace Kernel
