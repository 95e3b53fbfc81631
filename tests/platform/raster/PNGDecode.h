// Test helper: decodes a PNG file with libpng and exposes its header and 8-bit samples.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Raster::testing {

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

// Reads the whole file, checking every chunk's CRC and the image data's end.
inline DecodedPNG DecodePNG(const std::string& path)
{
    DecodedPNG result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result.error = "cannot open";
        return result;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_infop end = png_create_info_struct(png);
    std::vector<png_bytep> rows;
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
    result.samples.resize(std::size_t(result.width) * std::size_t(result.height) * std::size_t(result.channels) *
                          std::size_t(result.bitDepth > 8 ? 2 : 1));
    rows.resize(std::size_t(result.height));
    const std::size_t stride = png_get_rowbytes(png, info);
    for (int y = 0; y < result.height; ++y) rows[std::size_t(y)] = result.samples.data() + std::size_t(y) * stride;
    png_read_image(png, rows.data());
    png_read_end(png, end);
    png_destroy_read_struct(&png, &info, &end);
    std::fclose(file);
    result.ok = true;
    return result;
}

// A second decoder that shares no code with libpng: checks the signature and
// every chunk's CRC, inflates the joined IDAT data as one zlib stream (which
// must end exactly with the data) and undoes all five row filters. 8-bit RGB
// and RGBA only.
inline DecodedPNG DecodePNGWithoutLibpng(const std::string& path)
{
    DecodedPNG result;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fail = [&](const char* why) {
        result = DecodedPNG{};
        result.error = why;
        return result;
    };
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(file[at]) << 24 | std::uint32_t(file[at + 1]) << 16 | std::uint32_t(file[at + 2]) << 8 |
               file[at + 3];
    };
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return fail("no signature");
    std::vector<std::uint8_t> data;
    bool ended = false;
    for (std::size_t at = 8; !ended;) {
        if (at + 12 > file.size()) return fail("truncated chunk");
        const std::uint32_t length = be32(at);
        if (at + 12 + length > file.size()) return fail("truncated chunk");
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        if (crc32(0, &file[at + 4], uInt(length + 4)) != be32(at + 8 + length)) return fail("chunk CRC");
        const std::uint8_t* body = &file[at + 8];
        if (type == "IHDR") {
            result.width = int(be32(at + 8));
            result.height = int(be32(at + 12));
            result.bitDepth = body[8];
            result.colourType = body[9];
            result.channels = result.colourType == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            data.insert(data.end(), body, body + length);
        }
        ended = type == "IEND";
        at += 12 + length;
    }
    if (result.bitDepth != 8 || (result.colourType != 2 && result.colourType != 6)) return fail("layout");
    const std::size_t stride = std::size_t(result.width) * std::size_t(result.channels);
    std::vector<std::uint8_t> filtered((stride + 1) * std::size_t(result.height));
    uLongf size = uLongf(filtered.size());
    uLong used = uLong(data.size());
    if (uncompress2(filtered.data(), &size, data.data(), &used) != Z_OK || size != filtered.size() || used != data.size())
        return fail("image data");
    result.samples.assign(stride * std::size_t(result.height), 0);
    const int bpp = result.channels;
    for (int y = 0; y < result.height; ++y) {
        const std::uint8_t* line = &filtered[std::size_t(y) * (stride + 1)];
        std::uint8_t* out = &result.samples[std::size_t(y) * stride];
        const std::uint8_t* up = y > 0 ? out - stride : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            const int a = i >= std::size_t(bpp) ? out[i - bpp] : 0, b = up ? up[i] : 0;
            const int c = up && i >= std::size_t(bpp) ? up[i - bpp] : 0;
            int predictor = 0;
            switch (line[0]) {
            case 0: predictor = 0; break;
            case 1: predictor = a; break;
            case 2: predictor = b; break;
            case 3: predictor = (a + b) / 2; break;
            case 4: {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: return fail("filter type");
            }
            out[i] = std::uint8_t(line[1 + i] + predictor);
        }
    }
    result.ok = true;
    return result;
}

// A file name in a fresh per-test folder under the temporary folder.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmira-png-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return (std::filesystem::path(m_path) / name).string(); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace Raster::testing
