// Tests of colour-managed PNG writing: converted rows of every format, alpha, fallbacks, regions, cancel, levels.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/testing/TraceCapture.h"
#include "platform/raster/AnyBitmap.h"
#include "platform/raster/Formats.h"
#include "platform/raster/ICCManager.h"
#include "platform/raster/testing/BitmapFormats.h"
#include "platform/raster/testing/ICCManagerTesting.h"
#include "rastercompare/PNGRowsConverted.h"
#include "rastercompare/PNGWrite.h"
#include "rastercompare/TransformCache.h"
#include "tests/platform/raster/SyntheticProfiles.h"
#include "tests/rastercompare/PNGTestSupport.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace Raster;
using TestPng::DecodedPNG;
using TestPng::DecodePNG;
using TestSupport::TemporaryFolder;
using Profile = Kernel::Counted<ICCProfile>;
using PNGTestSupport::Any;
using PNGTestSupport::DecodedPixel;
using PNGTestSupport::RGBA;
using PNGTestSupport::WithAlpha;
using PNGTestSupport::WrongPixels;

using Raster::testing::Manager;
using Raster::testing::SRGB;

// The engine type of a format's pixels, written independently of the code under test.
template <class B>
cmsUInt32Number EngineType()
{
    // Maps each format to the lcms pixel layout, with alpha as the extra channel. Lab16 is built
    // from the layout macros: Lab colour space, one extra channel, three channels and two bytes
    // per sample.
    if constexpr (std::is_same_v<B, BitmapRGBA8>) return TYPE_RGBA_8;
    if constexpr (std::is_same_v<B, BitmapRGBA16>) return TYPE_RGBA_16;
    if constexpr (std::is_same_v<B, BitmapRGBAF>) return TYPE_RGBA_FLT;
    if constexpr (std::is_same_v<B, BitmapGrey8>) return TYPE_GRAYA_8;
    if constexpr (std::is_same_v<B, BitmapGrey16>) return TYPE_GRAYA_16;
    if constexpr (std::is_same_v<B, BitmapCMYK8>) return TYPE_CMYKA_8;
    if constexpr (std::is_same_v<B, BitmapLab16>)
        return COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(2);
}

// The 8-bit alpha the rows preset, from the stated rules: 16-bit values
// rounded from v * 255 / 65535; floats trunc(a * 255 + 0.5) limited to
// 0..255, NaN and values beyond the 32-bit range 0.
template <class Sample>
int ExpectedAlpha(Sample a)
{
    // Float traces: 0.5 → 128.0 → 128; 1.5 → 383 → clamped to 255; -0.25 → -63.25 → truncated to
    // -63 → 0; NaN and infinity → 0.
    if constexpr (std::is_floating_point_v<Sample>) {
        const float scaled = a * 255.0f + 0.5f;
        if (std::isnan(scaled) || std::fabs(scaled) >= 2147483648.0f) return 0;
        return std::clamp(int(std::trunc(scaled)), 0, 255);
    } else if constexpr (sizeof(Sample) == 2) {
        // 32768 → 127.5019 + 0.5 → 128; 128 → 0.998 → 0; 129 → 1.002 → 1; 385 → 1.998 → 1; 386 →
        // 2.002 → 2.
        return int(std::floor(double(a) * 255.0 / 65535.0 + 0.5));
    } else {
        // 8-bit alpha passes through unchanged.
        return a;
    }
}

// One pixel through an engine transform of its own, made from the same
// profiles with lcms directly, with the destination's alpha preset.
template <class B>
class DirectTransform {
public:
    // Builds a transform from the format's layout to 8-bit RGBA, with the manager's intent mapping
    // and optional black point compensation. If creation fails, m_transform is null, which
    // operator bool reports.
    DirectTransform(const Profile& source, const Profile& destination, Intent intent, bool compensation)
        : m_transform(cmsCreateTransform(source->GetHandle(), EngineType<B>(), destination->GetHandle(), TYPE_RGBA_8,
                                         Manager().ICCIntentFromIntent(intent),
                                         compensation ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0))
    {
    }
    ~DirectTransform()
    {
        if (m_transform) cmsDeleteTransform(m_transform);
    }
    explicit operator bool() const { return m_transform != nullptr; }

