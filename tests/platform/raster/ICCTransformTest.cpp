// Tests of the colour manager's pixel types, intents, transforms, default profiles and profile files.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/testing/TraceCapture.h"
#include "platform/raster/FormatCode.h"
#include "platform/raster/ICCManager.h"
#include "platform/raster/testing/ICCManagerTesting.h"
#include "tests/platform/raster/SyntheticProfiles.h"
#include "tests/support/TemporaryFolder.h"

namespace Raster {
namespace {

using TestSupport::TemporaryFolder;

// Six getters match lcms2's TYPE_ constants. The LabA layout is checked field by field instead:
// Lab colour space, three channels, one extra channel and two bytes per sample.
TEST(ICCTransformTest, PixelTypesAreTheEngineLayoutsOfTheSevenFormats)
{
    const ICCManager& manager = *ICCManager::GetInstance();
    EXPECT_EQ(manager._TYPE_RGBA_8(), std::uint32_t(TYPE_RGBA_8));
    EXPECT_EQ(manager._TYPE_RGBA_16(), std::uint32_t(TYPE_RGBA_16));
    EXPECT_EQ(manager._TYPE_RGBA_FLT(), std::uint32_t(TYPE_RGBA_FLT));
    EXPECT_EQ(manager._TYPE_GRAYA_8(), std::uint32_t(TYPE_GRAYA_8));
    EXPECT_EQ(manager._TYPE_GRAYA_16(), std::uint32_t(TYPE_GRAYA_16));
    EXPECT_EQ(manager._TYPE_CMYKA_8(), std::uint32_t(TYPE_CMYKA_8));
    const std::uint32_t labA = manager._TYPE_LabA_16();
    EXPECT_EQ(T_COLORSPACE(labA), std::uint32_t(PT_Lab));
    EXPECT_EQ(T_CHANNELS(labA), 3u);
    EXPECT_EQ(T_EXTRA(labA), 1u);
    EXPECT_EQ(T_BYTES(labA), 2u);
}

TEST(ICCTransformTest, IntentsMapToTheEngineAndUnknownOnesAreRefused)
{
    ICCManager& manager = *ICCManager::GetInstance();
    EXPECT_EQ(manager.ICCIntentFromIntent(kIntentPerceptual), std::uint32_t(INTENT_PERCEPTUAL));
    EXPECT_EQ(manager.ICCIntentFromIntent(kIntentRelativeColorimetric), std::uint32_t(INTENT_RELATIVE_COLORIMETRIC));
    EXPECT_EQ(manager.ICCIntentFromIntent(kIntentSaturation), std::uint32_t(INTENT_SATURATION));
    EXPECT_EQ(manager.ICCIntentFromIntent(kIntentAbsoluteColorimetric), std::uint32_t(INTENT_ABSOLUTE_COLORIMETRIC));

    auto wide = testing::MakeWideRGBProfile();
    auto srgb = manager.GetDefaultProfileForFormat(kFormatRGBA8);
    // The values -1, 4 and 77 are used as unknown intents. Whatever ICCIntentFromIntent returns
    // for them, CreateTransform must give null.
    for (Intent unknown : {-1, 4, 77}) {
        // The capture is made inside the loop, so each check sees only the trace of its own call.
        Kernel::testing::TraceCapture trace;
        EXPECT_EQ(manager.CreateTransform(wide->GetHandle(), manager._TYPE_RGBA_8(), srgb->GetHandle(),
                                          manager._TYPE_RGBA_8(), manager.ICCIntentFromIntent(unknown), 0),
                  nullptr)
            << unknown;
        // The engine's error text must reach the trace with the "Colour engine: " prefix.
        EXPECT_NE(trace.Text().find("Colour engine: "), std::string::npos) << "the engine's reason is traced";
    }
}

TEST(ICCTransformTest, TransformsConvertColourAndLeaveTheAlphaByte)
{
    ICCManager& manager = *ICCManager::GetInstance();
    auto wide = testing::MakeWideRGBProfile();
    auto srgb = manager.GetDefaultProfileForFormat(kFormatRGBA8);
    // The counter is shared by the whole process, so the test compares against this snapshot
    // rather than an absolute count.
    const std::uint64_t calls = testing::CreateTransformCalls();
    void* transform = manager.CreateTransform(wide->GetHandle(), manager._TYPE_RGBA_16(), srgb->GetHandle(),
                                              manager._TYPE_RGBA_8(), INTENT_PERCEPTUAL,
                                              ICCManager::kBlackPointCompensation);
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(testing::CreateTransformCalls(), calls + 1);
    // kBlackPointCompensation must reach the engine as 0x2000, lcms2's black point compensation
    // flag.
    EXPECT_EQ(testing::LastCreateTransformCall().flags, 0x2000u);
    EXPECT_EQ(testing::LastCreateTransformCall().sourceProfile, wide->GetHandle());

    // Pure wide-gamut green lies outside sRGB: its red goes to 0, blue stays
    // low; white stays white. The alpha bytes keep what was put there.
    const std::uint16_t source[8] = {0, 65535, 0, 65535, 65535, 65535, 65535, 0};
    // The source is 16-bit RGBA and the destination is 8-bit RGBA. The source alphas 65535 and 0
    // must not overwrite the destination alphas 200 and 17.
    std::uint8_t destination[8] = {9, 9, 9, 200, 9, 9, 9, 17};
    // The count is in pixels: two pixels, 16 source bytes and 8 destination bytes.
    manager.DoTransform(transform, source, destination, 2);
    EXPECT_EQ(destination[0], 0);
    EXPECT_EQ(destination[1], 255);
    EXPECT_LT(destination[2], 80);
    EXPECT_EQ(destination[3], 200);
    EXPECT_EQ(destination[4], 255);
    EXPECT_EQ(destination[5], 255);
    EXPECT_EQ(destination[6], 255);
    EXPECT_EQ(destination[7], 17);

    // Nothing happens for a null transform or a count below 1.
    std::uint8_t untouched[4] = {1, 2, 3, 4};
    manager.DoTransform(nullptr, source, untouched, 1);
    manager.DoTransform(transform, source, untouched, 0);
    // A negative count must be ignored just like zero.
    manager.DoTransform(transform, source, untouched, -3);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[3], 4);
    // The caller owns the returned transform and frees it through lcms2, because the void pointer
    // is a cmsHTRANSFORM.
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform));

    // A profile without an engine handle gives no transform.
    auto empty = Kernel::MakeCounted<ICCProfile>(nullptr, Kernel::String("empty"));
    // An ICCProfile made with a null handle must yield a null transform.
    EXPECT_EQ(manager.CreateTransform(empty->GetHandle(), manager._TYPE_RGBA_8(), srgb->GetHandle(),
                                      manager._TYPE_RGBA_8(), INTENT_PERCEPTUAL, 0),
              nullptr);
    // The null-handle attempt still counts as a call, which brings the total to two.
    EXPECT_EQ(testing::CreateTransformCalls(), calls + 2);
}

