// The pixel formats by code: the one list that the format codes, bitmap types and per-format tables come from.
#pragma once

// One row per format code, in code order:
// X(data, name, code, kind, channel count, bits per channel, (channel types)).
// `kind` is Document for the formats that documents use and every raster
// operation handles, SizeOnly for codes that exist but whose bitmaps only carry
// a size. `data` is passed through unchanged to every row.
#define VELMIRA_PIXEL_FORMATS(X, data)                                                          \
    X(data, RGBA8, 0, Document, 4, 8, (Red8, Green8, Blue8, Alpha8, X5))                      \
    X(data, RGBA16, 1, Document, 4, 16, (Red16, Green16, Blue16, Alpha16, X5))                \
    X(data, Grey8, 2, Document, 2, 8, (Intensity8, Alpha8, X3, X4, X5))                       \
    X(data, Grey16, 3, Document, 2, 16, (Intensity16, Alpha16, X3, X4, X5))                   \
    X(data, CMYK8, 4, Document, 5, 8, (Cyan8, Magenta8, Yellow8, Black8, Alpha8))             \
    X(data, Lab16, 5, Document, 4, 16, (Lightness16, AOpponent16, BOpponent16, Alpha16, X5))  \
    X(data, Code6, 6, SizeOnly, 0, 8, ())                                                      \
    X(data, Code7, 7, SizeOnly, 0, 16, ())                                                     \
    X(data, Code8, 8, SizeOnly, 0, 0, ())                                                      \
    X(data, RGBAF, 9, Document, 4, 32, (RedUF, GreenUF, BlueUF, AlphaF, X5))                  \
    X(data, Code10, 10, SizeOnly, 0, 32, ())

// M(name, code, channel count, bits, (channel types)) for each Document row.
#define VELMIRA_DOCUMENT_FORMATS(M) VELMIRA_PIXEL_FORMATS(VELMIRA_DOCUMENT_FORMAT_ROW, M)
#define VELMIRA_DOCUMENT_FORMAT_ROW(M, name, code, kind, channels, bits, types) \
    VELMIRA_DOCUMENT_FORMAT_ROW_##kind(M, name, code, channels, bits, types)
#define VELMIRA_DOCUMENT_FORMAT_ROW_Document(M, ...) M(__VA_ARGS__)
#define VELMIRA_DOCUMENT_FORMAT_ROW_SizeOnly(M, ...)

// M(bitmap type) for each Document row, for explicit instantiations.
#define VELMIRA_FOR_EACH_BITMAP(M) VELMIRA_PIXEL_FORMATS(VELMIRA_BITMAP_ROW, M)
#define VELMIRA_BITMAP_ROW(M, name, code, kind, channels, bits, types) VELMIRA_BITMAP_ROW_##kind(M, name)
#define VELMIRA_BITMAP_ROW_Document(M, name) M(Raster::Bitmap##name)
#define VELMIRA_BITMAP_ROW_SizeOnly(M, name)

#define VELMIRA_IS_DOCUMENT_Document true
#define VELMIRA_IS_DOCUMENT_SizeOnly false
#define VELMIRA_UNPAREN(...) __VA_ARGS__
