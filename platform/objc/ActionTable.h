// Per-class tables of action methods keyed by selector, and of outlets.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/objc/Object.h"

namespace objc {

namespace detail {
// Runs `prepare(table)` once, the first time any thread asks; later calls return
// at once. Out of line, so that the tables' header needs no <mutex>.
void PrepareOnce(std::atomic<bool>& ready, void (*prepare)(void*), void* table);
}  // namespace detail

// The actions one class answers itself. An action takes its sender: a method
// taking NSObject*, a method taking a more derived pointer (which receives null
// for a sender of another class) or a method with no argument (which ignores it).
template <class T>
class ActionTable {
public:
    // Plain data, so that building a table at start-up is a copy: the method's
    // bytes are kept and turned back into its own type by the call that knows it.
    class Entry {
    public:
        Entry(const char* name, void (T::*method)(NSObject*)) : name(name), m_method(Keep(method)), m_call(&CallWithSender) {}
        template <class U>
            requires(std::is_base_of_v<NSObject, U> && !std::is_same_v<U, NSObject>)
        Entry(const char* name, void (T::*method)(U*)) : name(name), m_method(Keep(method)), m_call(&CallWithDerived<U>) {}
        Entry(const char* name, void (T::*method)()) : name(name), m_method(Keep(method)), m_call(&CallPlain) {}

        void invoke(T& self, NSObject* sender) const { m_call(m_method, self, sender); }

        const char* name;
        SEL selector;  // interned when the table is first searched

    private:
        struct Method {
            alignas(void (T::*)()) unsigned char bytes[sizeof(void (T::*)())];
        };
        template <class M>
        static Method Keep(M method)
        {
            static_assert(sizeof(M) == sizeof(Method));
            return std::bit_cast<Method>(method);
        }
        static void CallWithSender(Method method, T& self, NSObject* sender)
        {
            (self.*std::bit_cast<void (T::*)(NSObject*)>(method))(sender);
        }
        template <class U>
        static void CallWithDerived(Method method, T& self, NSObject* sender)
        {
            (self.*std::bit_cast<void (T::*)(U*)>(method))(dynamic_cast<U*>(sender));
        }
        static void CallPlain(Method method, T& self, NSObject*) { (self.*std::bit_cast<void (T::*)()>(method))(); }

        Method m_method;
        void (*m_call)(Method, T&, NSObject*);
    };

    // Tables are static: interning their names and sorting them waits for the
    // first search, so a process that sends no action (a unit child) never pays
    // for it at start-up.
    ActionTable(std::initializer_list<Entry> entries) : m_entries(entries) {}

    const Entry* find(SEL s) const
    {
        const std::vector<Entry>& entries = Entries();
        auto it = std::lower_bound(entries.begin(), entries.end(), s, [](const Entry& e, SEL key) { return e.selector < key; });
        return it != entries.end() && it->selector == s ? &*it : nullptr;
    }
    bool contains(SEL s) const { return find(s) != nullptr; }
    // Sends `s` to `self` when the table has it.
    bool perform(T& self, SEL s, NSObject* sender) const
    {
        const Entry* entry = find(s);
        if (!entry) return false;
        entry->invoke(self, sender);
        return true;
    }
    std::size_t size() const { return m_entries.size(); }
    std::vector<SEL> selectors() const
    {
        std::vector<SEL> out;
        for (const Entry& e : Entries()) out.push_back(e.selector);
        return out;
    }

private:
    const std::vector<Entry>& Entries() const
    {
        detail::PrepareOnce(m_ready, &Prepare, const_cast<ActionTable*>(this));
        return m_entries;
    }

    static void Prepare(void* table)
    {
        std::vector<Entry>& entries = static_cast<ActionTable*>(table)->m_entries;
        for (Entry& e : entries) e.selector = sel(e.name);
        // Sorted for lookup; among duplicates the first listed stays first.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.selector < b.selector; });
    }

    mutable std::vector<Entry> m_entries;
    mutable std::atomic<bool> m_ready{false};
};

// The outlets one class accepts from a nib: a name and a setter taking the
// outlet's class. A value of another class is refused.
template <class T>
class OutletTable {
public:
    struct Entry {
        template <class U>
            requires std::is_base_of_v<NSObject, U>
        Entry(const char* outlet, void (T::*setter)(U*))
            : name(outlet), connect([setter](T& self, NSObject* value, Connect mode) {
                  U* typed = dynamic_cast<U*>(value);
                  if (value && !typed) return false;
                  if (mode == Connect::Apply) (self.*setter)(typed);
                  return true;
              }) {}

        std::string_view name;  // a literal: no copy at start-up
        std::function<bool(T&, NSObject*, Connect)> connect;
    };

    OutletTable(std::initializer_list<Entry> entries) : m_entries(entries) {}

    // Unknown name: false. Known name: the setter's type check (and the set).
    bool connect(T& self, std::string_view name, NSObject* value, Connect mode) const
    {
        for (const Entry& e : m_entries)
            if (e.name == name) return e.connect(self, value, mode);
        return false;
    }
    bool contains(std::string_view name) const
    {
        return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
    }

private:
    std::vector<Entry> m_entries;
};

}  // namespace objc

using objc::ActionTable;
using objc::OutletTable;
