// A unit's stored measurements: texts by key, keys may repeat, order kept.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/kernel/Counted.h"
#include "platform/kernel/MetadataInterface.h"
#include "platform/kernel/Result.h"
#include "platform/kernel/String.h"

class RegressionMetadata : public Kernel::MetadataInterface, public virtual Kernel::Countable {
public:
    RegressionMetadata() = default;
    ~RegressionMetadata() override = default;

    // One "key<TAB>value" line per value, in the order added. Refused when a
    // key holds a tab, or a key or value holds a line break or NUL byte.
    Kernel::Result<std::string> Serialise() const;
    // The reason for text that is not metadata.
    static Kernel::Result<Kernel::Counted<RegressionMetadata>> Parse(std::span<const std::uint8_t> bytes);
};
