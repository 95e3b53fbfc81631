// Baselines: made from a document, and their compact binary file.
#include "platform/engine/RegressionBaseline.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/engine/ByteIO.h"
#include "platform/engine/DocumentCommands.h"
#include "platform/engine/DocumentContent.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/DocumentHistory.h"
#include "platform/engine/DocumentSnapshot.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/RegressionRender.h"
#include "platform/kernel/Dispatch.h"
#include "platform/raster/Formats.h"

namespace {

constexpr std::uint32_t kMagic = 0x4C424C56;  // "VLBL"
// Deserialise accepts only this exact version.
constexpr std::uint16_t kVersion = 1;
// These are bits of the flags byte; any other bit set makes Deserialise fail.
constexpr std::uint8_t kPerfectClipping = 1, kHasPostRedo = 2;
// A baseline holds what a document can: as many spreads, as large, and as
// many snapshots (one render each) as the document format allows.
constexpr std::uint32_t kMaxRenders = Engine::DocumentContent::kMaxSpreads, kMaxSpreads = kMaxRenders;
// Wider or taller spreads are rejected on reading before any sample size is computed.
constexpr std::int32_t kMaxSide = Engine::DocumentContent::kMaxSide;
// deflate never compresses better than about 1032:1; a larger claim is corrupt.
constexpr std::uint64_t kMaxInflation = 1032;

// Samples of one row, interleaved pixel by pixel, little-endian (floats by their bits).
template <class B>
void PutRow(const typename B::Pixel* row, int width, std::uint8_t* out)
{
    using Sample = typename B::Sample;
    // Each sample goes out as sizeof(Sample) bytes, least significant first, through its bit
    // pattern in a 32-bit integer. A 16-bit sample 0x1234 becomes 0x34, 0x12, and floats keep
    // their exact bits.
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < B::kChannels; ++c) {
            std::uint32_t bits = 0;
            const Sample sample = row[x][c];
            std::memcpy(&bits, &sample, sizeof(Sample));
            for (std::size_t i = 0; i < sizeof(Sample); ++i) *out++ = std::uint8_t(bits >> (8 * i));
        }
}

// This is the inverse of PutRow: it rebuilds each sample from sizeof(Sample) little-endian bytes
// and copies the bits back into the sample type.
template <class B>
void GetRow(const std::uint8_t* in, int width, typename B::Pixel* row)
{
    using Sample = typename B::Sample;
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < B::kChannels; ++c) {
            std::uint32_t bits = 0;
            for (std::size_t i = 0; i < sizeof(Sample); ++i) bits |= std::uint32_t(*in++) << (8 * i);
            Sample sample;
            std::memcpy(&sample, &bits, sizeof(Sample));
            row[x][c] = sample;
        }
}

