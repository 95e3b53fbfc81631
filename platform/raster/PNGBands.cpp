// Row bands deflated side by side and joined as pigz joins its blocks.
#include "platform/raster/PNGBands.h"

#include <isa-l/igzip_lib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/kernel/Dispatch.h"
#include "platform/raster/PNGWriter.h"
#include "platform/raster/testing/PNGBandsTesting.h"

namespace Raster {

namespace {

constexpr std::size_t kWindow = 32768;       // deflate's history: what primes a band
constexpr std::size_t kHeaderBytes = 2;      // the zlib header, before the first band's output
constexpr std::size_t kTrailerBytes = 4;     // the Adler-32, after the last band's output
constexpr std::uint8_t kUpFilter = 2;

// ISA-L's deflate: at its level 1 about four times as fast as zlib's level 1
// on illustration rows, and no larger. Its state and level buffer (the small
// one: on illustration rows the same bytes as the default's, in a third of
// the memory) belong to the thread that deflates, so that images written side
// by side need no more of them than there are threads.
struct Compressor {
    isal_zstream stream;
    std::uint8_t level[ISAL_DEF_LVL1_SMALL];
};

std::atomic<std::size_t> g_failedCompressorsToCome{0};

// Null when there is no memory for it. Must not throw.
Compressor* NewCompressor() noexcept
{
    for (std::size_t left = g_failedCompressorsToCome.load(std::memory_order_relaxed); left > 0;)
        if (g_failedCompressorsToCome.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return nullptr;
    return new (std::nothrow) Compressor;
}

// Null when there is no memory for it; a thread that had none tries again at
// its next band. Must not throw.
Compressor* ThreadCompressor() noexcept
{
    thread_local std::unique_ptr<Compressor> compressor;
    if (!compressor) compressor.reset(NewCompressor());
    return compressor.get();
}

// Room for the deflated bytes of `size` input bytes however they deflate. ISA-L
// writes a stored block instead of a Huffman one only when the stored block
// fits in the room left, and a call that runs out of room splits its input
// elsewhere: a band's bytes would depend on its room. So the room is never
// less than the worst case:
// - a code is at most ISAL_DEF_MAX_CODE_LEN (15) bits: a literal costs at most
//   15 bits for its byte, a match of at least ISAL_DEF_MIN_MATCH (3) bytes at
//   most 15 + 5 (length) + 15 + 13 (distance) bits, so no input byte costs
//   more than two output bytes;
// - every block adds a header of at most ISAL_DEF_MAX_HDR_SIZE bytes and its
//   end code; a block ends when the level buffer's tokens run out, each token
//   at least one input byte: counted here at a quarter of the 16 Ki tokens the
//   small level buffer is named for, and one more block for the flush;
// - the sync flush's empty stored block (at most 5 bytes with the padding),
//   and the 8 bytes ISA-L's bit buffer keeps free at the end of the room.
std::size_t DeflateBound(std::size_t size)
{
    constexpr std::size_t kLeastBlockInput = 4 * IGZIP_K;
    const std::size_t blocks = size / kLeastBlockInput + 2;
    return 2 * size + blocks * (ISAL_DEF_MAX_HDR_SIZE + 2) + 5 + 8;
}

}  // namespace

// The output of one band: room for the zlib header before the deflated bytes,
// so that the first band goes out in one piece, and for the Adler-32 after them.
struct PNGBands::Band {
    // `largest`: the input bytes of the image's largest band.
    explicit Band(std::size_t largest)
        : room(DeflateBound(largest)),
          out(std::make_unique_for_overwrite<std::uint8_t[]>(kHeaderBytes + room + kTrailerBytes))
    {
    }

    const std::size_t room;  // for the deflated bytes
    std::unique_ptr<std::uint8_t[]> out;
    std::size_t produced = 0;  // deflated bytes after the header's room
    std::uint32_t adler = 1;
    std::size_t inputBytes = 0;
    bool ok = true;

