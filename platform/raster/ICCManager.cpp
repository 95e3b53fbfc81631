// The colour manager on Little CMS: profiles, transforms, default profiles and the fixed Lab to sRGB transform.
#include "platform/raster/ICCManager.h"

#include <lcms2.h>

#include <atomic>
#include <map>
#include <utility>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Trace.h"
#include "platform/raster/FormatCode.h"
#include "platform/raster/testing/ICCManagerTesting.h"

namespace Raster {

namespace {

// Lab 16-bit with alpha: lcms names no such type.
constexpr cmsUInt32Number kTypeLabA16 = COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(2);

// An intent lcms has no link for: transforms asked with it fail.
constexpr std::uint32_t kRefusedIntent = 0xFFFFFFFFu;

// The constructor installs this as the engine's error handler. The catch keeps any exception
// thrown while building or tracing the message from leaving into the engine's C code, and a null
// text is traced as an empty message.
void TraceEngineError(cmsContext, cmsUInt32Number, const char* text)
{
    try {
        Kernel::Trace(std::string("Colour engine: ") + (text ? text : "") + "\r\n");
    } catch (...) {
    }
}

// What the test hook reports.
std::atomic<std::uint64_t> g_createTransformCalls{0};
// Counts every GetCachedHardwareTransform call, null transforms included.
std::atomic<std::uint64_t> g_hardwareTransformRequests{0};
// Guards g_lastCall, so that a reader never sees its fields half written.
std::mutex g_lastCallLock;
testing::CreateTransformCall g_lastCall;

// A null handle, as when the engine fails to build a built-in profile, gives a null profile, so a
// default may be null.
Kernel::Counted<ICCProfile> Adopt(cmsHPROFILE handle, const char* name)
{
    if (!handle) return nullptr;
    return Kernel::MakeCounted<ICCProfile>(handle, Kernel::String(name));
}

// The file name of `path` without its extension.
Kernel::String ProfileNameOfPath(const Kernel::String& path)
{
    // Takes the last path component, e.g. "/p/USWebCoatedSWOP.icc" gives "USWebCoatedSWOP.icc".
    std::string name(Kernel::PathTraitsUnix::SplitLast(path.view()).name);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes ("a.b.icc" gives "a.b"), and a name whose only dot is its first
    // character, such as ".icc", is kept whole.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return Kernel::String(std::move(name));
}

// The bundle's resources folder: the executable's folder's sibling "Resources".
Kernel::String ResourcesFolder()
{
    // E.g. an executable folder "/A/Bin" gives "/A/Resources".
    return Kernel::PathTraitsUnix::Append(
        Kernel::PathTraitsUnix::RemoveLastComponent(Kernel::FileSystem::GetExecutableDirectory()), "Resources");
}

// A profile file and its colour space; null when the engine cannot read it.
Kernel::Counted<ICCProfile> OpenProfile(const Kernel::String& path, cmsColorSpaceSignature& space)
{
    // An empty or non-file path returns null before the engine is asked, leaving `space` as the
    // caller set it.
    if (path.IsEmpty() || !Kernel::FileSystem::IsFile(path)) return nullptr;
    cmsHPROFILE handle = cmsOpenProfileFromFile(path.c_str(), "r");
    if (!handle) return nullptr;
    // `space` is written only on success, so callers initialise it before the call and test it
    // after.
    space = cmsGetColorSpace(handle);
    return Kernel::MakeCounted<ICCProfile>(handle, ProfileNameOfPath(path));
}

}  // namespace

ICCProfile::ICCProfile(void* engineHandle, Kernel::String name) : m_handle(engineHandle), m_name(std::move(name)) {}

ICCProfile::~ICCProfile()
{
    // A null handle is allowed, and nothing is closed for it.
    if (m_handle) cmsCloseProfile(static_cast<cmsHPROFILE>(m_handle));
}

ICCManager* ICCManager::GetInstance()
{
    // A function-local static is initialised once, even under concurrent first calls. The manager
    // is never deleted, so the pointer stays valid to the end.
    static ICCManager* instance = new ICCManager;  // used until the process ends
    return instance;
}

ICCManager::ICCManager()
{
    // Installed before the built-in profiles are made, so their failures are traced too.
    cmsSetLogErrorHandler(&TraceEngineError);
    m_rgb = Adopt(cmsCreate_sRGBProfile(), "sRGB IEC61966-2.1");
    m_lab = Adopt(cmsCreateLab4Profile(cmsD50_xyY()), "Lab D50");
    // The curve is freed once the grey profile is made; a failed curve leaves m_grey null.
    if (cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2)) {
        m_grey = Adopt(cmsCreateGrayProfile(cmsD50_xyY(), gamma), "Generic Grey");
        cmsFreeToneCurve(gamma);
    }
}

