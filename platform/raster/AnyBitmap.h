// The counted holder of a bitmap of any format: its format code and the bitmap.
#pragma once

#include <cstdint>

#include "platform/kernel/Counted.h"
#include "platform/raster/BitmapBase.h"

namespace Raster {

class AnyBitmap : public virtual Kernel::Countable {
public:
    // Holds `bitmap` under its own format code; null for a null bitmap.
    static Kernel::Counted<AnyBitmap> Create(Kernel::Counted<BitmapBase> bitmap);
    // A new bitmap of `format` whose pixels are all zero: the typed bitmap for
    // codes 0, 1, 2, 3, 4, 5 and 9, a size holder for 6, 7, 8 and 10. Null for
    // other codes, a negative size, or storage that cannot be made.
    static Kernel::Counted<AnyBitmap> CreateBlank(std::uint32_t format, std::int32_t width, std::int32_t height);

    std::uint32_t GetFormat() const { return m_format; }
    BitmapBase* GetBitmap() const { return m_bitmap.Get(); }
    std::int32_t GetWidth() const { return m_bitmap->GetWidth(); }
    std::int32_t GetHeight() const { return m_bitmap->GetHeight(); }

    // The bitmap as type B, or null when it is of another format.
    template <class B>
    B* GetTyped() const
    {
        return m_bitmap->GetFormat() == B::kFormat ? static_cast<B*>(m_bitmap.Get()) : nullptr;
    }

private:
    explicit AnyBitmap(Kernel::Counted<BitmapBase> bitmap);

    const std::uint32_t m_format;
    const Kernel::Counted<BitmapBase> m_bitmap;
};

}  // namespace Raster