    RGBA operator()(const typename B::Pixel& p) const
    {
        // The output alpha is preset from the source's last channel. Without the copy-alpha flag,
        // lcms leaves extra output channels untouched, so the preset value survives the transform.
        std::uint8_t out[4] = {0, 0, 0, std::uint8_t(ExpectedAlpha(p[B::kChannels - 1]))};
        cmsDoTransform(m_transform, p.channel, out, 1);
        return {out[0], out[1], out[2], out[3]};
    }

private:
    cmsHTRANSFORM m_transform;
};

template <class B>
typename B::Pixel RandomNearRangePixel(std::mt19937& random)
{
    typename B::Pixel p;
    for (int c = 0; c < B::kChannels; ++c) {
        // random() % 14001 gives 0..14000, so floats fall between -0.2 and 1.2 in steps of 0.0001.
        // Integer samples take the low bits of random(), covering their whole range.
        if constexpr (std::is_floating_point_v<typename B::Sample>)
            p[c] = float(random() % 14001) / 10000.0f - 0.2f;  // a little outside 0..1 too
        else
            p[c] = typename B::Sample(random());
    }
    return p;
}

template <class B>
Kernel::Counted<B> RandomNearRangeBitmap(int width, int height, unsigned seed)
{
    // A fixed seed makes each bitmap the same on every run.
    return PNGTestSupport::FilledBitmap<B>(width, height, seed, RandomNearRangePixel<B>);
}

DecodedPNG Write(const TemporaryFolder& folder, const Kernel::Counted<BitmapBase>& bitmap, PNGWriteParams* params,
                 bool alpha = true, bool converted = true)
{
    // One file name per mode, so a later write in the same mode overwrites the earlier one.
    const std::string path = folder.File(converted ? "managed.png" : "plain.png");
    {
        PNGRGBA8 png(path, bitmap->GetWidth(), bitmap->GetHeight(), WithAlpha(alpha));
        if (converted)
            WriteBitmapToPNG(png, *Any(bitmap), params);
        else
            WriteBitmapToPNGUnconverted(png, *Any(bitmap), params);
    }
    // The inner block has ended the PNGRGBA8's lifetime before the file is decoded.
    return DecodePNG(path);
}

template <class B>
class ColourManagedFormatTest : public ::testing::Test {};
// Each typed test runs once for every format in HandledBitmapTypes.
TYPED_TEST_SUITE(ColourManagedFormatTest, Raster::testing::HandledBitmapTypes);

// Every converted pixel equals lcms run directly on it, in spans and single
// pixels (a region from column 5 to 100 has both), with and without alpha,
// with each intent and compensation.
TYPED_TEST(ColourManagedFormatTest, RowsEqualTheEngineOnTheSamePixels)
{
    using B = TypeParam;
    TemporaryFolder folder;
    auto bitmap = RandomNearRangeBitmap<B>(130, 5, 7);
    Profile source = Raster::testing::MakeSourceProfileFor<B>(), destination = SRGB();
    // The region starts at column 5, off a 32-pixel boundary, so it has single head pixels as well
    // as spans.
    Kernel::RectT<int> region{5, 1, 100, 5};
    struct Case {
        Intent intent;
        bool compensation, alpha, region;
    };
    // The three cases use three different intents. Compensation is on and alpha is off only in the
    // second case. The third covers the whole bitmap.
    const Case cases[] = {{kIntentPerceptual, false, true, true},
                          {kIntentRelativeColorimetric, true, false, true},
                          {kIntentAbsoluteColorimetric, false, true, false}};
    for (const Case& c : cases) {
        DirectTransform<B> direct(source, destination, c.intent, c.compensation);
        ASSERT_TRUE(direct);
        PNGWriteParams params;
        params.region = c.region ? &region : nullptr;
        params.sourceProfile = source;
        params.destinationProfile = destination;
        params.intent = c.intent;
        params.blackPointCompensation = c.compensation;
        const std::uint64_t hardware = Raster::testing::HardwareTransformRequests();
        const DecodedPNG png = Write(folder, bitmap, &params, c.alpha);
        ASSERT_TRUE(png.ok) << png.error;
        // Each converted write makes exactly one hardware transform request and sets ran to 1.
        EXPECT_EQ(Raster::testing::HardwareTransformRequests(), hardware + 1);
        EXPECT_EQ(params.ran, 1);
        // With no region, the whole 130 x 5 bitmap is checked.
        const Kernel::RectT<int> rect = c.region ? region : Kernel::RectT<int>{0, 0, 130, 5};
        EXPECT_EQ(WrongPixels(png, rect, c.alpha, [&](int x, int y) { return direct(bitmap->GetPixel(x, y)); }), 0)
            << "intent " << c.intent;
    }
}

