// The geometry library's shared default spline profiles.
#include "platform/engine/GeometryCurves.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/engine/testing/DocumentEngineTesting.h"

namespace Geometry {

namespace {
std::atomic<bool> g_defaultProfilesMissing{false};
}  // namespace

namespace testing {
void SetDefaultProfilesMissing(bool missing) { g_defaultProfilesMissing = missing; }
}  // namespace testing

Kernel::Counted<SplineProfile> Spline::GetDefaultProfile(int kind)
{
    if (g_defaultProfilesMissing) return {};
    // Kept for the life of the process, so a caller's references only add to its count.
    static std::mutex lock;
    static auto* profiles = new std::map<int, Kernel::Counted<SplineProfile>>;
    std::lock_guard<std::mutex> hold(lock);
    Kernel::Counted<SplineProfile>& profile = (*profiles)[kind];
    if (!profile) {
        profile = Kernel::MakeCounted<SplineProfile>();
        profile->m_controls = {{0, 0}, {1, 1}};
    }
    return profile;
}

}  // namespace Geometry
