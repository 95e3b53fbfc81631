// Dates and the present moment.
#include "platform/appkit/NSDate.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/appkit/testing/AppKitTesting.h"

namespace {

// The testing clock, one value so that no reader sees half of a change: NaN while unset.
std::atomic<NSTimeInterval> g_fixedSeconds{std::numeric_limits<NSTimeInterval>::quiet_NaN()};

}  // namespace

void appkit::testing::SetCurrentDate(std::optional<double> secondsSince1970)
{
    g_fixedSeconds = secondsSince1970.value_or(std::numeric_limits<NSTimeInterval>::quiet_NaN());
}

Ref<NSDate> NSDate::date()
{
    const NSTimeInterval fixed = g_fixedSeconds;
    if (!std::isnan(fixed)) return dateWithTimeIntervalSince1970(fixed);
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
