// The reduced-level choice shared by the tiled engine and the PNG writer.
#include "rastercompare/ReducedLevel.h"

#include <cmath>

// Yields an empty choice, with scale 1 and no bitmap, whenever a step below rejects the source, so
// callers can test it with operator bool and fall back to full resolution.
ReducedLevelChoice<Raster::BitmapBase> ChooseReducedLevel(const Raster::BitmapBase& source, bool* cancel,
                                                          bool* reducedLevelFound)
{
    ReducedLevelChoice<Raster::BitmapBase> chosen;
    if (!source.GetReducedLevelFlag()) return chosen;
    // Stays 0 when no level above 0 is valid; the loop takes the first such entry in the order
    // MipmapLevels yields them.
    int level = 0;
    for (const auto& [number, record] : source.MipmapLevels()) {
        if (number > 0 && record.valid) {
            level = number;
            break;
        }
    }
    // Set before the level is checked, so a caller learns the flag was on even when no level ends
    // up used.
    if (reducedLevelFound) *reducedLevelFound = true;
    if (level == 0) return chosen;
    const int mode = source.GetMipmapMode();
    if (mode == 2 || mode == 4) source.UpdateMipmaps(level, cancel);
    chosen.handle = source.GetMipmapBitmap(level);
    if (!chosen.handle) return chosen;
    chosen.bitmap = chosen.handle.Get();
    chosen.level = level;
    // For example, level 2 gives 0.25, so destination pixel 10 reads level pixel floor(10.5 *
    // 0.25) = 2.
    chosen.scale = 1.0 / std::ldexp(1.0, level);
    return chosen;
}
