// The PNG file writer on libpng; libpng's errors end at this file's boundary.
#include "platform/raster/PNGBase.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <string>

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/Trace.h"

namespace Raster {

namespace {

constexpr std::size_t kMessageBytes = 256;

// Traces without letting anything escape: callers are destructors and C callbacks.
void TraceQuietly(std::initializer_list<std::string_view> parts) noexcept
{
    try {
        std::string text;
        for (std::string_view part : parts) text.append(part);
        text.append("\r\n");
        Kernel::Trace(text);
    } catch (...) {
    }
}

}  // namespace

struct PNGBase::State {
    explicit State(const std::string& path) : file(path), path(path) {}

    Kernel::AtomicFile file;  // appears under its name only once finished
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<std::uint8_t> zeroRow;
    char message[kMessageBytes] = {};
    std::string_view path;

    // libpng's error handler: keep the text and jump back to the guarded call.
    // Nothing here may throw or allocate through libpng's frames.
    [[noreturn]] static void OnError(png_structp png, png_const_charp text)
    {
        auto* state = static_cast<State*>(png_get_error_ptr(png));
        std::snprintf(state->message, kMessageBytes, "%s", text ? text : "unknown libpng error");
        png_longjmp(png, 1);
    }
    static void OnWarning(png_structp png, png_const_charp text)
    {
        auto* state = static_cast<State*>(png_get_error_ptr(png));
        TraceQuietly({"PNG file ", state->path, ": libpng warning: ", text ? text : ""});
    }
    static void OnWrite(png_structp png, png_bytep bytes, png_size_t size)
    {
        auto* state = static_cast<State*>(png_get_io_ptr(png));
        if (!state->file.Write(bytes, size)) png_error(png, state->file.Error().c_str());
    }
    static void OnFlush(png_structp) {}  // the file is flushed once, when committed

    // Runs `call` with libpng's error jump landing here: false when libpng
    // failed. `call` must hold no object with a destructor, since a failure
    // leaves its frame without unwinding.
    template <class Call>
    bool Guarded(Call&& call)
    {
        if (setjmp(png_jmpbuf(png))) return false;
        call();
        return true;
    }

    void Close() noexcept
    {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
        png = nullptr;
        info = nullptr;
    }
};

PNGBase::PNGBase(std::string_view path, std::int32_t width, std::int32_t height, const ExportOptions& options)
    : m_path(path), m_width(width), m_height(height), m_options(options)
{
    if (width <= 0 || height <= 0) {
        m_failed = true;
        TraceQuietly({"PNG file ", m_path, ": not written, its size ", std::to_string(width), " x ",
                      std::to_string(height), " has no pixels"});
        return;
    }
    m_state = std::make_unique<State>(m_path);
    State& state = *m_state;
    state.path = m_path;
    const int channels = options.GetAlpha() ? 4 : 3;
    try {
        state.zeroRow.assign(std::size_t(width) * std::size_t(channels), 0);
    } catch (const std::bad_alloc&) {
        m_failed = true;
        TraceQuietly({"PNG file ", m_path, ": not written, no memory for a row of ", std::to_string(width),
                      " pixels"});
        return;
    }

    if (!state.file.Open()) {
        m_failed = true;
        TraceQuietly({"PNG file ", m_path, ": cannot be created: ", state.file.Reason()});
        return;
    }
    state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, &State::OnError, &State::OnWarning);
    if (state.png) state.info = png_create_info_struct(state.png);
    if (!state.png || !state.info) {
        Fail("libpng could not start");
        return;
    }
    const bool ok = state.Guarded([&] {
        png_set_write_fn(state.png, &state, &State::OnWrite, &State::OnFlush);
        png_set_user_limits(state.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_set_IHDR(state.png, state.info, png_uint_32(width), png_uint_32(height), 8,
                     options.GetAlpha() ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(state.png, kCompressionLevel);
        png_set_filter(state.png, PNG_FILTER_TYPE_BASE, kRowFilter);
        png_write_info(state.png, state.info);
    });
    if (!ok) Fail(state.message);
}

PNGBase::~PNGBase() { Finish(); }

void PNGBase::PutRow(std::int32_t y, const std::uint8_t* bytes)
{
    if (!IsGood() || y < m_nextRow || y >= m_height) return;
    State& state = *m_state;
    const bool ok = state.Guarded([&] {
        for (; m_nextRow < y; ++m_nextRow) png_write_row(state.png, state.zeroRow.data());
        png_write_row(state.png, bytes);
        ++m_nextRow;
        ++m_rowsHandedOver;
    });
    if (!ok) Fail(state.message);
}

void PNGBase::Finish()
{
    if (!IsGood()) return;
    State& state = *m_state;
    const bool ok = state.Guarded([&] {
        for (; m_nextRow < m_height; ++m_nextRow) png_write_row(state.png, state.zeroRow.data());
        png_write_end(state.png, nullptr);
    });
    if (!ok) {
        Fail(state.message);
        return;
    }
    state.Close();
    // Made again by every run, so a rename without a flush to disk is enough.
    if (!state.file.Commit(Kernel::AtomicFile::Durability::kRenameOnly)) Fail(state.file.Error());
}

// Stops all further output, traces why and removes the incomplete file; the
// final path keeps what it held before.
void PNGBase::Fail(std::string_view what)
{
    m_failed = true;
    TraceQuietly({"PNG file ", m_path, ": not written: ", what});
    if (!m_state) return;
    m_state->Close();
    m_state->file.Abandon();
}

PNGBase::BasePixelAccessor::BasePixelAccessor(PNGBase& png, int colourType, int channels, int bitDepth, bool)
    : m_png(png)
{
    const int fileChannels = png.GetOptions().GetAlpha() ? 4 : 3;
    const int fileType = png.GetOptions().GetAlpha() ? kPNGColourTypeRGBA : kPNGColourTypeRGB;
    m_matches = colourType == fileType && channels == fileChannels && bitDepth == 8;
    const std::size_t sampleBytes = bitDepth > 8 ? 2 : 1;
    m_row.assign(std::size_t(std::max(png.GetWidth(), 0)) * std::size_t(std::clamp(channels, 0, 4)) * sampleBytes, 0);
    if (!m_matches && png.IsGood())
        TraceQuietly({"PNG file ", png.m_path, ": rows of another layout than the file's are dropped"});
}

PNGBase::BasePixelAccessor::~BasePixelAccessor() { HandOver(); }

void PNGBase::BasePixelAccessor::WriteRow()
{
    ++m_png.m_writeRowCalls;
    HandOver();
    std::fill(m_row.begin(), m_row.end(), std::uint8_t(0));
    m_open = std::max(row, m_open + 1);
}

void PNGBase::BasePixelAccessor::HandOver()
{
    if (m_matches) m_png.PutRow(m_open, m_row.data());
}

}  // namespace Raster
