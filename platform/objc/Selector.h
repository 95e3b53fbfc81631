// Selectors: interned message names compared by identity.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// A message name such as "addRasterLayer:". Two selectors are equal exactly
// when they were made from the same text; the default one is null.
class SEL {
public:
    constexpr SEL() = default;

    // The message name, or "" for the null selector.
    const char* name() const;
    std::string_view view() const;
    explicit operator bool() const { return m_name != nullptr; }

    friend bool operator==(SEL a, SEL b) { return a.m_name == b.m_name; }
    friend bool operator<(SEL a, SEL b) { return std::less<const void*>()(a.m_name, b.m_name); }

private:
    friend SEL sel(std::string_view name);
    explicit SEL(const void* name) : m_name(name) {}
    const void* m_name = nullptr;

    friend struct std::hash<SEL>;
};

// Interns `name` (thread-safe). An empty name gives the null selector.
SEL sel(std::string_view name);

template <>
struct std::hash<SEL> {
    std::size_t operator()(SEL s) const noexcept { return std::hash<const void*>()(s.m_name); }
};
