// An optional value handed to a library: empty, or one value of T.
#pragma once

#include <optional>
#include <utility>

namespace Kernel {

template <class T>
class Consolidated {
public:
    Consolidated() = default;
    Consolidated(T value) : m_value(std::move(value)) {}

    bool IsEmpty() const { return !m_value.has_value(); }
    // Only when not empty.
    const T& Get() const { return *m_value; }

private:
    std::optional<T> m_value;
};

}  // namespace Kernel
