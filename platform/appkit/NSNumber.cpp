// Number objects and their conversions.
#include "platform/appkit/NSNumber.h"

#include <cmath>
#include <limits>

Ref<NSNumber> NSNumber::numberWithInteger(NSInteger value) { return New<NSNumber>(std::int64_t(value)); }
Ref<NSNumber> NSNumber::numberWithUnsignedInt(std::uint32_t value) { return New<NSNumber>(std::uint64_t(value)); }
Ref<NSNumber> NSNumber::numberWithUnsignedInteger(NSUInteger value) { return New<NSNumber>(std::uint64_t(value)); }
Ref<NSNumber> NSNumber::numberWithDouble(double value) { return New<NSNumber>(value); }
Ref<NSNumber> NSNumber::numberWithBool(bool value) { return New<NSNumber>(value); }
// The value is cast through signed char, so a char with all bits set gives -1 whatever the
// signedness of char.
Ref<NSNumber> NSNumber::numberWithChar(char value) { return New<NSNumber>(std::int64_t(static_cast<signed char>(value))); }

namespace {

// Doubles outside the integer range clamp; NaN gives 0.
template <class I>
I FromDouble(double d)
{
    if (std::isnan(d)) return 0;
    // Comparing against the converted limits keeps the cast below in range. For example, 1e20 as
    // int64 gives the maximum, and -3.7 as uint64 gives 0 because it is at or below the minimum.
    if (d <= double(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    if (d >= double(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    // Within range the cast truncates toward zero, so -3.7 as int64 gives -3.
    return static_cast<I>(d);
}

}  // namespace

NSInteger NSNumber::integerValue() const
{
    // An unsigned value converts modulo 2^64, so UINT64_MAX reads as -1.
    if (auto* u = std::get_if<std::uint64_t>(&m_value)) return static_cast<NSInteger>(*u);
    if (auto* d = std::get_if<double>(&m_value)) return FromDouble<std::int64_t>(*d);
    if (auto* b = std::get_if<bool>(&m_value)) return *b ? 1 : 0;
    return std::get<std::int64_t>(m_value);
}

NSUInteger NSNumber::unsignedIntegerValue() const
{
    // A negative value converts modulo 2^64, so -1 reads as UINT64_MAX.
    if (auto* i = std::get_if<std::int64_t>(&m_value)) return static_cast<NSUInteger>(*i);
    if (auto* d = std::get_if<double>(&m_value)) return FromDouble<std::uint64_t>(*d);
    if (auto* b = std::get_if<bool>(&m_value)) return *b ? 1 : 0;
    return std::get<std::uint64_t>(m_value);
}

double NSNumber::doubleValue() const
{
    if (auto* i = std::get_if<std::int64_t>(&m_value)) return double(*i);
    if (auto* u = std::get_if<std::uint64_t>(&m_value)) return double(*u);
    if (auto* b = std::get_if<bool>(&m_value)) return *b ? 1.0 : 0.0;
    return std::get<double>(m_value);
}

bool NSNumber::boolValue() const
{
    // A double is tested directly, because integerValue would truncate 0.5 to 0 and give false.
    if (auto* d = std::get_if<double>(&m_value)) return *d != 0.0;
    return integerValue() != 0;
}

bool NSNumber::isEqualToNumber(const NSNumber& other) const
{
    // If either side is a double, both compare as doubles, so integer 2 equals double 2.0.
    if (std::holds_alternative<double>(m_value) || std::holds_alternative<double>(other.m_value))
        return doubleValue() == other.doubleValue();
    // Otherwise both readings must agree; bool true equals integer 1 because both of its readings
    // are 1.
    return integerValue() == other.integerValue() && unsignedIntegerValue() == other.unsignedIntegerValue();
}
