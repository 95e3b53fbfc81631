// The pixel-format code of each channel list that the raster operations handle, and each code's table entry.
#pragma once

#include <cstdint>
#include <iterator>

#include "platform/raster/Channels.h"
#include "platform/raster/PixelFormatList.h"

namespace Raster {

// Format numbers as documents store them.
enum FormatCodes : std::uint32_t {
#define VELMIRA_FORMAT_ENUM(unused, name, code, ...) kFormat##name = code,
    VELMIRA_PIXEL_FORMATS(VELMIRA_FORMAT_ENUM, )
#undef VELMIRA_FORMAT_ENUM
    kFormatLastCode = kFormatCode10,
};

struct PixelFormatInfo {
    std::uint32_t code;
    int channels;  // 0 for a code that no raster operation handles
    int bits;      // per channel
    bool document;
};

inline constexpr PixelFormatInfo kPixelFormats[] = {
#define VELMIRA_FORMAT_INFO(unused, name, code, kind, channels, bits, types) \
    {code, channels, bits, VELMIRA_IS_DOCUMENT_##kind},
    VELMIRA_PIXEL_FORMATS(VELMIRA_FORMAT_INFO, )
#undef VELMIRA_FORMAT_INFO
};

constexpr bool ListedInCodeOrder()
{
    for (std::uint32_t i = 0; i < std::size(kPixelFormats); ++i)
        if (kPixelFormats[i].code != i) return false;
    return std::size(kPixelFormats) == kFormatLastCode + 1;
}
static_assert(ListedInCodeOrder(), "the pixel-format list has one row per code, in code order");

// The table entry of a code, or null above the last code.
constexpr const PixelFormatInfo* FindPixelFormat(std::uint32_t format)
{
    return format <= kFormatLastCode ? &kPixelFormats[format] : nullptr;
}

// The formats of documents: those that every raster operation handles.
constexpr bool IsDocumentFormat(std::uint32_t format)
{
    const PixelFormatInfo* info = FindPixelFormat(format);
    return info && info->document;
}

template <class C1, class C2, class C3, class C4, class C5>
struct FormatCode;

#define VELMIRA_FORMAT_CODE_OF(name, code, channels, bits, types) \
    template <>                                                     \
    struct FormatCode<VELMIRA_UNPAREN types> {                      \
        static constexpr std::uint32_t value = code;                \
    };
VELMIRA_DOCUMENT_FORMATS(VELMIRA_FORMAT_CODE_OF)
#undef VELMIRA_FORMAT_CODE_OF

}  // namespace Raster