// One profile object on both sides: the rows are the unconverted ones; the
// RGBA 8-bit member never asks the cache, the others cache the key.
TYPED_TEST(ColourManagedFormatTest, OneProfileOnBothSidesWritesUnconvertedRows)
{
    using B = TypeParam;
    TemporaryFolder folder;
    auto bitmap = RandomNearRangeBitmap<B>(70, 3, 11);
    Profile profile = Raster::testing::MakeSourceProfileFor<B>();
    PNGWriteParams params;
    // The same Counted object is used on both sides.
    params.sourceProfile = params.destinationProfile = profile;
    const std::uint64_t calls = Raster::testing::CreateTransformCalls();
    const std::uint64_t hardware = Raster::testing::HardwareTransformRequests();
    const DecodedPNG managed = Write(folder, bitmap, &params);
    const DecodedPNG plain = Write(folder, bitmap, nullptr, true, false);
    ASSERT_TRUE(managed.ok && plain.ok);
    EXPECT_EQ(managed.samples, plain.samples);
    // RGBA8 never consults the cache, so no transform is created. Every other format creates one.
    // Neither path makes a hardware request.
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + (std::is_same_v<B, BitmapRGBA8> ? 0 : 1));
    EXPECT_EQ(Raster::testing::HardwareTransformRequests(), hardware);
}

// The alpha preset of every format, in single pixels and spans alike.
TYPED_TEST(ColourManagedFormatTest, AlphaIsTheSourceAlphaIn8Bits)
{
    using B = TypeParam;
    using Sample = typename B::Sample;
    // The integer lists sit on rounding edges; 128/129 and 385/386 straddle a .5 after scaling.
    // The float list covers out-of-range values, NaN and infinity.
    std::vector<Sample> alphas;
    if constexpr (std::is_floating_point_v<Sample>)
        alphas = {1.5f, -0.25f, 0.5f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  0.0f, 1.0f, 0.002f};
    else if constexpr (sizeof(Sample) == 2)
        alphas = {65535, 32768, 0, 128, 129, 385, 386, 257};
    else
        alphas = {255, 128, 0, 1, 17, 254};
    TemporaryFolder folder;
    // 64 columns: the first 32 as one span, then 32 single pixels (region from 32 + 1).
    auto bitmap = B::Create(64, 2);
    for (int x = 0; x < 64; ++x) {
        typename B::Pixel p{};
        // Alphas repeat along the row by column index, and both rows get identical pixels.
        p[B::kChannels - 1] = alphas[std::size_t(x) % alphas.size()];
        bitmap->SetPixel(x, 0, p);
        bitmap->SetPixel(x, 1, p);
    }
    Kernel::RectT<int> region{0, 0, 64, 2};
    PNGWriteParams params;
    params.region = &region;
    params.sourceProfile = Raster::testing::MakeSourceProfileFor<B>();
    params.destinationProfile = SRGB();
    const DecodedPNG spans = Write(folder, bitmap, &params);
    ASSERT_TRUE(spans.ok);
    region = {1, 0, 64, 2};  // columns 1 to 31 one at a time, 32 to 63 one span
    const DecodedPNG singles = Write(folder, bitmap, &params);
    ASSERT_TRUE(singles.ok);
    // Starts at 1 because column 0 lies outside the second write's region.
    for (int x = 1; x < 64; ++x) {
        const Sample a = alphas[std::size_t(x) % alphas.size()];
        EXPECT_EQ(DecodedPixel(spans, x, 1)[3], ExpectedAlpha(a)) << x;
        EXPECT_EQ(DecodedPixel(singles, x, 1)[3], ExpectedAlpha(a)) << x;
        EXPECT_EQ(DecodedPixel(singles, x, 1), DecodedPixel(spans, x, 1)) << x;
    }
    // The stated examples, at the start of the first span.
    std::vector<int> stated;
    // Columns 0 onward hold the first alphas in the list, so these are ExpectedAlpha of those
    // values. The 8-bit list passes 255, 128 and 0 through unchanged.
    if constexpr (std::is_floating_point_v<Sample>)
        stated = {255, 0, 128, 0, 0};  // 1.5, -0.25, 0.5, NaN, infinity
    else if constexpr (sizeof(Sample) == 2)
        stated = {255, 128, 0};  // 65535, 32768, 0
    else
        stated = {255, 128, 0};
    for (std::size_t i = 0; i < stated.size(); ++i) EXPECT_EQ(DecodedPixel(spans, int(i), 0)[3], stated[i]) << i;
}

