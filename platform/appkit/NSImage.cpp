// PNG decoding for images, through libpng's simplified reader (which reports
// errors by return value, never by unwinding through our frames).
#include "platform/appkit/NSImage.h"

#include <png.h>

#include <cstring>

#include "platform/appkit/NSData.h"

bool NSImage::initWithData(const NSData* data)
{
    return data && initWithBytes(data->bytes(), data->length());
}

bool NSImage::initWithBytes(const std::uint8_t* bytes, std::size_t length)
{
    // The first eight bytes must be the PNG signature before libpng is asked to read the header.
    if (!NSObject::init() || !bytes || length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, length)) return false;
    // The caps are checked against the header's size before any pixel buffer is allocated; the
    // product is taken in 64 bits so 16384 by 16384 cannot wrap, and 4096 by 4096, exactly
    // 16777216 pixels, passes while 4097 by 4096 fails.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
        std::uint64_t(image.width) * image.height > kMaxPixels) {
        // Reading the header allocated libpng state, so each early return frees it.
        png_image_free(&image);
        return false;
    }
    // Asking for RGBA makes libpng convert any input to four bytes a pixel, so the buffer is width
    // times height times 4.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows, top row first; on success libpng frees its own state.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The members change only after a full decode, so a failed call leaves an image's earlier
    // contents untouched.
    m_width = image.width;
    m_height = image.height;
    m_pixels = std::move(pixels);
    return true;
}

void NSImage::drawInRect(NSRect destination, NSRect source, NSCompositingOperation op, CGFloat fraction) const
{
    if (NSGraphicsContext* c = NSGraphicsContext::currentContext()) c->drawImage(*this, destination, source, op, fraction);
}
