// The bitmap types of the document formats by name, and a dispatcher on the format code.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/raster/Bitmap.h"

namespace Raster {

#define VELMIRA_BITMAP_ALIAS(name, code, channels, bits, types)                                             \
    using Bitmap##name = Bitmap<VELMIRA_UNPAREN types>;                                                      \
    static_assert(Bitmap##name::kChannels == (channels) && Bitmap##name::kFormat == (code), #name);        \
    static_assert(int(8 * sizeof(Bitmap##name::Sample)) == (bits), #name " bits");
VELMIRA_DOCUMENT_FORMATS(VELMIRA_BITMAP_ALIAS)
#undef VELMIRA_BITMAP_ALIAS

// Calls `f(std::type_identity<B>{})` with the bitmap type of a document format
// code and answers true; any other code calls nothing.
template <class F>
bool VisitFormat(std::uint32_t format, F&& f)
{
    switch (format) {
#define VELMIRA_VISIT_CASE(B)              \
    case B::kFormat:                       \
        f(std::type_identity<B>{});        \
        return true;
        VELMIRA_FOR_EACH_BITMAP(VELMIRA_VISIT_CASE)
#undef VELMIRA_VISIT_CASE
    default: return false;
    }
}

}  // namespace Raster
