// The image data of a large PNG file deflated in bands of rows on the dispatch
// pool: one zlib stream whose bands end on a sync flush, each primed with the
// 32 KiB before it and checksummed on its own, the checksums joined; any
// decoder reads it as one stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Raster {

class PNGBands {
public:
    // Receives the file's bytes in order; false stops everything.
    using Sink = std::function<bool(const void* bytes, std::size_t size)>;

    // Rows of `rowBytes` bytes (without the filter byte), `height` of them.
    PNGBands(std::size_t rowBytes, std::int32_t height, int level, Sink sink);
    ~PNGBands();
    PNGBands(const PNGBands&) = delete;
    PNGBands& operator=(const PNGBands&) = delete;

    // Rows a band holds for rows of this size.
    static std::int32_t RowsPerBand(std::size_t rowBytes);
    // Whether an image of this size has more than one band and so gains from them.
    static bool Pays(std::size_t rowBytes, std::int32_t height) { return height > RowsPerBand(rowBytes); }

    // The next row, filtered with the row above it (PNG filter "Up"). False once anything failed.
    bool PutRow(const std::uint8_t* row);
    // After the last row: the rest of the image data and the end chunk.
    bool Finish();
    const std::string& Error() const { return m_error; }

private:
    struct Band;
    bool Flush(bool last);
    // The last 32 KiB of image data before band `band` of the batch.
    std::vector<std::uint8_t> WindowBefore(std::size_t band) const;
    bool WriteChunk(const char* type, const std::uint8_t* data, std::size_t size);
    bool Fail(std::string what);

    const std::size_t m_rowBytes;
    const std::int32_t m_height;
    const int m_level;
    const std::int32_t m_rowsPerBand;
    Sink m_sink;
    std::vector<Band> m_bands;              // one batch, deflated together
    std::size_t m_filled = 0;               // bands of the batch holding rows
    std::vector<std::uint8_t> m_previous;   // the row above, unfiltered
    std::vector<std::uint8_t> m_history;    // the last 32 KiB of filtered data before the batch
    std::int32_t m_rows = 0;
    std::uint32_t m_adler = 1;
    bool m_started = false;
    std::string m_error;
};

}  // namespace Raster
