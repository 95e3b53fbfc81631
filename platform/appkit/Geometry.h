// The platform's plain geometry and integer types.
#pragma once

#include <cstddef>
#include <cstdint>

using NSInteger = std::int64_t;
using NSUInteger = std::uint64_t;
using CGFloat = double;

// The platform's "not found" value.
constexpr NSInteger NSNotFound = INT64_MAX;

struct NSPoint {
    CGFloat x = 0, y = 0;
    friend bool operator==(const NSPoint&, const NSPoint&) = default;
};

struct NSSize {
    CGFloat width = 0, height = 0;
    friend bool operator==(const NSSize&, const NSSize&) = default;
};

// Origin at the lower left; y grows upwards, as in unflipped views.
struct NSRect {
    NSPoint origin;
    NSSize size;
    friend bool operator==(const NSRect&, const NSRect&) = default;
};

// A range of UTF-16 code units.
struct NSRange {
    NSUInteger location = 0, length = 0;
    friend bool operator==(const NSRange&, const NSRange&) = default;
};

inline NSPoint NSMakePoint(CGFloat x, CGFloat y) { return {x, y}; }
inline NSSize NSMakeSize(CGFloat w, CGFloat h) { return {w, h}; }
inline NSRect NSMakeRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) { return {{x, y}, {w, h}}; }
inline NSRange NSMakeRange(NSUInteger location, NSUInteger length) { return {location, length}; }
constexpr NSRect NSZeroRect{};

inline CGFloat NSWidth(const NSRect& r) { return r.size.width; }
inline CGFloat NSHeight(const NSRect& r) { return r.size.height; }
inline CGFloat NSMinX(const NSRect& r) { return r.origin.x; }
inline CGFloat NSMinY(const NSRect& r) { return r.origin.y; }
inline CGFloat NSMaxX(const NSRect& r) { return r.origin.x + r.size.width; }
inline CGFloat NSMaxY(const NSRect& r) { return r.origin.y + r.size.height; }
// Shrinks by dx on the left and right and by dy at the top and bottom.
inline NSRect NSInsetRect(const NSRect& r, CGFloat dx, CGFloat dy)
{
    return {{r.origin.x + dx, r.origin.y + dy}, {r.size.width - 2 * dx, r.size.height - 2 * dy}};
}
