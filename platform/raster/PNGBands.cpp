// Banded, parallel deflate of a PNG file's image data.
#include "platform/raster/PNGBands.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <utility>

#include "platform/kernel/Dispatch.h"
#include "platform/raster/testing/PNGBandsTesting.h"

namespace Raster {

namespace {

constexpr std::size_t kWindow = 32768;
constexpr std::size_t kBatch = 4;  // bands deflated at once: memory stays a few MiB per file
std::atomic<std::size_t> g_bandBytes{std::size_t(256) << 10};

void PutBigEndian(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = std::uint8_t(value >> (24 - 8 * i));
}

// The second byte of a zlib header for a deflate stream with a 32 KiB window
// (first byte 0x78): the level class, and the check bits.
std::uint8_t ZlibFlags(int level)
{
    const unsigned levelClass = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    const unsigned flags = levelClass << 6;
    return std::uint8_t(flags + (31 - (0x78 * 256 + flags) % 31) % 31);
}

}  // namespace

namespace testing {

void SetPNGBandBytes(std::size_t bytes) { g_bandBytes.store(bytes, std::memory_order_relaxed); }
std::size_t GetPNGBandBytes() { return g_bandBytes.load(std::memory_order_relaxed); }

}  // namespace testing

struct PNGBands::Band {
    std::vector<std::uint8_t> raw;         // filter byte and row, row after row
    std::vector<std::uint8_t> dictionary;  // the 32 KiB of the stream before `raw`
    std::vector<std::uint8_t> packed;
    std::uint32_t adler = 1;
    bool last = false;
    bool failed = false;

