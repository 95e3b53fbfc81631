// The PNG file writer: libpng's header and chunks around rows deflated in
// bands, into a file that appears under its name only once finished.
#include "platform/raster/PNGBase.h"

#include <algorithm>
#include <initializer_list>
#include <new>
#include <string>

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/Trace.h"
#include "platform/raster/PNGBands.h"
#include "platform/raster/PNGWriter.h"

namespace Raster {

namespace {

// Traces "PNG file PATH" and the parts without letting anything escape:
// callers are destructors. The path is shown escaped, as every path from outside.
void TraceQuietly(std::string_view path, std::initializer_list<std::string_view> parts) noexcept
{
    // Building the text allocates and may throw, so everything is caught here; the destructor and
    // failure paths that call this never see an exception.
    try {
        std::string text = "PNG file " + Kernel::ShowEscaped(path).str();
        for (std::string_view part : parts) text.append(part);
        text.append("\r\n");
        Kernel::Trace(text);
    } catch (...) {
    }
}

}  // namespace

// file is declared before writer, so it is built first and destroyed last; the sink lambda
// captures this and writes through file for as long as writer exists.
struct PNGBase::State {
    explicit State(const std::string& path)
        : file(path),
          writer(
              [this](const std::uint8_t* bytes, std::size_t size, std::string& error) {
                  // A failed write passes AtomicFile's error text back to PNGWriter, which turns
                  // the false into a libpng error and ends the whole write.
                  if (file.Write(bytes, size)) return true;
                  error = file.Error();
                  return false;
              },
              "PNG file " + Kernel::ShowEscaped(path).str() + ": libpng warning: ")
    {
    }

