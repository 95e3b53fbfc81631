// The PNG file writer: 8-bit RGB or RGBA rows handed over one at a time, finished on destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/raster/Channels.h"

namespace Raster {

// PNG colour types this writer produces.
enum PNGColourType : int {
    kPNGColourTypeRGB = 2,
    kPNGColourTypeRGBA = 6,
};

// What an exported image carries besides its colours.
class ExportOptions {
public:
    bool GetAlpha() const { return m_alpha; }
    void SetAlpha(bool alpha) { m_alpha = alpha; }

private:
    bool m_alpha = true;
};

// Writes one non-interlaced 8-bit PNG file of a fixed size. The header goes out
// when the object is made (colour type 6 when the options ask for alpha, else
// 2); rows go out in order through BasePixelAccessor; the destructor fills every
// row never handed over with zeros and finishes the file, so even a cancelled or
// partial write leaves a valid image. Rows are filtered and deflated in bands
// on the thread pool (PNGBands): an image of one band starts no thread. The file is written under a temporary
// name and renamed into place when finished (Kernel::AtomicFile): a link at the
// path is replaced, never followed, and anything but a regular file there is
// refused. Failures (the file cannot be made, a zero or too large size, libpng
// errors, a full disk) are traced once; the object then ignores everything, the
// temporary is removed and the path keeps what it held. Used by one thread at a
// time.
class PNGBase {
public:
    PNGBase(std::string_view path, std::int32_t width, std::int32_t height, const ExportOptions& options);
    virtual ~PNGBase();
    PNGBase(const PNGBase&) = delete;
    PNGBase& operator=(const PNGBase&) = delete;

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    const ExportOptions& GetOptions() const { return m_options; }
    // False once anything has failed: nothing more reaches the file.
    bool IsGood() const { return m_state != nullptr && !m_failed; }
    // True when the whole image is deflated as one band, on the writing thread alone.
    bool IsOneBand() const;

    // Calls counted for tests: WriteRow() calls of all accessors, rows put in
    // the file with pixels from an accessor (zero rows not included).
    std::uint64_t GetWriteRowCalls() const { return m_writeRowCalls; }
    std::uint64_t GetRowsHandedOver() const { return m_rowsHandedOver; }

    // The deflate level (the fastest: zlib's 1, and ISA-L's 1, which PNGBands
    // uses) and the row filter (the only one) every file is written with,
    // chosen by measurement on illustration-like images: see bench/png.
    static constexpr int kCompressionLevel = 1;
    static constexpr int kRowFilter = 0x20;  // PNG_FILTER_UP

    // The bytes of the row being filled. WriteRow() hands that row to the file
    // and opens the next one: row max(row, previous + 1), so a writer that
    // sets `row` before each WriteRow() may skip rows, which stay zero. The
    // destructor hands over the last row. Rows at or before one already in the
    // file, or past the last row, are dropped. An accessor whose colour type,
    // channel count and bit depth do not match the file only drops its rows.
    class BasePixelAccessor {
    public:
        BasePixelAccessor(PNGBase& png, int colourType, int channels, int bitDepth, bool);
        ~BasePixelAccessor();
        BasePixelAccessor(const BasePixelAccessor&) = delete;
        BasePixelAccessor& operator=(const BasePixelAccessor&) = delete;

        std::uint8_t* RowBytes() { return m_row.data(); }
        void WriteRow();

        std::int32_t row = 0;  // the PNG row the caller is about to fill

    private:
        void HandOver();

        PNGBase& m_png;
        std::vector<std::uint8_t> m_row;
        std::int32_t m_open = 0;  // the PNG row the bytes belong to
        bool m_matches = false;
    };

private:
    struct State;
    friend class BasePixelAccessor;

    // Writes `bytes` as row `y`, zero rows first for any skipped ones.
    void PutRow(std::int32_t y, const std::uint8_t* bytes);
    void Fail(std::string_view what);
    void Finish();

    const std::string m_path;
    const std::int32_t m_width;
    const std::int32_t m_height;
    const ExportOptions m_options;
    std::unique_ptr<State> m_state;
    std::int32_t m_nextRow = 0;  // rows already in the file
    std::uint64_t m_writeRowCalls = 0;
    std::uint64_t m_rowsHandedOver = 0;
    bool m_failed = false;
};

// The channel model a PNG object is written in. Empty: it only names the model.
template <class Model, class C1, class C2, class C3, class C4, class C5>
struct ModelBase {};

// A PNG object of one channel model: this system writes the 8-bit RGBA model.
template <class C1, class C2, class C3, class C4, class C5>
class PNG final : public ModelBase<PNG<C1, C2, C3, C4, C5>, C1, C2, C3, C4, C5>, public PNGBase {
public:
    using PNGBase::PNGBase;
};

// The PNG colour type of a model with and without its alpha.
template <class C1, class C2, class C3, class C4, class C5>
constexpr int FormatToPNGColourType()
{
    return C4::kUsed ? kPNGColourTypeRGBA : kPNGColourTypeRGB;
}
template <class C1, class C2, class C3, class C4, class C5>
constexpr int FormatToNonAlphaPNGColourType()
{
    return kPNGColourTypeRGB;
}

using PNGRGBA8 = PNG<Red8, Green8, Blue8, Alpha8, X5>;

}  // namespace Raster
