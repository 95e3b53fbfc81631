// Byte blocks.
#include "platform/appkit/NSData.h"

Ref<NSData> NSData::dataWithBytes(const void* bytes, std::size_t length)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    // A null pointer gives empty data whatever `length` says; otherwise exactly `length` bytes are
    // copied.
    return New<NSData>(std::vector<std::uint8_t>(p, p + (p ? length : 0)));
}

Ref<NSData> NSData::dataWithBytesNoCopy(std::vector<std::uint8_t>&& bytes)
{
    return New<NSData>(std::move(bytes));
}