// Made on first use: most processes never convert Lab, and building the
// transform was a measurable part of every unit child's start-up.
void ICCManager::MakeLabToRGBAF()
{
    // These two profiles only serve to build the transform and are closed below whether or not it
    // was made.
    cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // No cache: one transform is shared by every thread, and the one-pixel
    // cache of lcms would be written by each call. Without cmsFLAGS_COPY_ALPHA
    // the destination's alpha float is left alone.
    if (lab && srgb)
        m_labToRGBAF = cmsCreateTransform(lab, kTypeLabA16, srgb, TYPE_RGBA_FLT, INTENT_RELATIVE_COLORIMETRIC,
                                          cmsFLAGS_NOCACHE);
    // This runs once under call_once, so a failure is traced once and leaves m_labToRGBAF null for
    // good; every later call then takes the black fallback.
    if (!m_labToRGBAF) Kernel::Trace("Colour engine failed to create the Lab to sRGB transform\r\n");
    if (lab) cmsCloseProfile(lab);
    if (srgb) cmsCloseProfile(srgb);
}

// These hand out the engine's pixel format words, so callers can name them without including
// lcms2.h.
std::uint32_t ICCManager::_TYPE_RGBA_8() const { return TYPE_RGBA_8; }
std::uint32_t ICCManager::_TYPE_RGBA_16() const { return TYPE_RGBA_16; }
std::uint32_t ICCManager::_TYPE_RGBA_FLT() const { return TYPE_RGBA_FLT; }
std::uint32_t ICCManager::_TYPE_GRAYA_8() const { return TYPE_GRAYA_8; }
std::uint32_t ICCManager::_TYPE_GRAYA_16() const { return TYPE_GRAYA_16; }
std::uint32_t ICCManager::_TYPE_CMYKA_8() const { return TYPE_CMYKA_8; }
std::uint32_t ICCManager::_TYPE_LabA_16() const { return kTypeLabA16; }

std::uint32_t ICCManager::ICCIntentFromIntent(Intent intent) const
{
    // E.g. intent 7 maps to kRefusedIntent, and CreateTransform then returns null.
    switch (intent) {
    case kIntentPerceptual: return INTENT_PERCEPTUAL;
    case kIntentRelativeColorimetric: return INTENT_RELATIVE_COLORIMETRIC;
    case kIntentSaturation: return INTENT_SATURATION;
    case kIntentAbsoluteColorimetric: return INTENT_ABSOLUTE_COLORIMETRIC;
    default: return kRefusedIntent;
    }
}

void* ICCManager::CreateTransform(void* sourceProfile, std::uint32_t sourceType, void* destinationProfile,
                                  std::uint32_t destinationType, std::uint32_t intent, std::uint32_t flags)
{
    // Counting and recording come before the null check, so the test hooks also see calls that
    // return null.
    g_createTransformCalls.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> hold(g_lastCallLock);
        g_lastCall = {sourceProfile, sourceType, destinationProfile, destinationType, intent, flags};
    }
    // A null handle returns null without asking the engine, so nothing is traced for it.
    if (!sourceProfile || !destinationProfile) return nullptr;
    return cmsCreateTransform(static_cast<cmsHPROFILE>(sourceProfile), sourceType,
                              static_cast<cmsHPROFILE>(destinationProfile), destinationType, intent, flags);
}

void ICCManager::DoTransform(void* transform, const void* source, void* destination, std::int32_t count)
{
    // A zero or negative count or a null buffer leaves the destination untouched; past this check
    // the count converts to the engine's unsigned type without wrapping.
    if (!transform || count <= 0 || !source || !destination) return;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), source, destination, cmsUInt32Number(count));
}

void ICCManager::DoLABA16ToRGBAFTransform(const std::uint16_t* source, float* destination, std::int32_t count)
{
    if (count <= 0 || !source || !destination) return;
    // The first caller builds the transform while any others wait; later calls go straight on.
    std::call_once(m_labToRGBAFMade, [this] { MakeLabToRGBAF(); });
    if (m_labToRGBAF) {
        cmsDoTransform(static_cast<cmsHTRANSFORM>(m_labToRGBAF), source, destination, cmsUInt32Number(count));
        return;
    }
    // Without an engine transform the colours are black rather than unset.
    for (std::int32_t i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) destination[4 * i + c] = 0.0f;
}

