// Intrusive reference counting: the one counting mechanism of the program.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

namespace Kernel {

// Base of every counted object, inherited virtually. The count starts at 0;
// the first handle takes the first reference.
class Countable {
public:
    void AddRef() const { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release() const
    {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;  // virtual destructor: Countable is a virtual base
    }
    int GetRefCount() const { return m_count.load(std::memory_order_acquire); }

protected:
    Countable() = default;
    Countable(const Countable&) : m_count(0) {}
    Countable& operator=(const Countable&) { return *this; }
    virtual ~Countable() = default;

private:
    mutable std::atomic<int> m_count{0};
};

struct AdoptReference {};

// An owning handle. Null is allowed; copies add a reference, destruction drops one.
template <class T>
class Counted {
public:
    Counted() = default;
    Counted(std::nullptr_t) {}
    Counted(T* object) : m_object(object) { if (m_object) m_object->AddRef(); }
    Counted(T* object, AdoptReference) : m_object(object) {}
    Counted(const Counted& other) : Counted(other.m_object) {}
    Counted(Counted&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    Counted(const Counted<U>& other) : Counted(other.Get()) {}
    template <class U>
    Counted(Counted<U>&& other) noexcept : m_object(other.Detach()) {}
    ~Counted() { if (m_object) m_object->Release(); }

    Counted& operator=(Counted other) noexcept { std::swap(m_object, other.m_object); return *this; }

    T* Get() const { return m_object; }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    void Reset() { Counted().swap(*this); }
    // Hands the reference to the caller, leaving the handle empty.
    T* Detach() { return std::exchange(m_object, nullptr); }
    void swap(Counted& other) noexcept { std::swap(m_object, other.m_object); }

    template <class U>
    friend bool operator==(const Counted& a, const Counted<U>& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Counted& a, std::nullptr_t) { return a.m_object == nullptr; }

private:
    T* m_object = nullptr;
};

template <class T, class... Args>
Counted<T> MakeCounted(Args&&... args)
{
    return Counted<T>(new T(std::forward<Args>(args)...));
}

// The same kind of handle, used for selectable objects and nodes.
template <class T>
class JailCounted : public Counted<T> {
public:
    using Counted<T>::Counted;
    JailCounted() = default;
    JailCounted(const Counted<T>& other) : Counted<T>(other) {}
};

// A borrowed pointer: never adds or drops a reference.
template <class T>
class NonCounted {
public:
    NonCounted() = default;
    NonCounted(std::nullptr_t) {}
    NonCounted(T* object) : m_object(object) {}
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

}  // namespace Kernel