    // Deflates `size` bytes at `input`, primed with the `primed` bytes before
    // them, ending with a sync flush or, for the image's last band, the final block.
    void Run(const std::uint8_t* input, std::size_t size, std::size_t primed, bool last) noexcept
    {
        ok = false;
        Compressor* compressor = ThreadCompressor();
        if (!compressor) return;
        isal_zstream& stream = compressor->stream;
        isal_deflate_init(&stream);
        stream.level = 1;  // the fastest, as PNGBase::kCompressionLevel asks
        stream.level_buf = compressor->level;
        stream.level_buf_size = sizeof compressor->level;
        if (primed && isal_deflate_set_dict(&stream, const_cast<std::uint8_t*>(input - primed),
                                            std::uint32_t(primed)) != COMP_OK)
            return;
        adler = isal_adler32(1, input, size);
        inputBytes = size;
        stream.next_in = const_cast<std::uint8_t*>(input);
        stream.avail_in = std::uint32_t(size);
        stream.flush = SYNC_FLUSH;
        stream.end_of_stream = last ? 1 : 0;
        stream.next_out = out.get() + kHeaderBytes;
        stream.avail_out = std::uint32_t(room);
        if (isal_deflate(&stream) != COMP_OK) return;
        produced = room - stream.avail_out;
        // With the worst case's room one call deflates the whole band.
        ok = last ? stream.internal_state.state == ZSTATE_END : stream.avail_in == 0 && stream.avail_out != 0;
    }
};

std::uint32_t PNGBands::BandRows(std::size_t rowBytes)
{
    return std::uint32_t(std::max<std::size_t>(1, kBandBytes / (rowBytes + 1)));
}

PNGBands::PNGBands(PNGWriter& writer, std::size_t rowBytes, std::uint32_t height)
    : m_writer(writer), m_lineBytes(rowBytes + 1), m_height(height), m_bandRows(BandRows(rowBytes))
{
    // Half as many bands at once as threads may work on them: a failing
    // unit's images are written side by side, and together they keep every
    // thread busy with that much memory. An image of one band never reaches
    // the pool.
    const std::size_t bands = (std::size_t(height) + m_bandRows - 1) / m_bandRows;
    const std::size_t batch = std::clamp<std::size_t>((Kernel::Dispatch::WorkerCount() + 2) / 2, 1, bands);
    m_batchRows = std::uint32_t(std::min<std::size_t>(batch * m_bandRows, height));
    m_data.resize(kWindow + std::size_t(m_batchRows) * m_lineBytes);
    m_previous.assign(rowBytes, 0);
    const std::size_t largest = std::size_t(std::min(m_bandRows, m_batchRows)) * m_lineBytes;
    for (std::size_t i = 0; i < batch; ++i) m_bands.push_back(std::make_unique<Band>(largest));
}

PNGBands::~PNGBands() = default;

bool PNGBands::Fail(std::string message)
{
    m_failed = true;
    m_message = std::move(message);
    return false;
}

bool PNGBands::AddRow(const std::uint8_t* row)
{
    if (m_failed || m_rowsIn >= m_height) return false;
    std::uint8_t* line = m_data.data() + kWindow + std::size_t(m_rowsHeld) * m_lineBytes;
    // The first row's Up filter works against zeros, as libpng's does.
    line[0] = kUpFilter;
    std::uint8_t* out = line + 1;
    std::uint8_t* previous = m_previous.data();
    const std::size_t bytes = m_lineBytes - 1;
    std::size_t i = 0;
    // Eight byte differences at a time: the high bits set and cleared so that
    // no borrow crosses a byte, then put right.
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, row + i, 8);
        std::memcpy(&b, previous + i, 8);
        const std::uint64_t difference = ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
        std::memcpy(out + i, &difference, 8);
        std::memcpy(previous + i, &a, 8);
    }
    for (; i < bytes; ++i) {
        out[i] = std::uint8_t(row[i] - previous[i]);
        previous[i] = row[i];
    }
    ++m_rowsIn;
    ++m_rowsHeld;
    if (m_rowsHeld == m_batchRows || m_rowsIn == m_height) return Deflate();
    return true;
}

bool PNGBands::Deflate()
{
    const std::uint8_t* data = m_data.data() + kWindow;
    const std::size_t count = (m_rowsHeld + m_bandRows - 1) / m_bandRows;
    const bool ends = m_rowsIn == m_height;
    const std::size_t bandBytes = std::size_t(m_bandRows) * m_lineBytes;
    const std::size_t heldBytes = std::size_t(m_rowsHeld) * m_lineBytes;
    auto run = [&](std::size_t i) {
        const std::size_t begin = i * bandBytes;
        const std::uint64_t before = m_streamBytes + begin;
        m_bands[i]->Run(data + begin, std::min(bandBytes, heldBytes - begin),
                        std::size_t(std::min<std::uint64_t>(before, kWindow)), ends && i + 1 == count);
    };
    try {
        Kernel::Dispatch::DispatchParallelFor(count, run);
    } catch (const std::bad_alloc&) {
        return Fail("no memory to deflate the rows");
    }
    for (std::size_t i = 0; i < count; ++i) {
        Band& band = *m_bands[i];
        if (!band.ok) return Fail("the rows could not be deflated");
        m_adler = std::uint32_t(adler32_combine(m_adler, band.adler, z_off_t(band.inputBytes)));
        std::uint8_t* bytes = band.out.get() + kHeaderBytes;
        std::size_t size = band.produced;
        if (m_streamBytes == 0 && i == 0) {
            // 32 KiB window, deflate; the level field says "fastest".
            bytes -= kHeaderBytes;
            bytes[0] = 0x78;
            bytes[1] = 0x01;
            size += kHeaderBytes;
        }
        if (ends && i + 1 == count) {
            std::uint8_t* trailer = bytes + size;
            trailer[0] = std::uint8_t(m_adler >> 24);
            trailer[1] = std::uint8_t(m_adler >> 16);
            trailer[2] = std::uint8_t(m_adler >> 8);
            trailer[3] = std::uint8_t(m_adler);
            size += kTrailerBytes;
        }
        if (!m_writer.WriteImageData(bytes, size)) return Fail(m_writer.Message());
    }
    m_streamBytes += heldBytes;
    // The batch's last 32 KiB prime the next batch's first band.
    if (!ends) std::memmove(m_data.data(), m_data.data() + heldBytes, kWindow);
    m_rowsHeld = 0;
    return true;
}

namespace testing {

void FailCompressors(std::size_t count) { g_failedCompressorsToCome.store(count, std::memory_order_relaxed); }

}  // namespace testing

}  // namespace Raster
