// libpng's write set-up and error handling, in one place. libpng reports
// errors by longjmp: every function here that calls setjmp holds no object
// with a destructor.
#include "platform/raster/PNGWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <utility>

#include "platform/kernel/Trace.h"

namespace Raster {

// These static functions are what libpng calls back. They recover the PNGWriter from the pointers
// given to png_create_write_struct and png_set_write_fn.
struct PNGWriter::Callbacks {
    [[noreturn]] static void OnError(png_structp png, png_const_charp text)
    {
        auto* writer = static_cast<PNGWriter*>(png_get_error_ptr(png));
        // The text is copied into the fixed buffer without allocating; snprintf truncates it to
        // 255 characters plus the terminator. A null text gets a generic message.
        std::snprintf(writer->m_errorText, sizeof writer->m_errorText, "%s", text ? text : "unknown libpng error");
        // This jumps back to the setjmp in whichever PNGWriter method is running, which then
        // returns Fail(m_errorText).
        png_longjmp(png, 1);
    }
    static void OnWarning(png_structp png, png_const_charp text)
    {
        auto* writer = static_cast<PNGWriter*>(png_get_error_ptr(png));
        // An empty prefix turns warnings off.
        if (writer->m_warningPrefix.empty()) return;
        try {
            // Exceptions must not pass through libpng's C frames, so they are swallowed here.
            Kernel::Trace(writer->m_warningPrefix + (text ? text : "") + "\r\n");
        } catch (...) {
        }
    }
    static void OnWrite(png_structp png, png_bytep bytes, png_size_t size)
    {
        auto* writer = static_cast<PNGWriter*>(png_get_io_ptr(png));
        // kept stays false if the sink throws, so the write still fails.
        bool kept = false;
        try {
            std::string error;
            kept = writer->m_sink(bytes, size, error);
            if (!kept) std::snprintf(writer->m_errorText, sizeof writer->m_errorText, "%s", error.c_str());
        } catch (...) {
            std::snprintf(writer->m_errorText, sizeof writer->m_errorText, "%s", "the output failed");
        }
        // Outside the try block: never longjmp out of a catch handler or past a destructor.
        if (!kept) png_longjmp(png, 1);
    }
    static void OnFlush(png_structp) {}  // the sink decides when bytes reach their place
};

PNGWriter::PNGWriter(Sink sink, std::string warningPrefix)
    : m_sink(std::move(sink)), m_warningPrefix(std::move(warningPrefix))
{
}

PNGWriter::~PNGWriter() { Release(); }

void PNGWriter::Release() noexcept
{
    // libpng is destroyed along with the info struct when there is one. Nulling both makes later
    // calls to Release and the destructor do nothing.
    auto png = static_cast<png_structp>(m_png);
    auto info = static_cast<png_infop>(m_info);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    m_png = nullptr;
    m_info = nullptr;
}

// The message is copied before Release so the text survives; once m_failed is set it is never
// cleared.
bool PNGWriter::Fail(const char* message)
{
    m_failed = true;
    m_message = message;
    Release();
    return false;
}

bool PNGWriter::Start(std::uint32_t width, std::uint32_t height, const Settings& settings)
{
    // Start runs once: a second call answers false without failing the writer.
    if (m_failed || m_png) return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &Callbacks::OnError, &Callbacks::OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    m_png = png;
    m_info = info;
    // If only the info struct failed, Fail's Release still destroys png.
    if (!png || !info) return Fail("libpng could not start");
    // The jump target must be set before any libpng call that can raise an error.
    if (setjmp(png_jmpbuf(png))) return Fail(m_errorText);
    png_set_write_fn(png, this, &Callbacks::OnWrite, &Callbacks::OnFlush);
    // Width and height are accepted up to 2147483647, the PNG maximum.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, width, height, 8, settings.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, settings.compressionLevel);
    // -1 leaves libpng's default filter choice.
    if (settings.rowFilters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.rowFilters);
    // The signature and IHDR go out through OnWrite.
    png_write_info(png, info);
    return true;
}

bool PNGWriter::WriteRow(const std::uint8_t* row)
{
    auto png = static_cast<png_structp>(m_png);
    if (m_failed || !png) return false;
    // Each call sets its own jump target, because the frame of an earlier setjmp is gone.
    if (setjmp(png_jmpbuf(png))) return Fail(m_errorText);
    png_write_row(png, row);
    return true;
}

bool PNGWriter::WriteImageData(const std::uint8_t* bytes, std::size_t size)
{
    auto png = static_cast<png_structp>(m_png);
    if (m_failed || !png) return false;
    if (setjmp(png_jmpbuf(png))) return Fail(m_errorText);
    // This raw IDAT chunk bypasses libpng's own compressor; m_ownImageData later picks the
    // matching end path.
    png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), bytes, size);
    m_ownImageData = true;
    return true;
}

bool PNGWriter::Finish()
{
    auto png = static_cast<png_structp>(m_png);
    if (m_failed || !png) return false;
    if (setjmp(png_jmpbuf(png))) return Fail(m_errorText);
    // libpng's own end insists on the IDAT chunks it wrote itself.
    if (m_ownImageData)
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
    else
        png_write_end(png, nullptr);
    // After success, m_png is null, so later calls answer false without failing.
    Release();
    return true;
}

}  // namespace Raster