TEST(ICCTransformTest, DefaultProfilesAreOneObjectPerColourSpace)
{
    ICCManager& manager = *ICCManager::GetInstance();
    // RGB formats of every depth share one sRGB object, grey formats share one grey object, and
    // Lab has its own object. Each is checked by name and by lcms2 colour space.
    auto rgb = manager.GetDefaultProfileForFormat(kFormatRGBA8);
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->GetName(), "sRGB IEC61966-2.1");
    EXPECT_EQ(manager.GetDefaultProfileForFormat(kFormatRGBA16), rgb);
    EXPECT_EQ(manager.GetDefaultProfileForFormat(kFormatRGBAF), rgb);
    EXPECT_EQ(manager.GetDefaultProfileForFormat(kFormatRGBA8), rgb);
    auto grey = manager.GetDefaultProfileForFormat(kFormatGrey8);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->GetName(), "Generic Grey");
    EXPECT_EQ(manager.GetDefaultProfileForFormat(kFormatGrey16), grey);
    EXPECT_EQ(cmsGetColorSpace(static_cast<cmsHPROFILE>(grey->GetHandle())), cmsSigGrayData);
    auto lab = manager.GetDefaultProfileForFormat(kFormatLab16);
    ASSERT_TRUE(lab);
    EXPECT_EQ(lab->GetName(), "Lab D50");
    EXPECT_EQ(cmsGetColorSpace(static_cast<cmsHPROFILE>(lab->GetHandle())), cmsSigLabData);
    for (std::uint32_t code : {6u, 7u, 8u, 10u, 11u, 0xFFFFFFFFu})
        EXPECT_FALSE(manager.GetDefaultProfileForFormat(code)) << code;
}