// Inflates `packed` band by band (one band of tiles at a time) straight into
// `bitmap`: true when it held exactly the bitmap's samples. The stream is one
// sequence, but storing a band into the tiles is not: while one band is stored
// on the pool, the next is inflated.
template <class B>
bool InflateIntoBitmap(std::span<const std::uint8_t> packed, B& bitmap)
{
    const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
    // Bytes of one unpacked row, e.g. 100 pixels × 4 channels × 2 bytes = 800.
    const std::size_t rowBytes = std::size_t(width) * B::kChannels * sizeof(typename B::Sample);
    // A band is one tile-row of the bitmap, or the whole bitmap when it is shorter than a tile.
    const int bandRows = std::min(height, B::kTileHeight);
    std::vector<std::uint8_t> bands[2] = {std::vector<std::uint8_t>(rowBytes * std::size_t(bandRows)),
                                          std::vector<std::uint8_t>(rowBytes * std::size_t(bandRows))};
    // Scratch pixels used only by storeBand, which never runs twice at once.
    std::vector<typename B::Pixel> pixels(std::size_t(width) * std::size_t(bandRows));
    z_stream stream{};
    // avail_in is a uInt, so input it cannot describe in one go is refused rather than cut short.
    if (packed.size() > std::numeric_limits<uInt>::max() || inflateInit(&stream) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = uInt(packed.size());
    int result = Z_OK;
    auto inflateBand = [&](int top, std::vector<std::uint8_t>& band) {
        stream.next_out = band.data();
        // The last band may be short: with 300 rows and 256-row tiles, the second band asks for 44
        // rows.
        stream.avail_out = uInt(rowBytes * std::size_t(std::min(bandRows, height - top)));
        while (stream.avail_out > 0 && result == Z_OK) result = inflate(&stream, Z_NO_FLUSH);
        // Z_STREAM_END is still accepted when the stream ended exactly at the band's last byte.
        return stream.avail_out == 0 && (result == Z_OK || result == Z_STREAM_END);
    };
    auto storeBand = [&](int top, const std::vector<std::uint8_t>& band) {
        const int rows = std::min(bandRows, height - top);
        for (int y = 0; y < rows; ++y)
            GetRow<B>(band.data() + std::size_t(y) * rowBytes, width, pixels.data() + std::size_t(y) * std::size_t(width));
        bitmap.WriteBand(top, rows, pixels.data());
    };
    // The first band is inflated before the loop, so each pass has one band ready to store; a
    // zero-height bitmap inflates nothing here.
    bool intact = height == 0 || inflateBand(0, bands[0]);
    // band flips between 0 and 1: bands[band] holds the rows at top, and bands[band ^ 1] receives
    // the rows at next. With 300 rows, pass one stores rows 0–255 while inflating 256–299, and
    // pass two stores 256–299 and stops.
    for (int top = 0, band = 0; top < height && intact; top += bandRows, band ^= 1) {
        const int next = top + bandRows;
        if (next >= height) {
            storeBand(top, bands[band]);  // the last band has nothing to overlap with
            break;
        }
        // The two tasks touch different buffers, and only task 0 writes intact, which the loop
        // reads after both have finished. A failed inflate still lets that pass's store complete.
        Kernel::Dispatch::DispatchParallelFor(2, [&](std::size_t task) {
            if (task == 1) storeBand(top, bands[band]);
            else intact = inflateBand(next, bands[band ^ 1]);
        });
    }
    // The stream must end exactly here, with all its bytes used.
    if (intact && result == Z_OK) {
        // If the stream did not end inside the last band, one more inflate with one byte of room
        // and Z_FINISH must reach the end without producing a byte. Extra samples would fill that
        // byte and fail.
        std::uint8_t extra = 0;
        stream.next_out = &extra;
        stream.avail_out = 1;
        result = inflate(&stream, Z_FINISH);
        intact = result == Z_STREAM_END && stream.avail_out == 1;
    }
    // This covers both paths: the stream must have ended, and any input left after its end also
    // fails.
    intact = intact && result == Z_STREAM_END && stream.avail_in == 0;
    // Every path past a successful inflateInit reaches this, so zlib's state is freed.
    inflateEnd(&stream);
    return intact;
}

std::uint64_t PixelBytes(std::uint32_t format)
{
    // Returns 0 for formats that are not document formats, which GetSpread reports as unknown.
    if (!Raster::IsDocumentFormat(format)) return 0;
    const Raster::PixelFormatInfo& info = *Raster::FindPixelFormat(format);
    // For example, 4 channels of 16 bits give 8 bytes a pixel.
    return std::uint64_t(info.channels) * std::uint64_t(info.bits / 8);
}

void PutSpread(Engine::ByteWriter& out, const Kernel::Counted<Raster::AnyBitmap>& spread)
{
    std::vector<std::uint8_t> raw;
    bool handled = false;
    if (spread) {
        // VisitFormat answers whether the format has a typed bitmap class; only then are the rows
        // read and packed, row y at y × rowBytes.
        handled = Raster::VisitFormat(spread->GetFormat(), [&]<class B>(std::type_identity<B>) {
            const B& bitmap = *spread->GetTyped<B>();
            const int width = bitmap.GetWidth(), height = bitmap.GetHeight();
            const std::size_t rowBytes = std::size_t(width) * B::kChannels * sizeof(typename B::Sample);
            raw.resize(rowBytes * std::size_t(height));
            std::vector<typename B::Pixel> row(static_cast<std::size_t>(width));
            for (int y = 0; y < height; ++y) {
                bitmap.ReadRow(0, y, row.data(), width);
                PutRow<B>(row.data(), width, raw.data() + std::size_t(y) * rowBytes);
            }
        });
    }
    // Only the seven handled formats carry samples; anything else is stored as absent.
    out.Put<std::uint8_t>(handled ? 1 : 0);
    if (!handled) return;
    // compressBound gives the largest size deflate can produce. compress2 then sets packedSize to
    // the actual length, which is the length written.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), Z_BEST_SPEED);
    // After the marker come format, width, height, packed length and then the deflate stream, the
    // order GetSpread reads back.
    out.Put<std::uint32_t>(spread->GetFormat());
    out.Put<std::int32_t>(spread->GetWidth());
    out.Put<std::int32_t>(spread->GetHeight());
    out.Put<std::uint64_t>(packedSize);
    out.PutBytes(packed.data(), packedSize);
}

void PutRender(Engine::ByteWriter& out, const Kernel::Counted<RegressionRender>& render)
{
    // A null render is written as zero spreads and reads back as a render with no spreads, not as
    // null.
    const auto& spreads = render ? render->GetSpreads() : RegressionRender::Spreads();
    out.Put<std::uint32_t>(std::uint32_t(spreads.size()));
    for (const auto& spread : spreads) PutSpread(out, spread);
}

// One spread, or null for a render's absent spread.
Kernel::Result<Kernel::Counted<Raster::AnyBitmap>> GetSpread(Engine::ByteReader& in)
{
    using Kernel::Failure;
    const auto present = in.Get<std::uint8_t>();
    if (in.Failed()) return Failure("baseline is truncated");
    // Marker 0 is an absent spread and yields null; only 0 and 1 are valid.
    if (present == 0) return Kernel::Counted<Raster::AnyBitmap>();
    if (present != 1) return Failure("baseline spread marker is corrupt");
    const auto format = in.Get<std::uint32_t>();
    const auto width = in.Get<std::int32_t>();
    const auto height = in.Get<std::int32_t>();
    const auto packedSize = in.Get<std::uint64_t>();
    if (in.Failed()) return Failure("baseline is truncated");
    const std::uint64_t pixelBytes = PixelBytes(format);
    if (pixelBytes == 0) return Failure("baseline spread has an unknown pixel format");
    // The sides are bounded before CheckSpreadSize multiplies them.
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) return Failure("baseline spread size is out of range");
    if (auto size = RegressionBaseline::CheckSpreadSize(format, width, height); !size) return Failure(size.Error());
    const std::uint64_t rawSize = std::uint64_t(width) * std::uint64_t(height) * pixelBytes;
    // The packed length must fit in what is left before Take is asked for it.
    if (packedSize > in.Remaining()) return Failure("baseline is truncated");
    // With kMaxInflation 1032, 100 packed bytes may claim at most 103,200 raw bytes. A larger
    // claim fails before any bitmap memory is taken.
    if (rawSize > packedSize * kMaxInflation) return Failure("baseline spread samples are corrupt");
    const auto packed = in.Take(packedSize);
    Kernel::Counted<Raster::AnyBitmap> spread;
    bool madeBitmap = false, intact = false;
    // Only a handled format creates a bitmap. A failed Create leaves madeBitmap false, which is
    // reported as no memory.
    Raster::VisitFormat(format, [&]<class B>(std::type_identity<B>) {
        auto bitmap = B::Create(width, height);
        if (!bitmap) return;
        madeBitmap = true;
        intact = InflateIntoBitmap<B>(packed, *bitmap);
        if (intact) spread = Raster::AnyBitmap::Create(Kernel::Counted<Raster::BitmapBase>(bitmap.Get()));
    });
    if (madeBitmap && !intact) return Failure("baseline spread samples are corrupt");
    if (!spread) return Failure("no memory for a baseline spread");
    return spread;
}

