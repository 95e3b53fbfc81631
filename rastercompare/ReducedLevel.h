// Choosing the mipmap level that a reduced-level read uses, and its scale.
#pragma once

#include <type_traits>
#include <utility>

#include "platform/kernel/Counted.h"
#include "platform/raster/BitmapBase.h"
#include "platform/raster/Transforms.h"

// The level a reader of `source` uses instead of full resolution. Readers
// sample it by nearest pixel: destination (x, y) reads level pixel
// (ScaledCoordinate(x, scale), ScaledCoordinate(y, scale)), that is
// floor((x + 0.5) * scale) (ScaledCoordinate is in ConstPixelAccessor.h).
template <class B>
struct ReducedLevelChoice {
    int level = 0;
    double scale = 1.0;  // 1 / 2^level on both axes
    B* bitmap = nullptr;                        // the level, alive while `handle` is
    Kernel::Counted<Raster::BitmapBase> handle;  // held as the base: see ChooseReducedLevel

    explicit operator bool() const { return bitmap != nullptr; }
    Raster::ScaledTransform Transform() const { return {{}, {scale, scale}}; }
};

// The rules that the tiled engine and the PNG writer share:
// 1. the source's reduced-level flag clear: none;
// 2. `*reducedLevelFound` (when given) is set to true as soon as the flag is
//    found set, whether or not a level is then used;
// 3. the first level above 0, in ascending order, whose valid flag is set;
//    none when there is no such level;
// 4. in mipmap modes 2 and 4, UpdateMipmaps(level, cancel) on the source first;
// 5. none when the level has no bitmap; otherwise that bitmap and 1 / 2^level.
// Runs on the thread that owns the source's level table.
ReducedLevelChoice<Raster::BitmapBase> ChooseReducedLevel(const Raster::BitmapBase& source, bool* cancel,
                                                          bool* reducedLevelFound);

// The same, with the level's bitmap as the source's own type.
template <class B>
ReducedLevelChoice<B> ChooseReducedLevel(const B& source, bool* cancel, bool* reducedLevelFound)
    requires(!std::is_same_v<B, Raster::BitmapBase>)
{
    auto chosen = ChooseReducedLevel(static_cast<const Raster::BitmapBase&>(source), cancel, reducedLevelFound);
    ReducedLevelChoice<B> typed;
    if (!chosen || chosen.bitmap->GetFormat() != source.GetFormat()) return typed;
    typed.level = chosen.level;
    typed.scale = chosen.scale;
    // The handle stays a base handle: releasing a handle of the final typed
    // bitmap trips a false -Wfree-nonheap-object in GCC.
    typed.handle = std::move(chosen.handle);
    typed.bitmap = static_cast<B*>(typed.handle.Get());
    return typed;
}
