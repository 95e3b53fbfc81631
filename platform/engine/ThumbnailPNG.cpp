// libpng writer into a byte vector. Errors end in longjmp, so the function that
// calls setjmp holds no object with a destructor.
#include "platform/engine/ThumbnailPNG.h"

#include <csetjmp>
#include <png.h>

#include "platform/kernel/Trace.h"

namespace Engine {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        failed = true;
    }
    if (failed) png_error(png, "out of memory");  // never longjmp out of a catch block
}

void Flush(png_structp) {}

void OnError(png_structp png, png_const_charp message)
{
    Kernel::Trace(std::string("Thumbnail PNG error: ") + message + "\n");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Answers false when libpng reported an error.
bool Write(std::vector<std::uint8_t>* out, png_bytep* rows, png_uint_32 width, png_uint_32 height)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, out, Append, Flush);
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeThumbnailPNG(const Thumbnail& thumbnail)
{
    static_assert(sizeof(Rgba8) == 4, "thumbnail rows are packed RGBA bytes");
    std::vector<std::uint8_t> out;
    if (thumbnail.width <= 0 || thumbnail.height <= 0 ||
        thumbnail.pixels.size() != std::size_t(thumbnail.width) * std::size_t(thumbnail.height))
        return out;
    std::vector<png_bytep> rows(std::size_t(thumbnail.height));
    auto* bytes = reinterpret_cast<png_bytep>(const_cast<Rgba8*>(thumbnail.pixels.data()));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = bytes + y * std::size_t(thumbnail.width) * 4;
    if (!Write(&out, rows.data(), png_uint_32(thumbnail.width), png_uint_32(thumbnail.height))) out.clear();
    return out;
}

}  // namespace Engine