// A scaled member given scale 1 writes the identity member's rows.
TYPED_TEST(ColourManagedFormatTest, ScaleOneEqualsIdentity)
{
    using B = TypeParam;
    TemporaryFolder folder;
    auto bitmap = RandomNearRangeBitmap<B>(80, 4, 3);
    PNGWriteState state;
    // Takes the cached transform for perceptual intent with flag word 0.
    state.transform =
        GetCachedTransform<B>(Manager(), Raster::testing::MakeSourceProfileFor<B>(), SRGB(), kIntentPerceptual, 0);
    ASSERT_NE(state.transform, nullptr);
    std::vector<std::uint8_t> rows[2];
    for (int scaled = 0; scaled < 2; ++scaled) {
        const std::string path = folder.File("rows.png");
        {
            PNGRGBA8 png(path, 80, 4, WithAlpha(true));
            // Only the transform object differs between the two runs. A ScaledTransform with scale
            // (1, 1) must give the identity run's bytes.
            if (scaled)
                WriteRowsConverted(*bitmap, png, state, 3, 0, 80, 4, 1, ScaledTransform{{}, {1.0, 1.0}});
            else
                WriteRowsConverted(*bitmap, png, state, 3, 0, 80, 4, 1, IdentityTransform{});
        }
        rows[scaled] = DecodePNG(path).samples;
    }
    // Guards against both decodes being empty, which would make them trivially equal.
    EXPECT_FALSE(rows[0].empty());
    EXPECT_EQ(rows[0], rows[1]);
}

// The synthetic CMYK profile's known colours come out of a managed write,
// where the unconverted rule would give other bytes for the grey.
TEST(ColourManagedPNGTest, CMYKGoesThroughTheProfile)
{
    TemporaryFolder folder;
    auto bitmap = BitmapCMYK8::Create(4, 1);
    bitmap->SetPixel(0, 0, {{0, 0, 0, 0, 255}});
    bitmap->SetPixel(1, 0, {{10, 20, 30, 255, 128}});
    bitmap->SetPixel(2, 0, {{255, 0, 0, 0, 7}});
    bitmap->SetPixel(3, 0, {{0, 0, 0, 128, 255}});
    PNGWriteParams params;
    params.sourceProfile = Raster::testing::MakeCMYKProfile();
    params.destinationProfile = SRGB();
    params.intent = kIntentRelativeColorimetric;
    const DecodedPNG png = Write(folder, bitmap, &params);
    ASSERT_TRUE(png.ok);
    // Alphas pass through as 255, 128, 7 and 255. The grey at K = 128 is expected near 127, within
    // the tolerance of 2.
    const RGBA expected[4] = {{255, 255, 255, 255}, {0, 0, 0, 128}, {0, 255, 255, 7}, {127, 127, 127, 255}};
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(DecodedPixel(png, x, 0)[std::size_t(c)], expected[x][c], 2) << x << c;
}

// A failed creation is traced once; each write still writes the unconverted rows.
TEST(ColourManagedPNGTest, AFailedTransformFallsBackToUnconvertedRowsAndTracesOnce)
{
    TemporaryFolder folder;
    auto bitmap = RandomNearRangeBitmap<BitmapRGBA16>(40, 3, 5);
    PNGWriteParams params;
    // A CMYK profile cannot read RGBA16 pixels, so transform creation fails.
    params.sourceProfile = Raster::testing::MakeCMYKProfile("Wrong Space");  // cannot read RGBA pixels
    params.destinationProfile = SRGB();
    const std::string line = "Colour engine failed to create transform between Wrong Space and sRGB IEC61966-2.1\r\n";
    // The unconverted baseline is written before the trace capture starts.
    const DecodedPNG plain = Write(folder, bitmap, nullptr, true, false);
    Kernel::testing::TraceCapture trace;
    for (int write = 0; write < 2; ++write) {
        const std::uint64_t hardware = Raster::testing::HardwareTransformRequests();
        const DecodedPNG managed = Write(folder, bitmap, &params);
        ASSERT_TRUE(managed.ok);
        EXPECT_EQ(managed.samples, plain.samples) << write;
        // After a failed creation, no hardware transform is requested.
        EXPECT_EQ(Raster::testing::HardwareTransformRequests(), hardware);
    }
    const std::string text = trace.Text();
    // find equal to rfind means the line occurs at most once; together with the next check,
    // exactly once across two writes. The failure is therefore remembered, not retried.
    EXPECT_EQ(text.find(line), text.rfind(line));
    EXPECT_NE(text.find(line), std::string::npos);
}

