// One libpng write stream of 8-bit non-interlaced rows into a byte sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Raster {

// libpng's errors end inside this class: after any failure every call answers
// false and does nothing, and Message() says why. Used by one thread at a time.
class PNGWriter {
public:
    // Keeps `size` bytes of the file; false with `error` set when it cannot.
    // Must not throw.
    using Sink = std::function<bool(const std::uint8_t* bytes, std::size_t size, std::string& error)>;

    struct Settings {
        int colourType = 6;        // PNG colour type: 2 RGB, 6 RGBA
        int compressionLevel = 6;  // zlib's
        int rowFilters = -1;       // libpng's filter mask; -1 keeps libpng's own choice
    };

    // Non-empty `warningPrefix`: libpng's warnings are traced after it.
    PNGWriter(Sink sink, std::string warningPrefix);
    ~PNGWriter();
    PNGWriter(const PNGWriter&) = delete;
    PNGWriter& operator=(const PNGWriter&) = delete;

    // Writes the signature and the header.
    bool Start(std::uint32_t width, std::uint32_t height, const Settings& settings);
    // The next row, of width x the colour type's channels bytes.
    bool WriteRow(const std::uint8_t* row);
    // Instead of rows: the next `size` bytes of the image's zlib stream, as
    // one IDAT chunk.
    bool WriteImageData(const std::uint8_t* bytes, std::size_t size);
    // Writes the end of the file and releases libpng's state.
    bool Finish();

    bool Failed() const { return m_failed; }
    const std::string& Message() const { return m_message; }

private:
    struct Callbacks;

    bool Fail(const char* message);
    void Release() noexcept;

    Sink m_sink;
    std::string m_warningPrefix;
    void* m_png = nullptr;   // png_structp, kept out of this header
    void* m_info = nullptr;  // png_infop
    std::string m_message;
    char m_errorText[256] = {};  // filled by libpng's error handler, which must not allocate
    bool m_failed = false;
    bool m_ownImageData = false;  // the IDAT chunks came through WriteImageData
};

}  // namespace Raster
