// A map from texts to objects (strong references).
#pragma once

#include <map>
#include <vector>

#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

// Keys live in a std::map, so each key holds at most one object and allKeys lists the keys in the
// map's own key order.
class NSDictionary : public NSObject {
public:
    static Ref<NSDictionary> dictionary() { return New<NSDictionary>(); }

    NSUInteger count() const { return m_values.size(); }
    // Null when the key has no value.
    NSObject* objectForKey(const NSString& key) const
    {
        auto it = m_values.find(key);
        // The pointer is borrowed: the dictionary keeps the strong reference, so it stays valid
        // only while the key keeps that object.
        return it == m_values.end() ? nullptr : it->second.get();
    }
    void setObject(Ref<NSObject> object, const NSString& key)
    {
        // A null object removes the key rather than storing null, so objectForKey never finds a
        // stored null and count counts only keys that hold an object.
        if (object) m_values[key] = std::move(object);
        else m_values.erase(key);
    }
    void removeObjectForKey(const NSString& key) { m_values.erase(key); }
    std::vector<NSString> allKeys() const
    {
        std::vector<NSString> keys;
        for (const auto& [key, value] : m_values) keys.push_back(key);
        return keys;
    }

private:
    friend struct objc::Alloc;
    NSDictionary() = default;
    std::map<NSString, Ref<NSObject>> m_values;
};

using NSMutableDictionary = NSDictionary;