Kernel::Result<Kernel::Counted<RegressionRender>> ReadRender(Engine::ByteReader& in)
{
    const auto count = in.Get<std::uint32_t>();
    if (in.Failed()) return Kernel::Failure("baseline is truncated");
    // The count is limited before a vector with that many slots is made.
    if (count > kMaxSpreads) return Kernel::Failure("baseline has too many spreads");
    RegressionRender::Spreads spreads(count);
    for (auto& spread : spreads) {
        auto read = GetSpread(in);
        if (!read) return Kernel::Failure(read.Error());
        spread = *std::move(read);
    }
    return Kernel::Counted<RegressionRender>(new RegressionRender(std::move(spreads)));
}

}  // namespace

RegressionBaseline::RegressionBaseline(bool perfectClipping, Kernel::Counted<RegressionRender> render,
                                       Kernel::Counted<RegressionRender> postRedoRender, Renders snapshots)
    : m_perfectClipping(perfectClipping),
      m_render(std::move(render)),
      m_postRedoRender(std::move(postRedoRender)),
      m_snapshots(std::move(snapshots))
{
}

RegressionBaseline::~RegressionBaseline() = default;

Kernel::Counted<RegressionBaseline> RegressionBaseline::Create(const Kernel::Counted<DocumentController>& document,
                                                               bool withPostRedo)
{
    // Without a document there is no baseline, and null is returned.
    if (!document) return nullptr;
    // The engine's perfect-clipping setting at this moment is stored with the baseline.
    const bool perfect = PersonaController::GetInstance()->m_perfectClipping != 0;
    Kernel::Counted<RegressionRender> render(new RegressionRender(document));
    Renders snapshots;
    // Each wanted snapshot is opened as a new document and rendered. One that fails to open is
    // left out, so the list can be shorter than the number of wanted snapshots.
    for (std::size_t i = 0; i < document->GetSnapshotCount(); ++i) {
        auto snapshot = document->GetSnapshotAtIndex(i);
        if (!WantSnapshotForRegression(snapshot)) continue;
        Kernel::Counted<DocumentController> copy(new DocumentController);
        if (copy->NewDocument(snapshot, DocumentController::NewDocParams()))
            snapshots.emplace_back(new RegressionRender(copy));
    }
    Kernel::Counted<RegressionRender> postRedo;
    if (withPostRedo) {
        // Direct runs: Create may itself run on the worker (a save that writes its baseline).
        const std::int32_t position = document->GetDocumentHistory()->GetUndoPosition();
        document->ExecuteCommandDirect(Kernel::Counted<DocumentCommand>(new SetHistoryIndexCommand(-1)));
        document->ExecuteCommandDirect(Kernel::Counted<DocumentCommand>(new SetHistoryIndexCommand(position - 1)));
        postRedo = Kernel::Counted<RegressionRender>(new RegressionRender(document));
    }
    return Kernel::Counted<RegressionBaseline>(
        new RegressionBaseline(perfect, std::move(render), std::move(postRedo), std::move(snapshots)));
}

