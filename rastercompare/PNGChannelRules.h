// The fixed rules that bring one channel value to the 8 bits of a PNG sample.
#pragma once

#include <cstdint>

// Each rule is stated as single-precision arithmetic, k being the float
// nearest 1/255 or 1/65535 and every step rounded to float:
//   8-bit:       trunc(v * k * 255 + 0.5)                      = v
//   16-bit:      trunc(v * k * 255 + 0.5)                      = (v * 255 + 32895) >> 16
//   complement:  t = min(x * (1 - kk) + kk, 1) with x = X * k, kk = K * k,
//                trunc((1 - t) * 255 + 0.5)                    = round((255 - X) * (255 - K) / 255)
// The integer forms here give the float forms' result for every input (the
// tests check all of them).

// v / 257 rounded to nearest; no input falls on a half.
inline std::uint8_t Scale16To8(std::uint16_t v)
{
    return std::uint8_t((std::uint32_t(v) * 255u + 32895u) >> 16);
}

// One colour channel of a CMYK pixel: (255 - X) * (255 - K) / 255 rounded to
// nearest, with the product's division by 255 done as a shift.
inline std::uint8_t ComplementTo8(std::uint8_t x, std::uint8_t k)
{
    const std::uint32_t product = (255u - x) * (255u - k) + 128u;
    return std::uint8_t((product + (product >> 8)) >> 8);
}

// A colour float limited to 0..1 (NaN gives 0), then trunc(c * 255 + 0.5).
inline std::uint8_t ColourFloatTo8(float c)
{
    const float limited = c > 0.0f ? (c < 1.0f ? c : 1.0f) : 0.0f;
    return std::uint8_t(limited * 255.0f + 0.5f);
}

// An alpha float: trunc(a * 255 + 0.5) as a signed 32-bit integer, then
// limited to 0..255. NaN, or a product beyond the 32-bit range (infinities
// included), gives 0.
inline std::uint8_t AlphaFloatTo8(float a)
{
    const float scaled = a * 255.0f + 0.5f;
    if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return 0;
    const std::int32_t value = std::int32_t(scaled);
    return std::uint8_t(value < 0 ? 0 : (value > 255 ? 255 : value));
}
