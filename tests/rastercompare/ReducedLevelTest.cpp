// The reduced-level choice: which level, its scale, the flag it reports and the updates it asks for.
#include <gtest/gtest.h>

#include "platform/raster/Formats.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/ReducedLevel.h"

namespace {

using Raster::BitmapRGBA8;

// WithLevels builds a 64x40 RGBA8 bitmap, adds each listed mipmap level with its valid bit, and
// turns the reduced-level flag on, so every case differs only in its level table.
Kernel::Counted<BitmapRGBA8> WithLevels(std::initializer_list<std::pair<int, bool>> levels)
{
    auto bitmap = BitmapRGBA8::Create(64, 40);
    for (auto [number, valid] : levels) bitmap->AddMipmapLevel(number)->valid = valid;
    bitmap->SetReducedLevelFlag(true);
    return bitmap;
}

TEST(ReducedLevelTest, TakesTheFirstValidLevelAboveZero)
{
    struct Case {
        std::initializer_list<std::pair<int, bool>> levels;
        int level;
        double scale;
    };
    // Each case lists the expected level and scale, where the scale is 1 / 2^level: {1 invalid, 2,
    // 3} gives 2 and 0.25, and {3 invalid, 5} gives 5 and 1/32; with no valid level, or no levels
    // at all, the level is 0, the scale 1.0 and the result converts to false.
    const Case cases[] = {
        {{{1, false}, {2, true}, {3, true}}, 2, 0.25},
        {{{1, true}, {2, true}}, 1, 0.5},
        {{{3, false}, {5, true}}, 5, 1.0 / 32},
        {{{1, false}, {2, false}}, 0, 1.0},
        {{}, 0, 1.0},
    };
    for (const Case& c : cases) {
        auto bitmap = WithLevels(c.levels);
        bool found = false;
        auto chosen = ChooseReducedLevel(*bitmap, nullptr, &found);
        EXPECT_TRUE(found) << "the flag is reported whether or not a level is used";
        EXPECT_EQ(bool(chosen), c.level != 0);
        EXPECT_EQ(chosen.level, c.level);
        EXPECT_EQ(chosen.scale, c.scale);
        if (chosen) {
            EXPECT_EQ(chosen.bitmap, bitmap->GetMipmap(c.level).Get());
            // A level's width is 64 divided by 2^level, rounded up: level 2 gives (64 + 3) >> 2 =
            // 16 and level 5 gives (64 + 31) >> 5 = 2.
            EXPECT_EQ(chosen.bitmap->GetWidth(), (64 + (1 << c.level) - 1) >> c.level);
            EXPECT_EQ(chosen.Transform().second.scaleX, c.scale);
            EXPECT_EQ(chosen.Transform().second.scaleY, c.scale);
        }
        // WithLevels sets no mode, and with that default no mipmap update may be counted.
        EXPECT_EQ(bitmap->GetCounters().mipmapUpdates, 0u) << "mode 0 asks for no update";
    }
}

TEST(ReducedLevelTest, FlagClearChoosesNothingAndReportsNothing)
{
    // With the flag cleared, nothing is chosen, found stays false and no update is asked for, even
    // in mode 2; a null found pointer is accepted too.
    auto bitmap = WithLevels({{1, true}});
    bitmap->SetReducedLevelFlag(false);
    bitmap->SetMipmapMode(2);
    bool found = false;
    EXPECT_FALSE(ChooseReducedLevel(*bitmap, nullptr, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(bitmap->GetCounters().mipmapUpdates, 0u);
    EXPECT_FALSE(ChooseReducedLevel(*bitmap, nullptr, nullptr));
}

TEST(ReducedLevelTest, ModesTwoAndFourUpdateTheChosenLevelFirst)
{
    // Only modes 2 and 4 count exactly one update, and it is for level 2, the first valid level
    // above zero here; every other mode counts none.
    for (int mode : {0, 1, 2, 3, 4, 5}) {
        auto bitmap = WithLevels({{1, false}, {2, true}, {3, true}});
        bitmap->SetMipmapMode(mode);
        bool cancel = false;
        auto chosen = ChooseReducedLevel(*bitmap, &cancel, nullptr);
        ASSERT_TRUE(chosen);
        const bool updates = mode == 2 || mode == 4;
        EXPECT_EQ(bitmap->GetCounters().mipmapUpdates, updates ? 1u : 0u) << "mode " << mode;
        if (updates) {
            EXPECT_EQ(bitmap->GetCounters().lastMipmapUpdateLevel, 2);
        }
    }
}

TEST(ReducedLevelTest, TheUntypedChoiceAgreesWithTheTypedOne)
{
    // The BitmapBase overload must give the same level and the same level bitmap, seen through a
    // base-class pointer.
    auto bitmap = WithLevels({{2, true}});
    const Raster::BitmapBase& base = *bitmap;
    auto chosen = ChooseReducedLevel(base, nullptr, nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen.level, 2);
    EXPECT_EQ(chosen.bitmap, static_cast<Raster::BitmapBase*>(bitmap->GetMipmap(2).Get()));
}

TEST(ReducedLevelTest, NearestSampleMapping)
{
    // The expected values match floor((x + 0.5) * scale): x = 3 at 0.5 gives floor(1.75) = 1, and
    // x = 9 at 0.25 gives floor(2.375) = 2.
    const int half[] = {0, 0, 1, 1, 2, 2};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(ScaledCoordinate(x, 0.5), half[x]);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(ScaledCoordinate(x, 0.25), x < 4 ? 0 : 1);
    EXPECT_EQ(ScaledCoordinate(5, 0.25), 1);
    EXPECT_EQ(ScaledCoordinate(9, 0.25), 2);
    EXPECT_EQ(ScaledCoordinate(17, 1.0), 17);
}

}  // namespace