bool RegressionBaseline::WantSnapshotForRegression(const Kernel::Counted<DocumentSnapshot>& snapshot)
{
    // A null snapshot is never wanted.
    return snapshot && snapshot->IsWanted();
}

Kernel::Result<void> RegressionBaseline::CheckSpreadSize(std::uint32_t format, std::int32_t width, std::int32_t height)
{
    const std::uint64_t pixelBytes = PixelBytes(format);
    // Negative sides count as 0 and an unknown format gives 0 bytes, so both pass. The product is
    // 64-bit, so e.g. 40,000 × 40,000 × 16 does not wrap.
    const std::uint64_t rawSize = std::uint64_t(std::max(width, 0)) * std::uint64_t(std::max(height, 0)) * pixelBytes;
    if (rawSize <= kMaxSpreadSampleBytes) return {};
    return Kernel::Failure("baseline spread is too large: " + std::to_string(width) + " x " + std::to_string(height) +
                           " pixels of " + std::to_string(pixelBytes) + " bytes are more than 2 GiB of samples");
}

Kernel::Result<void> RegressionBaseline::CheckSpreadSizes() const
{
    // Checks the main render, the post-redo render and every snapshot, skipping nulls, and returns
    // the first failure.
    std::vector<const RegressionRender*> renders{m_render.Get(), m_postRedoRender.Get()};
    for (const auto& snapshot : m_snapshots) renders.push_back(snapshot.Get());
    for (const RegressionRender* render : renders) {
        if (!render) continue;
        for (const auto& spread : render->GetSpreads()) {
            if (!spread) continue;
            if (auto size = CheckSpreadSize(spread->GetFormat(), spread->GetWidth(), spread->GetHeight()); !size) return size;
        }
    }
    return {};
}

