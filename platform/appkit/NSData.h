// An immutable block of bytes as an object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/appkit/Geometry.h"
#include "platform/objc/Object.h"

class NSData : public NSObject {
public:
    static Ref<NSData> dataWithBytes(const void* bytes, std::size_t length);
    // Takes the buffer over without copying it.
    static Ref<NSData> dataWithBytesNoCopy(std::vector<std::uint8_t>&& bytes);

    bool init(std::vector<std::uint8_t>&& bytes) { m_bytes = std::move(bytes); return NSObject::init(); }

    const std::uint8_t* bytes() const { return m_bytes.data(); }
    NSUInteger length() const { return m_bytes.size(); }

private:
    friend struct objc::Alloc;
    NSData() = default;
    std::vector<std::uint8_t> m_bytes;
};