// The CMYK default is looked for in the bundle's resources folder, the
// executable's folder's sibling "Resources". In a test program that folder is
// made here; a process where a test already set the CMYK default skips.
TEST(ICCTransformTest, DefaultCMYKProfileIsLoadedFromTheResourcesFolder)
{
    namespace fs = std::filesystem;
    // The folder is the parent of the executable's directory joined with "Resources".
    const fs::path resources = fs::path(Kernel::FileSystem::GetExecutableDirectory().str()).parent_path() / "Resources";
    const fs::path file = resources / "USWebCoatedSWOP.icc";
    // The test skips rather than overwrite or later delete a profile file it did not create.
    if (fs::exists(file)) GTEST_SKIP() << "a resources folder with the profile is already there";
    // The test records whether it made the folder, so that it removes only what it created.
    const bool madeFolder = !fs::exists(resources);
    fs::create_directories(resources);
    ASSERT_TRUE(testing::SaveCMYKProfile(file.string()));
    // The file is deleted right after this first request, so the profile it returns must already
    // hold everything the checks below read.
    auto cmyk = ICCManager::GetInstance()->GetDefaultProfileForFormat(kFormatCMYK8);
    fs::remove(file);
    if (madeFolder) fs::remove(resources);
    ASSERT_TRUE(cmyk);
    EXPECT_EQ(cmyk->GetName(), "USWebCoatedSWOP");
    EXPECT_EQ(cmsGetColorSpace(static_cast<cmsHPROFILE>(cmyk->GetHandle())), cmsSigCmykData);
    // A second request after the file is gone still returns the same object, so the default is
    // cached.
    EXPECT_EQ(ICCManager::GetInstance()->GetDefaultProfileForFormat(kFormatCMYK8), cmyk) << "one object";
}

TEST(ICCTransformTest, ProfilesFromDiskAreNamedByFileAndMayBecomeTheDefault)
{
    TemporaryFolder folder;
    ICCManager& manager = *ICCManager::GetInstance();
    // The name has two dots, which shows that only the final ".icc" is stripped.
    const std::string path = folder.File("Press Proof.v2.icc");
    ASSERT_TRUE(testing::SaveCMYKProfile(path));

    const auto before = manager.GetDefaultProfileForFormat(kFormatCMYK8);
    // Passing false loads the profile without making it the CMYK default.
    auto loaded = manager.AddProfileFromDisk(Kernel::String(path), false);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetName(), "Press Proof.v2");
    EXPECT_EQ(manager.GetDefaultProfileForFormat(kFormatCMYK8), before) << "not made the default";

    auto chosen = manager.AddProfileFromDisk(Kernel::String(path), true);
    ASSERT_TRUE(chosen);
    // Loading the same path twice gives two distinct objects.
    EXPECT_NE(chosen, loaded) << "each load is a profile of its own";
    EXPECT_EQ(manager.GetDefaultProfileForFormat(kFormatCMYK8), chosen);
    // Only the loaded profile's colour space changes its default.
    EXPECT_EQ(manager.GetDefaultProfileForFormat(kFormatRGBA8)->GetName(), "sRGB IEC61966-2.1")
        << "other colour spaces keep their defaults";

    // A CMYK to sRGB transform of the loaded profile gives the rule's colours.
    void* transform = manager.CreateTransform(chosen->GetHandle(), manager._TYPE_CMYKA_8(),
                                              manager.GetDefaultProfileForFormat(kFormatRGBA8)->GetHandle(),
                                              manager._TYPE_RGBA_8(), INTENT_RELATIVE_COLORIMETRIC, 0);
    ASSERT_NE(transform, nullptr);
    // CMYKA_8 uses five bytes per pixel. The three pixels are no ink (white), full K (black) and
    // full C (cyan, so 0, 255, 255), with alphas 7, 8 and 9.
    const std::uint8_t cmyk[15] = {0, 0, 0, 0, 7, 0, 0, 0, 255, 8, 255, 0, 0, 0, 9};
    // The destination alphas are preloaded with the source alphas, so the check holds whether
    // alpha is copied or left alone.
    std::uint8_t rgba[12] = {0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9};
    manager.DoTransform(transform, cmyk, rgba, 3);
    const int expected[12] = {255, 255, 255, 7, 0, 0, 0, 8, 0, 255, 255, 9};
    // A tolerance of 2 allows for rounding through the engine.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(rgba[i], expected[i], 2) << i;
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform));

    // Missing files, folders and files that are no profile give null and change nothing.
    const std::string garbage = folder.File("garbage.icc");
    // This text file has no valid profile header.
    std::ofstream(garbage) << "not a colour profile at all, just some text that is long enough";
    // This creates a zero-byte file.
    std::ofstream(folder.File("empty.icc")).flush();
    // The bad inputs are a missing file, a folder, text, an empty file and an empty path. Every
    // one must return null.
    for (const std::string& bad : {folder.File("missing.icc"), folder.Path().string(), garbage, folder.File("empty.icc"),
                                   std::string()}) {
        Kernel::testing::TraceCapture trace;
        EXPECT_FALSE(manager.AddProfileFromDisk(Kernel::String(bad), true)) << bad;
    }
    // Each bad load passed true, yet the default is unchanged.
    EXPECT_EQ(manager.GetDefaultProfileForFormat(kFormatCMYK8), chosen);
}

