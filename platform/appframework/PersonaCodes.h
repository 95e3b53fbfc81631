// The four-character codes that name the app framework's personas.
#pragma once

#include <cstdint>

#include "platform/kernel/FourCharacterCode.h"

// Compile-time names only: nothing here is a variable of the program. The
// libraries' exported `TechnicalPersona::Id` is defined from kTechnical.
namespace Tessaron::PersonaCodes {

constexpr std::uint32_t kDrawing = Kernel::FourCharacterCode("vect");
constexpr std::uint32_t kPixel = Kernel::FourCharacterCode("pixe");
constexpr std::uint32_t kExport = Kernel::FourCharacterCode("expo");
constexpr std::uint32_t kTechnical = Kernel::FourCharacterCode("tech");
constexpr std::uint32_t kRaster = Kernel::FourCharacterCode("rast");
constexpr std::uint32_t kDevelop = Kernel::FourCharacterCode("deve");
constexpr std::uint32_t kLiquify = Kernel::FourCharacterCode("liqu");
constexpr std::uint32_t kLayout = Kernel::FourCharacterCode("layo");
constexpr std::uint32_t kToneMapping = Kernel::FourCharacterCode("hdr ");

}  // namespace Tessaron::PersonaCodes