    // Raw deflate of `raw`, ending on a byte boundary (sync flush) or, for the
    // stream's last band, with the final block.
    void Deflate(int level)
    {
        z_stream stream{};
        failed = deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK;
        if (failed) return;
        if (!dictionary.empty())
            failed = deflateSetDictionary(&stream, dictionary.data(), uInt(dictionary.size())) != Z_OK;
        // Images mostly deflate to a fraction of their size: start small, grow when full.
        packed.resize(raw.size() / 8 + 4096);
        stream.next_in = raw.data();
        stream.avail_in = uInt(raw.size());
        std::size_t done = 0;
        int result = Z_OK;
        while (!failed) {
            stream.next_out = packed.data() + done;
            stream.avail_out = uInt(packed.size() - done);
            result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
            done = packed.size() - stream.avail_out;
            if (result == Z_STREAM_END) break;
            // Room left after a flush: all of it is out. The final block needs Z_STREAM_END.
            if ((result != Z_OK && result != Z_BUF_ERROR) || (stream.avail_out > 0 && last)) failed = true;
            if (stream.avail_out > 0) break;
            packed.resize(packed.size() * 2);
        }
        deflateEnd(&stream);
        packed.resize(done);
        adler = adler32(1, raw.data(), uInt(raw.size()));
    }
};

PNGBands::PNGBands(std::size_t rowBytes, std::int32_t height, int level, Sink sink)
    : m_rowBytes(rowBytes),
      m_height(height),
      m_level(level),
      m_rowsPerBand(RowsPerBand(rowBytes)),
      m_sink(std::move(sink)),
      m_bands(kBatch),
      m_previous(rowBytes, 0)
{
    if (m_rowsPerBand < INT32_MAX)
        for (Band& band : m_bands) band.raw.reserve(std::size_t(m_rowsPerBand) * (rowBytes + 1));
}

PNGBands::~PNGBands() = default;

std::int32_t PNGBands::RowsPerBand(std::size_t rowBytes)
{
    const std::size_t bandBytes = testing::GetPNGBandBytes();
    if (bandBytes == 0) return INT32_MAX;  // never in bands
    return std::int32_t(std::clamp<std::size_t>(bandBytes / (rowBytes + 1), 1, INT32_MAX));
}

bool PNGBands::PutRow(const std::uint8_t* row)
{
    if (!m_error.empty() || m_rows >= m_height) return false;
    Band& band = m_bands[m_filled];
    const std::size_t at = band.raw.size();
    band.raw.resize(at + 1 + m_rowBytes);
    std::uint8_t* out = band.raw.data() + at;
    *out++ = 2;  // Up
    const std::uint8_t* __restrict above = m_previous.data();
    for (std::size_t i = 0; i < m_rowBytes; ++i) out[i] = std::uint8_t(row[i] - above[i]);
    std::memcpy(m_previous.data(), row, m_rowBytes);
    ++m_rows;
    if (m_rows == m_height) return true;  // Finish deflates the rest
    if (m_rows % m_rowsPerBand == 0 && ++m_filled == kBatch) return Flush(false);
    return true;
}

bool PNGBands::Finish()
{
    if (!m_error.empty()) return false;
    if (m_rows != m_height) return Fail("not every row was written");
    return Flush(true) && WriteChunk("IEND", nullptr, 0);
}

// Deflates the filled bands in parallel and writes them in order as IDAT chunks.
bool PNGBands::Flush(bool last)
{
    const std::size_t count = last ? m_filled + (m_bands[m_filled].raw.empty() ? 0 : 1) : m_filled;
    for (std::size_t i = 0; i < count; ++i) {
        Band& band = m_bands[i];
        band.dictionary = WindowBefore(i);
        band.last = last && i + 1 == count;
        band.failed = false;
    }
    try {
        Kernel::Dispatch::DispatchParallelFor(count, [&](std::size_t i) { m_bands[i].Deflate(m_level); });
    } catch (const std::exception&) {
        return Fail("no memory to deflate the image data");
    }
    for (std::size_t i = 0; i < count; ++i) {
        Band& band = m_bands[i];
        if (band.failed) return Fail("deflate failed");
        std::vector<std::uint8_t>& data = band.packed;
        if (!m_started) {
            data.insert(data.begin(), {0x78, ZlibFlags(m_level)});
            m_started = true;
        }
        m_adler = std::uint32_t(adler32_combine(m_adler, band.adler, z_off_t(band.raw.size())));
        if (band.last) {
            std::uint8_t trailer[4];
            PutBigEndian(trailer, m_adler);
            data.insert(data.end(), trailer, trailer + 4);
        }
        if (!WriteChunk("IDAT", data.data(), data.size())) return false;
    }
    m_history = WindowBefore(count);  // what the next batch's first band is primed with
    for (Band& band : m_bands) {
        band.raw.clear();
        band.packed.clear();
    }
    m_filled = 0;
    return true;
}

std::vector<std::uint8_t> PNGBands::WindowBefore(std::size_t band) const
{
    // Pieces from the nearest band back, then the earlier batches' end.
    std::vector<std::pair<const std::uint8_t*, std::size_t>> pieces;
    std::size_t need = kWindow;
    auto take = [&](const std::vector<std::uint8_t>& bytes) {
        const std::size_t size = std::min(need, bytes.size());
        pieces.emplace_back(bytes.data() + bytes.size() - size, size);
        need -= size;
    };
    for (std::size_t j = band; j-- > 0 && need > 0;) take(m_bands[j].raw);
    if (need > 0) take(m_history);
    std::vector<std::uint8_t> window;
    window.reserve(kWindow - need);
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        window.insert(window.end(), piece->first, piece->first + piece->second);
    return window;
}

bool PNGBands::WriteChunk(const char* type, const std::uint8_t* data, std::size_t size)
{
    std::uint8_t head[8], tail[4];
    PutBigEndian(head, std::uint32_t(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size) crc = crc32(crc, data, uInt(size));
    PutBigEndian(tail, std::uint32_t(crc));
    if (!m_sink(head, 8) || (size && !m_sink(data, size)) || !m_sink(tail, 4)) return Fail("cannot write");
    return true;
}

bool PNGBands::Fail(std::string what)
{
    if (m_error.empty()) m_error = std::move(what);
    return false;
}

}  // namespace Raster