    Kernel::AtomicFile file;  // appears under its name only once finished
    PNGWriter writer;
    std::unique_ptr<PNGBands> rows;  // filters and deflates the rows
    std::vector<std::uint8_t> zeroRow;
};

PNGBase::PNGBase(std::string_view path, std::int32_t width, std::int32_t height, const ExportOptions& options)
    : m_path(path), m_width(width), m_height(height), m_options(options)
{
    // m_state stays null here, so IsGood() is false and every later call does nothing.
    if (width <= 0 || height <= 0) {
        m_failed = true;
        TraceQuietly(m_path, {": not written, its size ", std::to_string(width), " x ",
                      std::to_string(height), " has no pixels"});
        return;
    }
    m_state = std::make_unique<State>(m_path);
    State& state = *m_state;
    const int channels = options.GetAlpha() ? 4 : 3;
    try {
        // One row of zeros of width × 3 or 4 bytes: 100 pixels with alpha give 400. It stands in
        // for every row that is skipped or never handed over.
        state.zeroRow.assign(std::size_t(width) * std::size_t(channels), 0);
    } catch (const std::bad_alloc&) {
        m_failed = true;
        TraceQuietly(m_path, {": not written, no memory for a row of ", std::to_string(width),
                      " pixels"});
        return;
    }

    // The file fails before libpng starts, so its own reason is traced and there is nothing to
    // abandon yet.
    if (!state.file.Open()) {
        m_failed = true;
        TraceQuietly(m_path, {": cannot be created: ", state.file.Reason()});
        return;
    }
    PNGWriter::Settings settings;
    settings.colourType = options.GetAlpha() ? kPNGColourTypeRGBA : kPNGColourTypeRGB;
    // From here on, failures go through Fail(), which also abandons the file opened above.
    if (!state.writer.Start(std::uint32_t(width), std::uint32_t(height), settings)) {
        Fail(state.writer.Message());
        return;
    }
    try {
        // IsGood() implies rows is set, because every path that leaves it null also sets m_failed.
        // PutRow and Finish rely on this before they dereference it.
        state.rows = std::make_unique<PNGBands>(state.writer, state.zeroRow.size(), std::uint32_t(height));
    } catch (const std::bad_alloc&) {
        Fail("no memory for a band of rows");
    }
}

// Finishing here fills in rows never handed over and commits the file; a failed object ignores the
// call.
PNGBase::~PNGBase() { Finish(); }

void PNGBase::PutRow(std::int32_t y, const std::uint8_t* bytes)
{
    // Rows already in the file or past the last one are dropped, and so is everything after a
    // failure.
    if (!IsGood() || y < m_nextRow || y >= m_height) return;
    PNGBands& rows = *m_state->rows;
    // Skipped rows go out as zeros so rows reach libpng strictly in order. With m_nextRow 3 and y
    // 5, rows 3 and 4 are zeros, row 5 carries the bytes, and m_nextRow ends at 6.
    for (; m_nextRow < y; ++m_nextRow)
        if (!rows.AddRow(m_state->zeroRow.data())) return Fail(rows.Message());
    if (!rows.AddRow(bytes)) return Fail(rows.Message());
    ++m_nextRow;
    // Only rows with the caller's pixels are counted, never the zero fill.
    ++m_rowsHandedOver;
}

void PNGBase::Finish()
{
    if (!IsGood()) return;
    PNGBands& rows = *m_state->rows;
    // Rows never handed over are written as zeros, so a partial write still ends as a complete
    // image.
    for (; m_nextRow < m_height; ++m_nextRow)
        if (!rows.AddRow(m_state->zeroRow.data())) return Fail(rows.Message());
    PNGWriter& writer = m_state->writer;
    // The end of the PNG must be written before the commit, or an incomplete file would appear
    // under the path.
    if (!writer.Finish()) return Fail(writer.Message());
    // Made again by every run, so a rename without a flush to disk is enough.
    if (!m_state->file.Commit(Kernel::AtomicFile::Durability::kRenameOnly)) Fail(m_state->file.Error());
}

// Stops all further output, traces why and removes the incomplete file; the
// final path keeps what it held before.
void PNGBase::Fail(std::string_view what)
{
    // This is set first, so IsGood() is false before anything else runs.
    m_failed = true;
    TraceQuietly(m_path, {": not written: ", what});
    // m_state is null only when the size had no pixels.
    if (m_state) m_state->file.Abandon();
}

bool PNGBase::IsOneBand() const
{
    // A negative width counts as zero. The file's row size decides how many rows PNGBands puts in
    // a band, which is compared with the height.
    const std::size_t rowBytes = std::size_t(std::max(m_width, 0)) * (m_options.GetAlpha() ? 4 : 3);
    return std::int64_t(PNGBands::BandRows(rowBytes)) >= std::int64_t(m_height);
}

PNGBase::BasePixelAccessor::BasePixelAccessor(PNGBase& png, int colourType, int channels, int bitDepth, bool)
    : m_png(png)
{
    const int fileChannels = png.GetOptions().GetAlpha() ? 4 : 3;
    const int fileType = png.GetOptions().GetAlpha() ? kPNGColourTypeRGBA : kPNGColourTypeRGB;
    // Only an 8-bit accessor whose colour type and channel count equal the file's hands rows over.
    // Any other accessor still gets a buffer to fill, but its rows are dropped.
    m_matches = colourType == fileType && channels == fileChannels && bitDepth == 8;
    const std::size_t sampleBytes = bitDepth > 8 ? 2 : 1;
    // The buffer is sized for the accessor's own layout: width 10, 4 channels at 16 bits gives 80
    // bytes. Channels are clamped to 0..4.
    m_row.assign(std::size_t(std::max(png.GetWidth(), 0)) * std::size_t(std::clamp(channels, 0, 4)) * sampleBytes, 0);
    // The warning is traced once per accessor, and only while the file can still be written.
    if (!m_matches && png.IsGood())
        TraceQuietly(png.m_path, {": rows of another layout than the file's are dropped"});
}

PNGBase::BasePixelAccessor::~BasePixelAccessor() { HandOver(); }

void PNGBase::BasePixelAccessor::WriteRow()
{
    ++m_png.m_writeRowCalls;
    HandOver();
    // The buffer is zeroed so the next row starts empty; any bytes the caller does not fill stay
    // zero.
    std::fill(m_row.begin(), m_row.end(), std::uint8_t(0));
    // The next row is `row` when that is ahead, else the one after the current row: m_open 2 with
    // row 2 opens 3, and with row 7 opens 7.
    m_open = std::max(row, m_open + 1);
}

void PNGBase::BasePixelAccessor::HandOver()
{
    // The destructor hands over the open row too. After three WriteRow() calls on a 3-row image,
    // m_open is 3, which PutRow drops as past the last row.
    if (m_matches) m_png.PutRow(m_open, m_row.data());
}

}  // namespace Raster
