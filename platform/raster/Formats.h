// The seven handled bitmap types by name, and a dispatcher on the format code.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/raster/Bitmap.h"

namespace Raster {

using BitmapRGBA8 = Bitmap<Red8, Green8, Blue8, Alpha8, X5>;
using BitmapRGBA16 = Bitmap<Red16, Green16, Blue16, Alpha16, X5>;
using BitmapRGBAF = Bitmap<RedUF, GreenUF, BlueUF, AlphaF, X5>;
using BitmapGrey8 = Bitmap<Intensity8, Alpha8, X3, X4, X5>;
using BitmapGrey16 = Bitmap<Intensity16, Alpha16, X3, X4, X5>;
using BitmapCMYK8 = Bitmap<Cyan8, Magenta8, Yellow8, Black8, Alpha8>;
using BitmapLab16 = Bitmap<Lightness16, AOpponent16, BOpponent16, Alpha16, X5>;

// Calls `f(std::type_identity<B>{})` with the bitmap type of a handled format
// code (0, 1, 2, 3, 4, 5, 9) and answers true; any other code calls nothing.
template <class F>
bool VisitFormat(std::uint32_t format, F&& f)
{
    switch (format) {
    case kFormatRGBA8: f(std::type_identity<BitmapRGBA8>{}); return true;
    case kFormatRGBA16: f(std::type_identity<BitmapRGBA16>{}); return true;
    case kFormatGrey8: f(std::type_identity<BitmapGrey8>{}); return true;
    case kFormatGrey16: f(std::type_identity<BitmapGrey16>{}); return true;
    case kFormatCMYK8: f(std::type_identity<BitmapCMYK8>{}); return true;
    case kFormatLab16: f(std::type_identity<BitmapLab16>{}); return true;
    case kFormatRGBAF: f(std::type_identity<BitmapRGBAF>{}); return true;
    default: return false;
    }
}

}  // namespace Raster
