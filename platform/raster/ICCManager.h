// The colour engine's entry point (Little CMS underneath): profiles, transforms, default profiles, Lab conversion.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

namespace Raster {

class BitmapBase;

// A rendering intent as documents and settings store it. Other values are
// carried as they are and refused by the engine.
using Intent = std::int32_t;
enum : Intent {
    kIntentPerceptual = 0,
    kIntentRelativeColorimetric = 1,
    kIntentSaturation = 2,
    kIntentAbsoluteColorimetric = 3,
};

// A colour profile of the colour engine and its name; compared by identity.
class ICCProfile : public virtual Kernel::Countable {
public:
    // Owns `engineHandle` (an lcms profile, may be null) and closes it when it goes.
    ICCProfile(void* engineHandle, Kernel::String name);
    ICCProfile(const ICCProfile&) = delete;
    ICCProfile& operator=(const ICCProfile&) = delete;

    void* GetHandle() const { return m_handle; }
    const Kernel::String& GetName() const { return m_name; }

protected:
    ~ICCProfile() override;

private:
    void* const m_handle;
    const Kernel::String m_name;
};

// The test hooks of testing/ICCManagerTesting.h, which set the manager's CMYK default.
namespace testing {
void SetDefaultCMYKProfile(Kernel::Counted<ICCProfile> profile);
void ForgetDefaultCMYKProfile();
}  // namespace testing

// The process's one colour manager. What it holds is made when it is first
// asked for and lives as long as the process; every operation may be called
// from any thread. Engine errors are traced (Kernel::Trace), one line each.
class ICCManager {
public:
    // Never null.
    static ICCManager* GetInstance();

    // Engine pixel types: samples interleaved in channel order, alpha last.
    std::uint32_t _TYPE_RGBA_8() const;
    std::uint32_t _TYPE_RGBA_16() const;
    std::uint32_t _TYPE_RGBA_FLT() const;
    std::uint32_t _TYPE_GRAYA_8() const;
    std::uint32_t _TYPE_GRAYA_16() const;
    std::uint32_t _TYPE_CMYKA_8() const;
    std::uint32_t _TYPE_LabA_16() const;  // ICC v4 Lab words, as DoLABA16ToRGBAFTransform reads them

    // The engine's intent for `intent`. A value other than the four named
    // intents maps to an intent the engine refuses, so its transforms fail.
    std::uint32_t ICCIntentFromIntent(Intent intent) const;

    // CreateTransform flag: black-point compensation.
    static constexpr std::uint32_t kBlackPointCompensation = 0x2000;

    // A transform between two engine profile handles (ICCProfile::GetHandle)
    // for the two pixel types; `flags` go to the engine as they are. Null when
    // a handle is null or the engine refuses (its reason is traced). The
    // caller owns the transform; nothing here frees it. Without the engine's
    // alpha-copy flag a transform writes only colour samples: the extra
    // (alpha) sample of each destination pixel keeps what it held.
    void* CreateTransform(void* sourceProfile, std::uint32_t sourceType, void* destinationProfile,
                          std::uint32_t destinationType, std::uint32_t intent, std::uint32_t flags);

    // Converts `count` pixels; nothing for a null transform or a count below 1.
    // One transform may be used by several threads at once.
    void DoTransform(void* transform, const void* source, void* destination, std::int32_t count);

    // Converts `count` pixels of Lab 16-bit words with alpha (L, a, b, alpha;
    // ICC v4 encoding: L = 100 w / 65535, a and b = w / 257 - 128) into RGB
    // floats of sRGB through a fixed D50 Lab to sRGB transform. Writes the
    // first three floats of each four-float destination pixel and leaves the
    // fourth alone. Colours outside sRGB give floats outside 0..1, which the
    // caller limits.
    void DoLABA16ToRGBAFTransform(const std::uint16_t* source, float* destination, std::int32_t count);

    // The profile of a format code, the same object on every call: 0, 1 and 9
    // "sRGB IEC61966-2.1"; 2 and 3 "Generic Grey" (D50, gamma 2.2); 5 "Lab D50";
    // 4 the CMYK profile that AddProfileFromDisk made the default, else the
    // bundle's Resources/"USWebCoatedSWOP.icc" (the resources folder is the
    // executable's folder's sibling "Resources"), loaded on first use. Null for
    // other codes and when no CMYK profile can be loaded.
    Kernel::Counted<ICCProfile> GetDefaultProfileForFormat(std::uint32_t format);

    // Loads an ICC profile file; its name is the file name without its
    // extension. With `makeDefault` it becomes the default profile of the
    // formats of its colour space (RGB, grey, CMYK or Lab). Null, and no
    // change, when the file is missing or is not a profile the engine reads.
    Kernel::Counted<ICCProfile> AddProfileFromDisk(const Kernel::String& path, bool makeDefault);

    ICCManager(const ICCManager&) = delete;
    ICCManager& operator=(const ICCManager&) = delete;

private:
    friend void testing::SetDefaultCMYKProfile(Kernel::Counted<ICCProfile> profile);
    friend void testing::ForgetDefaultCMYKProfile();

    ICCManager();
    ~ICCManager() = default;

    void MakeLabToRGBAF();

    void* m_labToRGBAF = nullptr;  // lcms transform, made once, never freed
    std::once_flag m_labToRGBAFMade;

    std::mutex m_defaultsLock;  // the default profiles below
    Kernel::Counted<ICCProfile> m_rgb, m_grey, m_lab, m_cmyk;
    bool m_bundleCMYKTried = false;
};

namespace Convert {

// What a colour transform needs on a hardware device. This raster library has
// no device, so it holds no buffer.
class HardwareTransform : public virtual Kernel::Countable {
public:
    explicit HardwareTransform(void* transform) : m_transform(transform) {}
    void* GetTransform() const { return m_transform; }
    // The device buffer of the transform's table, or null.
    BitmapBase* GetBuffer() const { return nullptr; }

private:
    void* const m_transform;
};

// The one hardware transform of a colour transform, made on first request and
// kept for the process; null for a null transform.
Kernel::Counted<HardwareTransform> GetCachedHardwareTransform(void* transform);

}  // namespace Convert

}  // namespace Raster
