// The error-return shape of internal readers and parsers: a value or a reason.
#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/kernel/Assert.h"

namespace Kernel {

// Why a reader or parser gave up. Returned as is, it converts to any Result
// whose reason type can be made from it: `return Kernel::Failure("no header");`.
template <class E>
class Failure {
public:
    explicit Failure(E reason) : m_reason(std::move(reason)) {}
    E&& Reason() && { return std::move(m_reason); }

private:
    E m_reason;
};
Failure(const char*) -> Failure<std::string>;

template <class X>
inline constexpr bool IsFailure = false;
template <class E>
inline constexpr bool IsFailure<Failure<E>> = true;

// Every internal reader and parser answers in this one shape: the value it read,
// or the reason it gave up (by default a short text that the caller places in
// its own message), never both, never an out-parameter beside a bool. Test it
// first (`if (!result) return Kernel::Failure(result.Error());`), then take the
// value with `*result`. Result<void> carries only the reason. Interfaces that
// callers outside see keep their own shape and translate at their edge.
template <class T, class E = std::string>
class [[nodiscard]] Result {
public:
    template <class U = T, class = std::enable_if_t<std::is_convertible_v<U&&, T> && !IsFailure<std::decay_t<U>>>>
    Result(U&& value) : m_state(std::in_place_index<0>, std::forward<U>(value))
    {
    }
    template <class F, class = std::enable_if_t<std::is_constructible_v<E, F&&>>>
    Result(Failure<F> failure) : m_state(std::in_place_index<1>, E(std::move(failure).Reason()))
    {
    }

    bool HasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& operator*() & { return Checked(*this); }
    const T& operator*() const& { return Checked(*this); }
    T&& operator*() && { return std::move(Checked(*this)); }
    T* operator->() { return &Checked(*this); }
    const T* operator->() const { return &Checked(*this); }

    // The reason; only for a result without a value.
    const E& Error() const
    {
        KERNEL_ASSERT(!HasValue());
        return std::get<1>(m_state);
    }

private:
    template <class Self>
    static auto& Checked(Self& self)
    {
        KERNEL_ASSERT(self.HasValue());
        return std::get<0>(self.m_state);
    }

    std::variant<T, E> m_state;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    template <class F, class = std::enable_if_t<std::is_constructible_v<E, F&&>>>
    Result(Failure<F> failure) : m_reason(std::in_place_index<1>, E(std::move(failure).Reason()))
    {
    }

    bool HasValue() const { return m_reason.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    const E& Error() const
    {
        KERNEL_ASSERT(!HasValue());
        return std::get<1>(m_reason);
    }

private:
    std::variant<std::monostate, E> m_reason;
};

}  // namespace Kernel
