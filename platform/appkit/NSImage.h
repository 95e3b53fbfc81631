// A bitmap image decoded from PNG bytes, with a size cap.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSGraphics.h"
#include "platform/objc/Object.h"

class NSData;

class NSImage : public NSObject {
public:
    // Larger images are refused before any pixel memory is taken.
    static constexpr std::uint32_t kMaxSide = 16384;
    static constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 24;

    // Fails (empty result through New) when the bytes are not a PNG image
    // within the caps.
    bool initWithData(const NSData* data);
    bool initWithBytes(const std::uint8_t* bytes, std::size_t length);

    // In points, one point per pixel.
    NSSize size() const { return {CGFloat(m_width), CGFloat(m_height)}; }
    std::uint32_t pixelsWide() const { return m_width; }
    std::uint32_t pixelsHigh() const { return m_height; }
    // RGBA, 8 bits a channel, rows from the top, not premultiplied.
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }

    // Draws into the current graphics context; an empty source is the whole image.
    void drawInRect(NSRect destination, NSRect source, NSCompositingOperation op, CGFloat fraction) const;

private:
    std::uint32_t m_width = 0, m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};
