// Number formatting, numbered-placeholder formatting and byte-wise text traits.
#include "platform/kernel/String.h"

#include <algorithm>
#include <cstring>

namespace Kernel {

namespace {

// Digits are gathered least significant first and written out reversed. The do-while makes zero
// give "0", and 32 bytes hold the 20 digits of the largest 64-bit value.
String Digits(std::uint64_t magnitude, bool negative, int signStyle, bool grouping)
{
    char digits[32];
    int n = 0;
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);

    std::string out;
    out.reserve(32);
    // Style 1 also puts '+' before zero; any other style acts like 0.
    if (negative)
        out.push_back('-');
    else if (signStyle == 1)
        out.push_back('+');
    for (int i = n - 1; i >= 0; --i) {
        out.push_back(digits[i]);
        // A comma follows each digit whose count of remaining digits is a multiple of three. For
        // 1234567, n is 7, so commas come after i 6 and 3, giving "1,234,567"; `i > 0` keeps a
        // comma off the end.
        if (grouping && i > 0 && i % 3 == 0)
            out.push_back(',');
    }
    return String(std::move(out));
}

}  // namespace

String ToString(std::int64_t value, int signStyle, bool grouping)
{
    // Negate in unsigned arithmetic so that the smallest value does not overflow.
    const bool negative = value < 0;
    // For INT64_MIN the cast gives 2^63, and 0 minus that wraps back to 2^63, so the output is
    // "-9223372036854775808".
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    return Digits(magnitude, negative, signStyle, grouping);
}

String ToString(std::uint64_t value, int signStyle, bool grouping)
{
    return Digits(value, false, signStyle, grouping);
}

void AppendFormatVT(String& target, const char* format, const String* arguments, std::size_t count)
{
    if (!format) return;
    std::string out(target.str());
    for (const char* p = format; *p; ++p) {
        // Only one digit is read, so "%12" is argument 1 followed by "2". "%0", "%%" and a "%N"
        // beyond `count` are copied as they stand.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            const std::size_t index = std::size_t(p[1] - '1');
            if (index < count) {
                out.append(arguments[index].str());
                ++p;
                continue;
            }
        }
        out.push_back(*p);
    }
    target = String(std::move(out));
}

int BaseCharTraits::Compare(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    // Empty views skip memcmp. Results are reduced to -1, 0 or 1, and a proper prefix sorts first,
    // so "ab" comes before "abc".
    const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

void BaseCharTraits::TrimLeft(String& text)
{
    std::string_view v = text.view();
    std::size_t i = 0;
    while (i < v.size() && IsSpace(v[i])) ++i;
    // Text is reassigned only when something was cut; all-space text becomes empty.
    if (i != 0) text = String(v.substr(i));
}

void BaseCharTraits::TrimRight(String& text)
{
    std::string_view v = text.view();
    std::size_t n = v.size();
    while (n > 0 && IsSpace(v[n - 1])) --n;
    if (n != v.size()) text = String(v.substr(0, n));
}

}  // namespace Kernel
