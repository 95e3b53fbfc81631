// A PNG's image data deflated in row bands on the thread pool, joined into one zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Raster {

class PNGWriter;

// Takes the rows of one image in order, filters each with the Up filter and
// deflates them (ISA-L, level 1) in bands of about kBandBytes, a batch of
// bands at a time on the pool, each band on its own compressor primed with the
// 32 KiB before it.
// A sync flush ends every band but the image's last, so the bands' outputs
// join into one zlib stream, whose Adler-32 is combined from theirs; each
// band's output goes to the writer as IDAT data, in order. Each band deflates
// into room for its worst case, so its bytes never depend on the batch or the
// thread it ran in. An image of one band runs on the calling thread. After a
// failure every call answers false and Message() says why.
class PNGBands {
public:
    static constexpr std::size_t kBandBytes = std::size_t(128) << 10;

    // `rowBytes`: the bytes of a row without its filter byte. May throw
    // std::bad_alloc.
    PNGBands(PNGWriter& writer, std::size_t rowBytes, std::uint32_t height);
    ~PNGBands();
    PNGBands(const PNGBands&) = delete;
    PNGBands& operator=(const PNGBands&) = delete;

    // The next row; the image's last row finishes the stream.
    bool AddRow(const std::uint8_t* row);
    const std::string& Message() const { return m_message; }

    // Rows a band holds for rows of `rowBytes` bytes.
    static std::uint32_t BandRows(std::size_t rowBytes);

private:
    struct Band;

    bool Deflate();
    bool Fail(std::string message);

    PNGWriter& m_writer;
    const std::size_t m_lineBytes;  // filter byte and row
    const std::uint32_t m_height;
    const std::uint32_t m_bandRows;
    std::uint32_t m_batchRows = 0;  // rows a full batch holds
    std::vector<std::uint8_t> m_data;  // the previous batch's last 32 KiB, then this batch's filtered rows
    std::vector<std::uint8_t> m_previous;  // the last row as handed over
    std::vector<std::unique_ptr<Band>> m_bands;
    std::uint32_t m_rowsIn = 0;    // rows of the image taken
    std::uint32_t m_rowsHeld = 0;  // rows of this batch
    std::uint64_t m_streamBytes = 0;  // filtered bytes already deflated
    std::uint32_t m_adler = 1;
    std::string m_message;
    bool m_failed = false;
};

}  // namespace Raster
