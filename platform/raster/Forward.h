// Forward declarations of the raster library's types.
#pragma once

#include <cstdint>

namespace Raster {
class Tile;
// MemoryManager is the process-wide counter of live planar tile bytes and of their peak.
class MemoryManager;
class BitmapBase;
class AnyBitmap;
class UnfairLock;
struct MipmapLevel;
struct DefaultImplementation;
// Hardware is parameterised by its implementation; Hardware.h specialises it only for
// DefaultImplementation, which reports no device.
template <class Implementation> class Hardware;
template <class C> class Region;
template <class C> struct ChannelPlane;
template <class C1, class C2, class C3, class C4, class C5> class Bitmap;
template <class C1, class C2, class C3, class C4, class C5> struct Pixel;
template <class C1, class C2, class C3, class C4, class C5> struct PlanarPixelSpan;
struct IdentityTransform;
struct ScaleTransform;
template <class First, class Second> struct ChainedTransform;
}  // namespace Raster
