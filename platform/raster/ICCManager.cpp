// The colour manager on Little CMS: its profiles and the fixed Lab to sRGB transform.
#include "platform/raster/ICCManager.h"

#include <lcms2.h>

#include <utility>

#include "platform/kernel/Trace.h"

namespace Raster {

namespace {

// Lab 16-bit with alpha: lcms names no such type.
constexpr cmsUInt32Number kTypeLabA16 = COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(2);

void TraceEngineError(cmsContext, cmsUInt32Number, const char* text)
{
    try {
        Kernel::Trace(std::string("Colour engine: ") + (text ? text : "") + "\r\n");
    } catch (...) {
    }
}

}  // namespace

ICCProfile::ICCProfile(void* engineHandle, Kernel::String name) : m_handle(engineHandle), m_name(std::move(name)) {}

ICCProfile::~ICCProfile()
{
    if (m_handle) cmsCloseProfile(static_cast<cmsHPROFILE>(m_handle));
}

ICCManager* ICCManager::GetInstance()
{
    static ICCManager* instance = new ICCManager;  // used until the process ends
    return instance;
}

ICCManager::ICCManager()
{
    cmsSetLogErrorHandler(&TraceEngineError);
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // No cache: one transform is shared by every thread, and the one-pixel
    // cache of lcms would be written by each call. Without cmsFLAGS_COPY_ALPHA
    // the destination's alpha float is left alone.
    if (lab && srgb)
        m_labToRGBAF = cmsCreateTransform(lab, kTypeLabA16, srgb, TYPE_RGBA_FLT, INTENT_RELATIVE_COLORIMETRIC,
                                          cmsFLAGS_NOCACHE);
    if (!m_labToRGBAF) Kernel::Trace("Colour engine failed to create the Lab to sRGB transform\r\n");
    if (lab) cmsCloseProfile(lab);
    if (srgb) cmsCloseProfile(srgb);
}

void ICCManager::DoLABA16ToRGBAFTransform(const std::uint16_t* source, float* destination, std::int32_t count)
{
    if (count <= 0 || !source || !destination) return;
    if (m_labToRGBAF) {
        cmsDoTransform(static_cast<cmsHTRANSFORM>(m_labToRGBAF), source, destination, cmsUInt32Number(count));
        return;
    }
    // Without an engine transform the colours are black rather than unset.
    for (std::int32_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) destination[4 * i + c] = 0.0f;
}

}  // namespace Raster