// Missing profiles write the unconverted rows without asking the engine.
TEST(ColourManagedPNGTest, AMissingProfileWritesUnconvertedRows)
{
    TemporaryFolder folder;
    auto bitmap = RandomNearRangeBitmap<BitmapCMYK8>(40, 2, 9);
    // Alpha is off for the baseline and both managed writes.
    const DecodedPNG plain = Write(folder, bitmap, nullptr, false, false);
    const std::uint64_t calls = Raster::testing::CreateTransformCalls();
    for (int side = 0; side < 2; ++side) {
        PNGWriteParams params;
        (side ? params.sourceProfile : params.destinationProfile) = Raster::testing::MakeCMYKProfile();
        const DecodedPNG managed = Write(folder, bitmap, &params, false);
        ASSERT_TRUE(managed.ok);
        EXPECT_EQ(managed.samples, plain.samples);
    }
    // Neither half-set write attempts to create a transform.
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls);
}

// A region wholly outside the PNG, or a cancel flag set on entry: no row,
// no ran flag, yet the hardware transform is fetched.
TEST(ColourManagedPNGTest, NothingToWriteStillFetchesTheHardwareTransform)
{
    TemporaryFolder folder;
    auto bitmap = RandomNearRangeBitmap<BitmapRGBA16>(20, 20, 2);
    Kernel::RectT<int> outside{30, 30, 40, 40};
    bool cancel = true;
    for (int variant = 0; variant < 2; ++variant) {
        PNGWriteParams params;
        params.sourceProfile = Raster::testing::MakeWideRGBProfile();
        params.destinationProfile = SRGB();
        // Variant 0 uses a region wholly outside the 20 x 20 PNG. Variant 1 has cancel already set
        // on entry.
        if (variant == 0) params.region = &outside;
        if (variant == 1) params.cancel = &cancel;
        const std::uint64_t hardware = Raster::testing::HardwareTransformRequests();
        PNGRGBA8 png(folder.File("nothing.png"), 20, 20, ExportOptions());
        WriteBitmapToPNG(png, *Any(bitmap), &params);
        // The hardware transform is fetched before the writer finds there is nothing to do.
        EXPECT_EQ(Raster::testing::HardwareTransformRequests(), hardware + 1) << variant;
        EXPECT_EQ(png.GetWriteRowCalls(), 0u) << variant;
        EXPECT_EQ(png.GetRowsHandedOver(), 0u) << variant;
        EXPECT_EQ(params.ran, 0) << variant;
    }
}