Kernel::Counted<ICCProfile> ICCManager::GetDefaultProfileForFormat(std::uint32_t format)
{
    switch (format) {
    case kFormatRGBA8:
    case kFormatRGBA16:
    case kFormatRGBAF: {
        // Each branch copies the counted pointer under the lock, so a caller keeps its profile
        // even if AddProfileFromDisk replaces the default meanwhile.
        std::lock_guard<std::mutex> hold(m_defaultsLock);
        return m_rgb;
    }
    case kFormatGrey8:
    case kFormatGrey16: {
        std::lock_guard<std::mutex> hold(m_defaultsLock);
        return m_grey;
    }
    case kFormatLab16: {
        std::lock_guard<std::mutex> hold(m_defaultsLock);
        return m_lab;
    }
    case kFormatCMYK8: {
        std::lock_guard<std::mutex> hold(m_defaultsLock);
        // The bundle file is looked for at most once: after a failed load, m_bundleCMYKTried keeps
        // later calls off the disk, and a default set by AddProfileFromDisk skips the lookup
        // altogether.
        if (!m_cmyk && !m_bundleCMYKTried) {
            m_bundleCMYKTried = true;
            cmsColorSpaceSignature space{};
            auto profile = OpenProfile(Kernel::PathTraitsUnix::Append(ResourcesFolder(), "USWebCoatedSWOP.icc"), space);
            // A missing file leaves `space` as initialised above, and a readable non-CMYK profile
            // is released here, so m_cmyk stays null in both cases.
            if (space == cmsSigCmykData) m_cmyk = std::move(profile);
        }
        return m_cmyk;
    }
    default: return nullptr;
    }
}

Kernel::Counted<ICCProfile> ICCManager::AddProfileFromDisk(const Kernel::String& path, bool makeDefault)
{
    cmsColorSpaceSignature space{};
    // The file is read outside the lock, which is held only to swap the default.
    auto profile = OpenProfile(path, space);
    if (profile && makeDefault) {
        std::lock_guard<std::mutex> hold(m_defaultsLock);
        switch (space) {
        case cmsSigRgbData: m_rgb = profile; break;
        case cmsSigGrayData: m_grey = profile; break;
        case cmsSigCmykData: m_cmyk = profile; break;
        case cmsSigLabData: m_lab = profile; break;
        // A profile of any other space is returned but becomes no default.
        default: break;
        }
    }
    return profile;
}

namespace Convert {

Kernel::Counted<HardwareTransform> GetCachedHardwareTransform(void* transform)
{
    g_hardwareTransformRequests.fetch_add(1, std::memory_order_relaxed);
    // Counted before the null check, so null requests show in the test hook.
    if (!transform) return nullptr;
    static std::mutex lock;
    // Entries are never erased, and the map is never destroyed.
    static auto* cache = new std::map<void*, Kernel::Counted<HardwareTransform>>;  // kept for the process
    std::lock_guard<std::mutex> hold(lock);
    // operator[] inserts a null entry for a new transform, and it is filled just below, so every
    // later request for the same transform gets the same object.
    auto& entry = (*cache)[transform];
    if (!entry) entry = Kernel::MakeCounted<HardwareTransform>(transform);
    return entry;
}

}  // namespace Convert

namespace testing {

std::uint64_t CreateTransformCalls() { return g_createTransformCalls.load(std::memory_order_relaxed); }

CreateTransformCall LastCreateTransformCall()
{
    std::lock_guard<std::mutex> hold(g_lastCallLock);
    return g_lastCall;
}

std::uint64_t HardwareTransformRequests() { return g_hardwareTransformRequests.load(std::memory_order_relaxed); }

void SetDefaultCMYKProfile(Kernel::Counted<ICCProfile> profile)
{
    ICCManager& manager = *ICCManager::GetInstance();
    std::lock_guard<std::mutex> hold(manager.m_defaultsLock);
    manager.m_cmyk = std::move(profile);
    // Marking the bundle as tried keeps GetDefaultProfileForFormat from loading the bundle file
    // over the profile set here, even a null one.
    manager.m_bundleCMYKTried = true;
}

void ForgetDefaultCMYKProfile()
{
    ICCManager& manager = *ICCManager::GetInstance();
    std::lock_guard<std::mutex> hold(manager.m_defaultsLock);
    manager.m_cmyk = nullptr;
    // With the flag cleared, the next CMYK request looks for the bundle file again.
    manager.m_bundleCMYKTried = false;
}

}  // namespace testing

}  // namespace Raster
