// User defaults: values set by the program over values registered as defaults.
#pragma once

#include <map>
#include <mutex>
#include <optional>

#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

class NSDictionary;

// In memory: nothing is stored between runs. The two layers stay apart: a
// set value hides the registered one until it is removed.
class NSUserDefaults : public NSObject {
public:
    static NSUserDefaults* standardUserDefaults();

    // The set value, else the registered one; null when neither exists.
    Ref<NSObject> objectForKey(const NSString& key) const;
    // A null object removes the set value.
    void setObject(Ref<NSObject> object, const NSString& key);
    void setInteger(NSInteger value, const NSString& key);
    void setBool(bool value, const NSString& key);
    void setDouble(double value, const NSString& key);
    void setString(const NSString& value, const NSString& key);
    void removeObjectForKey(const NSString& key);

    // 0, NO, 0.0 or nothing when absent or not of that kind.
    NSInteger integerForKey(const NSString& key) const;
    bool boolForKey(const NSString& key) const;
    double doubleForKey(const NSString& key) const;
    std::optional<NSString> stringForKey(const NSString& key) const;

    // Adds the dictionary's values to the registered layer.
    void registerDefaults(const NSDictionary& defaults);

    // Either layer alone, for callers that must tell them apart.
    Ref<NSObject> setValueForKey(const NSString& key) const;
    Ref<NSObject> registeredValueForKey(const NSString& key) const;

    // Empties both layers (test fixtures).
    void reset();

private:
    friend struct objc::Alloc;
    NSUserDefaults() = default;

    mutable std::mutex m_lock;
    std::map<NSString, Ref<NSObject>> m_set;
    std::map<NSString, Ref<NSObject>> m_registered;
};