// The profile the build copies into the bundle: white and black come out as
// white and black. Skipped where the system profile is not installed.
TEST(ICCTransformTest, TheSystemCMYKProfileConvertsToSRGB)
{
    const char* path = "/usr/share/color/icc/ghostscript/default_cmyk.icc";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    ICCManager& manager = *ICCManager::GetInstance();
    // The profile's name is the file name without its folder and ".icc".
    auto cmyk = manager.AddProfileFromDisk(Kernel::String(path), false);
    ASSERT_TRUE(cmyk);
    EXPECT_EQ(cmyk->GetName(), "default_cmyk");
    void* transform = manager.CreateTransform(cmyk->GetHandle(), manager._TYPE_CMYKA_8(),
                                              manager.GetDefaultProfileForFormat(kFormatRGBA8)->GetHandle(),
                                              manager._TYPE_RGBA_8(), INTENT_RELATIVE_COLORIMETRIC,
                                              ICCManager::kBlackPointCompensation);
    ASSERT_NE(transform, nullptr);
    // The first pixel has no ink and alpha 0. The second has full C, M, Y and K and alpha 255.
    const std::uint8_t source[10] = {0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    std::uint8_t rgba[8] = {0, 0, 0, 255, 0, 0, 0, 255};
    manager.DoTransform(transform, source, rgba, 2);
    for (int c = 0; c < 3; ++c) {
        // With black point compensation, no ink must reach at least 250 in every channel, and full
        // ink must fall to at most 5.
        EXPECT_GE(rgba[c], 250);
        EXPECT_LE(rgba[4 + c], 5);
    }
    cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform));
}

TEST(ICCTransformTest, HardwareTransformsAreCachedPerTransform)
{
    int a = 0, b = 0;  // stand-ins for two transforms: only their addresses are keys
    const std::uint64_t requests = testing::HardwareTransformRequests();
    // The cache is keyed by the transform pointer alone and never dereferences it.
    auto first = Convert::GetCachedHardwareTransform(&a);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetTransform(), &a);
    // Where no device is present, the entry exists but holds no buffer.
    EXPECT_EQ(first->GetBuffer(), nullptr) << "no device, no buffer";
    // Asking again for the same key returns the same cached object, while a different key gets its
    // own object.
    EXPECT_EQ(Convert::GetCachedHardwareTransform(&a), first);
    EXPECT_NE(Convert::GetCachedHardwareTransform(&b), first);
    // A null transform gives no entry.
    EXPECT_FALSE(Convert::GetCachedHardwareTransform(nullptr));
    // Every lookup counts as a request, so four calls, including the null one, make four.
    EXPECT_EQ(testing::HardwareTransformRequests(), requests + 4);
}

}  // namespace
}  // namespace Raster