// Progress after rows 0, 16 and 32 of 40; a cancel raised during a row ends
// the write after that row.
TEST(ColourManagedPNGTest, ProgressAndCancelBetweenRows)
{
    TemporaryFolder folder;
    auto bitmap = RandomNearRangeBitmap<BitmapCMYK8>(33, 40, 4);
    struct Context {
        std::vector<float> fractions;
        bool cancel = false;
        float cancelAt = 2.0f;
    } context;
    PNGWriteParams params;
    params.sourceProfile = Raster::testing::MakeCMYKProfile();
    params.destinationProfile = SRGB();
    params.cancel = &context.cancel;
    params.progressContext = &context;
    // The lambda captures nothing, so it converts to the plain function pointer that progress
    // takes.
    params.progress = [](void* data, float fraction) {
        auto* c = static_cast<Context*>(data);
        c->fractions.push_back(fraction);
        if (fraction >= c->cancelAt) c->cancel = true;
    };
    {
        PNGRGBA8 png(folder.File("progress.png"), 33, 40, ExportOptions());
        WriteBitmapToPNG(png, *Any(bitmap), &params);
        EXPECT_EQ(png.GetWriteRowCalls(), 39u);
    }
    // Fractions are row / 40, so rows 0, 16 and 32 report 0, 0.4 and 0.8.
    EXPECT_EQ(context.fractions, (std::vector<float>{0.0f, 0.4f, 0.8f}));

    context = Context{};
    // cancelAt 0.4 raises the flag at row 16's report. Row 16 still finishes, and nothing after it
    // is written.
    context.cancelAt = 0.4f;  // raised after row 16 is filled
    {
        PNGRGBA8 png(folder.File("cancelled.png"), 33, 40, ExportOptions());
        WriteBitmapToPNG(png, *Any(bitmap), &params);
        EXPECT_EQ(png.GetWriteRowCalls(), 16u) << "rows 1 to 16 opened, none after the cancel";
    }
    EXPECT_EQ(context.fractions, (std::vector<float>{0.0f, 0.4f}));
    const DecodedPNG png = DecodePNG(folder.File("cancelled.png"));
    ASSERT_TRUE(png.ok) << "a cancelled file is still a valid image";
    // Row 17 was never written, so it decodes as transparent black.
    EXPECT_EQ(DecodedPixel(png, 0, 17), (RGBA{0, 0, 0, 0}));
    EXPECT_NE(DecodedPixel(png, 0, 16)[3], 0) << "row 16 was converted and handed over";
}

// A reduced level is written through the transform, stretched by nearest sampling.
TEST(ColourManagedPNGTest, ReducedLevelsAreConvertedToo)
{
    TemporaryFolder folder;
    auto bitmap = BitmapRGBA16::Create(64, 40);
    // Level 2 of a 64 x 40 bitmap is 16 x 10. Setting valid and the reduced-level flag makes the
    // writer read from it.
    MipmapLevel* two = bitmap->AddMipmapLevel(2);
    two->valid = 1;
    auto level = bitmap->GetMipmap(2);
    for (int y = 0; y < level->GetHeight(); ++y)
        for (int x = 0; x < level->GetWidth(); ++x)
            level->SetPixel(x, y, {{std::uint16_t(4000 * x), std::uint16_t(6000 * y), 30000, 65535}});
    bitmap->SetReducedLevelFlag(true);
    PNGWriteParams params;
    params.sourceProfile = Raster::testing::MakeWideRGBProfile();
    params.destinationProfile = SRGB();
    DirectTransform<BitmapRGBA16> direct(params.sourceProfile, params.destinationProfile, kIntentPerceptual, false);
    const DecodedPNG png = Write(folder, bitmap, &params);
    ASSERT_TRUE(png.ok);
    // Output pixel (x, y) must equal level pixel (x / 4, y / 4), which is nearest sampling from 16
    // x 10 up to 64 x 40.
    EXPECT_EQ(WrongPixels(png, {0, 0, 64, 40}, true,
                          [&](int x, int y) { return direct(level->GetPixel(x / 4, y / 4)); }),
              0);
}

// Writers on several threads share one cached transform and get the rows
// a single writer gets.
TEST(ColourManagedPNGTest, ConcurrentWritersShareOneTransform)
{
    TemporaryFolder folder;
    auto bitmap = RandomNearRangeBitmap<BitmapCMYK8>(300, 40, 12);
    const Profile source = Raster::testing::MakeCMYKProfile(), destination = SRGB();
    auto write = [&](const std::string& name) {
        PNGWriteParams params;
        params.sourceProfile = source;
        params.destinationProfile = destination;
        // Saturation intent with compensation is a key no other test here uses. So the single
        // creation counted below is shared by all four threads.
        params.intent = kIntentSaturation;
        params.blackPointCompensation = 1;
        PNGRGBA8 png(folder.File(name), 300, 40, ExportOptions());
        WriteBitmapToPNG(png, *Any(bitmap), &params);
    };
    const std::uint64_t calls = Raster::testing::CreateTransformCalls();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(write, "thread" + std::to_string(t) + ".png");
    for (auto& thread : threads) thread.join();
    // Four concurrent writers create the transform only once.
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + 1);
    // The single write after the threads reuses the cached transform and is the reference for each
    // thread's file.
    write("single.png");
    const DecodedPNG single = DecodePNG(folder.File("single.png"));
    ASSERT_TRUE(single.ok);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(DecodePNG(folder.File("thread" + std::to_string(t) + ".png")).samples, single.samples) << t;
}

}  // namespace
