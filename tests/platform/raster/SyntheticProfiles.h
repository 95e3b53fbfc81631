// Test helper: small colour profiles of known behaviour, made with Little CMS.
#pragma once

#include <lcms2.h>

#include <algorithm>
#include <string>
#include <type_traits>

#include "platform/kernel/Counted.h"
#include "platform/raster/Formats.h"
#include "platform/raster/ICCManager.h"

namespace Raster::testing {

inline ICCManager& Manager() { return *ICCManager::GetInstance(); }
// The engine's default profile of RGBA 8-bit documents.
inline Kernel::Counted<ICCProfile> SRGB() { return Manager().GetDefaultProfileForFormat(kFormatRGBA8); }

// A CMYK output profile whose colours are those of the naive rule
// R = (1 - C)(1 - K), G = (1 - M)(1 - K), B = (1 - Y)(1 - K) read as sRGB,
// as a 9-point-per-axis table to Lab: (0, 0, 0, 0) is white, any K = 255
// black, pure cyan sRGB cyan. Null if the engine cannot build it.
inline cmsHPROFILE MakeCMYKProfileHandle()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
    if (!toLab) return nullptr;

    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* table = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    auto sampler = [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
        const double k = 1.0 - in[3] / 65535.0;
        const double rgb[3] = {(1.0 - in[0] / 65535.0) * k, (1.0 - in[1] / 65535.0) * k, (1.0 - in[2] / 65535.0) * k};
        cmsCIELab value;
        cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &value, 1);
        value.L = std::clamp(value.L, 0.0, 100.0);
        cmsFloat2LabEncoded(out, &value);
        return 1;
    };
    cmsStageSampleCLut16bit(table, sampler, toLab, 0);
    // Identity curves around the table: the shape a v4 file stores.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(description, "en", "US", "Test CMYK");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    cmsMLUfree(description);
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    return profile;
}

// A wide-gamut RGB profile (primaries of a common wide working space, D65,
// gamma 2.2): converting it to sRGB changes every saturated colour.
inline cmsHPROFILE MakeWideRGBProfileHandle()
{
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(gamma);
    return profile;
}

inline Kernel::Counted<ICCProfile> MakeCMYKProfile(const char* name = "Test CMYK")
{
    return Kernel::MakeCounted<ICCProfile>(MakeCMYKProfileHandle(), Kernel::String(name));
}

inline Kernel::Counted<ICCProfile> MakeWideRGBProfile(const char* name = "Test Wide RGB")
{
    return Kernel::MakeCounted<ICCProfile>(MakeWideRGBProfileHandle(), Kernel::String(name));
}

// Writes the synthetic CMYK profile to `path`; false on failure.
inline bool SaveCMYKProfile(const std::string& path)
{
    cmsHPROFILE profile = MakeCMYKProfileHandle();
    if (!profile) return false;
    const bool saved = cmsSaveProfileToFile(profile, path.c_str()) != 0;
    cmsCloseProfile(profile);
    return saved;
}

// A profile that pixels of bitmap type B can be converted from: a grey
// profile of gamma 1.8, the synthetic CMYK profile, a D50 Lab profile, or the
// wide-gamut RGB profile. A new object on every call.
template <class B>
Kernel::Counted<ICCProfile> MakeSourceProfileFor()
{
    if constexpr (std::is_same_v<B, BitmapGrey8> || std::is_same_v<B, BitmapGrey16>) {
        cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
        auto grey = Kernel::MakeCounted<ICCProfile>(cmsCreateGrayProfile(cmsD50_xyY(), gamma),
                                                    Kernel::String("Test Grey"));
        cmsFreeToneCurve(gamma);
        return grey;
    } else if constexpr (std::is_same_v<B, BitmapCMYK8>) {
        return MakeCMYKProfile();
    } else if constexpr (std::is_same_v<B, BitmapLab16>) {
        return Kernel::MakeCounted<ICCProfile>(cmsCreateLab4Profile(cmsD50_xyY()), Kernel::String("Test Lab"));
    } else {
        return MakeWideRGBProfile();
    }
}

}  // namespace Raster::testing
