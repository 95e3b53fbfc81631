// A counted reference to an immutable platform value (a locale name, say).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Kernel {

// Copies share the value; an empty reference holds none.
class CountedCFRef {
public:
    CountedCFRef() = default;
    explicit CountedCFRef(std::string value) : m_value(std::make_shared<const std::string>(std::move(value))) {}

    explicit operator bool() const { return m_value != nullptr; }
    // The value, or "" for an empty reference.
    std::string_view view() const { return m_value ? std::string_view(*m_value) : std::string_view(); }
    long use_count() const { return m_value.use_count(); }

private:
    std::shared_ptr<const std::string> m_value;
};

}  // namespace Kernel
