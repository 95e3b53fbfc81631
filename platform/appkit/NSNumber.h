// A number as an object.
#pragma once

#include <cstdint>
#include <variant>

#include "platform/appkit/Geometry.h"
#include "platform/objc/Object.h"

class NSNumber : public NSObject {
public:
    static Ref<NSNumber> numberWithInteger(NSInteger value);
    static Ref<NSNumber> numberWithUnsignedInt(std::uint32_t value);
    static Ref<NSNumber> numberWithUnsignedInteger(NSUInteger value);
    static Ref<NSNumber> numberWithDouble(double value);
    static Ref<NSNumber> numberWithBool(bool value);
    // A character code, kept as the platform's signed char holds it.
    static Ref<NSNumber> numberWithChar(char value);

    bool init(std::variant<std::int64_t, std::uint64_t, double, bool> value) { m_value = value; return NSObject::init(); }

    NSInteger integerValue() const;
    NSUInteger unsignedIntegerValue() const;
    std::uint32_t unsignedIntValue() const { return static_cast<std::uint32_t>(unsignedIntegerValue()); }
    // The low eight bits, as the platform's narrowing conversion keeps them.
    std::uint8_t unsignedCharValue() const { return static_cast<std::uint8_t>(unsignedIntegerValue()); }
    double doubleValue() const;
    bool boolValue() const;
    bool isEqualToNumber(const NSNumber& other) const;

private:
    friend struct objc::Alloc;
    NSNumber() = default;
    std::variant<std::int64_t, std::uint64_t, double, bool> m_value;
};
