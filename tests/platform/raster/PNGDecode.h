// Test helper: decodes a PNG file with libpng and exposes its header and 8-bit samples.
#pragma once

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace Raster::testing {

// `ok` becomes true only after the whole image and its end have been read. On any libpng error
// every field is reset and only `error` is set.
struct DecodedPNG {
    bool ok = false;
    std::string error;
    int width = 0, height = 0, colourType = -1, bitDepth = 0, channels = 0;
    std::vector<std::uint8_t> samples;  // rows top to bottom, `channels` bytes a pixel

    const std::uint8_t* At(int x, int y) const
    {
        // Offset of pixel (x, y) with one byte a sample. For example, width 3, 4 channels and
        // pixel (1, 2) give (2 * 3 + 1) * 4 = 28.
        return samples.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels);
    }
    // Copies the pixel's `channels` bytes as ints, so tests can compare against an
    // `std::vector<int>` literal.
    std::vector<int> Pixel(int x, int y) const { return std::vector<int>(At(x, y), At(x, y) + channels); }
};

// Reads the whole file, checking every chunk's CRC and the image data's end.
inline DecodedPNG DecodePNG(const std::string& path)
{
    DecodedPNG result;
    // When the file cannot be opened, the result has `ok` false and "cannot open" as its error.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result.error = "cannot open";
        return result;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A second info struct receives whatever chunks follow the image data when `png_read_end`
    // runs.
    png_infop end = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // libpng jumps back here on any read error, such as a bad CRC or a truncated stream. Resetting
    // `result` discards header fields that were already filled.
    if (setjmp(png_jmpbuf(png))) {
        result = DecodedPNG{};
        result.error = "libpng error";
        png_destroy_read_struct(&png, &info, &end);
        std::fclose(file);
        return result;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    result.width = int(png_get_image_width(png, info));
    result.height = int(png_get_image_height(png, info));
    result.colourType = png_get_color_type(png, info);
    result.bitDepth = png_get_bit_depth(png, info);
    result.channels = png_get_channels(png, info);
    // 16-bit images need two bytes a sample, so the buffer doubles for bit depths above 8.
    result.samples.resize(std::size_t(result.width) * std::size_t(result.height) * std::size_t(result.channels) *
                          std::size_t(result.bitDepth > 8 ? 2 : 1));
    rows.resize(std::size_t(result.height));
    const std::size_t stride = png_get_rowbytes(png, info);
    // Each row pointer is placed at libpng's own row stride within `samples`, so `png_read_image`
    // writes straight into the result.
    for (int y = 0; y < result.height; ++y) rows[std::size_t(y)] = result.samples.data() + std::size_t(y) * stride;
    png_read_image(png, rows.data());
    // Reading to the end makes a file whose image data or trailing chunks are cut short fail,
    // instead of passing after the last row.
    png_read_end(png, end);
    png_destroy_read_struct(&png, &info, &end);
    std::fclose(file);
    result.ok = true;
    return result;
}

// A file name in a fresh per-test folder under the temporary folder.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmira-png-XXXXXX").string();
        // `mkdtemp` replaces the X's in place and creates the folder. If it fails, `m_path` stays
        // empty and `File` returns the bare name, relative to the working folder.
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        // Uses the error_code overload so that a failed removal never throws from the destructor.
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return (std::filesystem::path(m_path) / name).string(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace Raster::testing
