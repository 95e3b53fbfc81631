// The counted holder of a bitmap of any format.
#include "platform/raster/AnyBitmap.h"

#include <utility>

#include "platform/raster/Formats.h"

namespace Raster {

// m_format can be read from `bitmap` before it is moved because m_format is declared before
// m_bitmap, and members initialise in declaration order.
AnyBitmap::AnyBitmap(Kernel::Counted<BitmapBase> bitmap) : m_format(bitmap->GetFormat()), m_bitmap(std::move(bitmap)) {}

Kernel::Counted<AnyBitmap> AnyBitmap::Create(Kernel::Counted<BitmapBase> bitmap)
{
    if (!bitmap) return nullptr;
    return Kernel::Counted<AnyBitmap>(new AnyBitmap(std::move(bitmap)));
}

Kernel::Counted<AnyBitmap> AnyBitmap::CreateBlank(std::uint32_t format, std::int32_t width, std::int32_t height)
{
    Kernel::Counted<BitmapBase> bitmap;
    const bool handled = VisitFormat(format, [&]<class B>(std::type_identity<B>) { bitmap = B::Create(width, height); });
    // A code that VisitFormat does not handle but is no greater than kFormatLastCode gets a
    // SizeBitmap; any larger code leaves `bitmap` null, so Create returns null.
    if (!handled && format <= kFormatLastCode) bitmap = SizeBitmap::Create(format, width, height);
    return Create(std::move(bitmap));
}

}  // namespace Raster
