// Test helper: the one PNG decoder of the tests, giving the samples as stored or as 8-bit RGBA.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace TestPng {

struct DecodedPNG {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, colourType = -1, bitDepth = 0, channels = 0;
    std::vector<std::uint8_t> samples;  // rows top to bottom, `channels` bytes a pixel

    const std::uint8_t* At(int x, int y) const
    {
        return samples.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels);
    }
    std::vector<int> Pixel(int x, int y) const { return std::vector<int>(At(x, y), At(x, y) + channels); }
};

namespace detail {

// Reads the open file into `result`; false on a libpng error. Nothing that
// changes after setjmp is a local of this frame, so longjmp clobbers nothing.
inline bool ReadStored(std::FILE* file, DecodedPNG& result, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, &end);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    result.width = int(png_get_image_width(png, info));
    result.height = int(png_get_image_height(png, info));
    result.colourType = png_get_color_type(png, info);
    result.bitDepth = png_get_bit_depth(png, info);
    result.channels = png_get_channels(png, info);
    result.samples.resize(std::size_t(result.width) * std::size_t(result.height) * std::size_t(result.channels) *
                          std::size_t(result.bitDepth > 8 ? 2 : 1));
    rows.resize(std::size_t(result.height));
    const std::size_t stride = png_get_rowbytes(png, info);
    for (int y = 0; y < result.height; ++y) rows[std::size_t(y)] = result.samples.data() + std::size_t(y) * stride;
    png_read_image(png, rows.data());
    png_read_end(png, end);
    png_destroy_read_struct(&png, &info, &end);
    return true;
}

// Finishes a begun simplified read as 8-bit RGBA; not ok (and no samples) when it fails.
inline DecodedPNG FinishAsRGBA(png_image& image, bool begun)
{
    DecodedPNG result;
    if (!begun) {
        result.error = image.message;
        return result;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> samples(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, samples.data(), 0, nullptr)) {
        result.error = image.message;
        return result;
    }
    result.ok = true;
    result.width = int(image.width);
    result.height = int(image.height);
    result.colourType = PNG_COLOR_TYPE_RGBA;
    result.bitDepth = 8;
    result.channels = 4;
    result.samples = std::move(samples);
    return result;
}

}  // namespace detail

// The samples as the file stores them, with its header. Reads the whole file,
// checking every chunk's CRC and the image data's end.
inline DecodedPNG DecodePNG(const std::string& path)
{
    DecodedPNG result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result.error = "cannot open";
        return result;
    }
    std::vector<png_bytep> rows;
    result.ok = detail::ReadStored(file, result, rows);
    std::fclose(file);
    if (!result.ok) {
        result = DecodedPNG{};
        result.error = "libpng error";
    }
    return result;
}

// The file's pixels as 8-bit RGBA, whatever it stores.
inline DecodedPNG DecodePNGToRGBA(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return detail::FinishAsRGBA(image, png_image_begin_read_from_file(&image, path.c_str()) != 0);
}

// The same for PNG bytes in memory.
inline DecodedPNG DecodePNGToRGBA(const std::vector<std::uint8_t>& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return detail::FinishAsRGBA(image, png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0);
}

}  // namespace TestPng
