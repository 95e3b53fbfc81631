// Per-class tables of action methods keyed by selector, and of outlets.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/objc/Object.h"

namespace objc {

// The actions one class answers itself. An action takes its sender: a method
// taking NSObject*, a method taking a more derived pointer (which receives null
// for a sender of another class) or a method with no argument (which ignores it).
template <class T>
class ActionTable {
public:
    struct Entry {
        Entry(const char* name, void (T::*method)(NSObject*))
            : selector(sel(name)), invoke([method](T& self, NSObject* sender) { (self.*method)(sender); }) {}
        template <class U>
            requires(std::is_base_of_v<NSObject, U> && !std::is_same_v<U, NSObject>)
        Entry(const char* name, void (T::*method)(U*))
            : selector(sel(name)), invoke([method](T& self, NSObject* sender) { (self.*method)(dynamic_cast<U*>(sender)); }) {}
        Entry(const char* name, void (T::*method)())
            : selector(sel(name)), invoke([method](T& self, NSObject*) { (self.*method)(); }) {}

        SEL selector;
        std::function<void(T&, NSObject*)> invoke;
    };

    ActionTable(std::initializer_list<Entry> entries) : m_entries(entries)
    {
        // Sorted for lookup; among duplicates the first listed stays first.
        std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.selector < b.selector; });
    }

    const Entry* find(SEL s) const
    {
        auto it = std::lower_bound(m_entries.begin(), m_entries.end(), s, [](const Entry& e, SEL key) { return e.selector < key; });
        return it != m_entries.end() && it->selector == s ? &*it : nullptr;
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
        for (const Entry& e : m_entries) out.push_back(e.selector);
        return out;
    }

private:
    std::vector<Entry> m_entries;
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

        std::string name;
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
