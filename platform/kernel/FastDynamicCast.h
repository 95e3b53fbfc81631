// A checked downcast with a per-thread memo of the last object class tested.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Kernel {

namespace detail {

// Keyed by the virtual-table pointer of the tested subobject: it fixes the
// object's dynamic class and the subobject's place in it, so the adjustment to
// the target class is the same for every object that shares it.
struct CastMemo {
    const void* vtable = nullptr;
    std::int64_t adjustment = 0;
};

template <class To, class From>
CastMemo& Memo()
{
    thread_local CastMemo memo;
    return memo;
}

constexpr std::int64_t kNotATarget = std::numeric_limits<std::int64_t>::max();

}  // namespace detail

// Answers like dynamic_cast<To>(from) for a polymorphic From.
template <class ToPointer, class From>
ToPointer fast_dynamic_cast(From* from)
{
    static_assert(std::is_pointer_v<ToPointer>, "fast_dynamic_cast casts pointers");
    static_assert(std::is_polymorphic_v<std::remove_cv_t<From>>, "the source class must be polymorphic");
    using To = std::remove_pointer_t<ToPointer>;
    if (!from) return nullptr;

    const void* vtable;
    std::memcpy(&vtable, static_cast<const void*>(from), sizeof vtable);
    detail::CastMemo& memo = detail::Memo<std::remove_cv_t<To>, std::remove_cv_t<From>>();
    if (memo.vtable != vtable) {
        auto* found = dynamic_cast<ToPointer>(from);
        memo.vtable = vtable;
        memo.adjustment = found ? reinterpret_cast<const char*>(found) - reinterpret_cast<const char*>(from)
                                : detail::kNotATarget;
        return found;
    }
    if (memo.adjustment == detail::kNotATarget) return nullptr;
    using Byte = std::conditional_t<std::is_const_v<From>, const char, char>;
    return reinterpret_cast<ToPointer>(reinterpret_cast<Byte*>(from) + memo.adjustment);
}

}  // namespace Kernel
