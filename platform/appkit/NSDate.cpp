// Dates and the present moment.
#include "platform/appkit/NSDate.h"

#include <atomic>
#include <chrono>
#include <optional>

#include "platform/appkit/testing/AppKitTesting.h"

namespace {

// The testing clock: set while g_fixed is true.
std::atomic<bool> g_fixed{false};
std::atomic<NSTimeInterval> g_fixedSeconds{0};

}  // namespace

void appkit::testing::SetCurrentDate(std::optional<double> secondsSince1970)
{
    g_fixedSeconds = secondsSince1970.value_or(0);
    g_fixed = secondsSince1970.has_value();
}

Ref<NSDate> NSDate::date()
{
    if (g_fixed) return dateWithTimeIntervalSince1970(g_fixedSeconds);
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return dateWithTimeIntervalSince1970(std::chrono::duration<NSTimeInterval>(sinceEpoch).count());
}

Ref<NSDate> NSDate::dateWithTimeIntervalSince1970(NSTimeInterval seconds)
{
    return New<NSDate>(&NSDate::initWithTimeIntervalSince1970, seconds);
}

bool NSDate::initWithTimeIntervalSince1970(NSTimeInterval seconds)
{
    if (!NSObject::init()) return false;
    m_seconds = seconds;
    return true;
}