std::vector<std::uint8_t> RegressionBaseline::Serialise() const
{
    Engine::ByteWriter out;
    // The layout is magic (4), version (2), flags (1), a zero byte (1) and snapshot count (4),
    // then the main render, the post-redo render if flagged, the snapshots, and last the CRC-32 of
    // everything before it.
    out.Put<std::uint32_t>(kMagic);
    out.Put<std::uint16_t>(kVersion);
    out.Put<std::uint8_t>(std::uint8_t((m_perfectClipping ? kPerfectClipping : 0) | (m_postRedoRender ? kHasPostRedo : 0)));
    out.Put<std::uint8_t>(0);
    out.Put<std::uint32_t>(std::uint32_t(m_snapshots.size()));
    PutRender(out, m_render);
    if (m_postRedoRender) PutRender(out, m_postRedoRender);
    for (const auto& snapshot : m_snapshots) PutRender(out, snapshot);
    // The checksum covers every byte written so far, header included.
    out.Put<std::uint32_t>(Engine::Crc32(out.bytes));
    return std::move(out.bytes);
}

Kernel::Result<Kernel::Counted<RegressionBaseline>> RegressionBaseline::Deserialise(std::span<const std::uint8_t> bytes)
{
    using Kernel::Failure;
    // Fewer than 16 bytes cannot hold the 12-byte header and the 4-byte checksum.
    if (bytes.size() < 16) return Failure("baseline is truncated");
    const auto body = bytes.first(bytes.size() - 4);
    Engine::ByteReader trailer(bytes, bytes.size() - 4);
    // The checksum is verified before any field is read.
    if (trailer.Get<std::uint32_t>() != Engine::Crc32(body)) return Failure("baseline is corrupt (checksum)");

    Engine::ByteReader in(body);
    if (in.Get<std::uint32_t>() != kMagic) return Failure("not a baseline file");
    if (in.Get<std::uint16_t>() != kVersion) return Failure("unsupported baseline version");
    const auto flags = in.Get<std::uint8_t>();
    // The byte after the flags is skipped without a check.
    in.Get<std::uint8_t>();
    const auto snapshotCount = in.Get<std::uint32_t>();
    if ((flags & ~(kPerfectClipping | kHasPostRedo)) != 0) return Failure("baseline flags are corrupt");
    // Snapshots share the spread bound, checked before any render is read.
    if (snapshotCount > kMaxRenders) return Failure("baseline has too many snapshots");
    auto render = ReadRender(in);
    if (!render) return Failure(render.Error());
    Kernel::Counted<RegressionRender> postRedo;
    if (flags & kHasPostRedo) {
        auto read = ReadRender(in);
        if (!read) return Failure(read.Error());
        postRedo = *std::move(read);
    }
    Renders snapshots;
    for (std::uint32_t i = 0; i < snapshotCount; ++i) {
        auto snapshot = ReadRender(in);
        if (!snapshot) return Failure(snapshot.Error());
        snapshots.push_back(*std::move(snapshot));
    }
    // Every byte before the checksum must be used by the renders.
    if (in.Remaining() != 0) return Failure("baseline has trailing bytes");
    return Kernel::Counted<RegressionBaseline>(
        new RegressionBaseline((flags & kPerfectClipping) != 0, *std::move(render), std::move(postRedo), std::move(snapshots)));
}
