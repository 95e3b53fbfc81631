// User defaults.
#include "platform/appkit/NSUserDefaults.h"

#include "platform/appkit/NSDictionary.h"
#include "platform/appkit/NSNumber.h"

NSUserDefaults* NSUserDefaults::standardUserDefaults()
{
    // Detach leaves one reference that nothing releases, so the object outlives every caller; the
    // function-local static is initialised once, even if the first calls race.
    static NSUserDefaults* defaults = New<NSUserDefaults>().Detach();  // lives until exit
    return defaults;
}

Ref<NSObject> NSUserDefaults::objectForKey(const NSString& key) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The set layer is looked up first, so it hides a registered value with the same key.
    if (auto it = m_set.find(key); it != m_set.end()) return it->second;
    if (auto it = m_registered.find(key); it != m_registered.end()) return it->second;
    return nullptr;
}

void NSUserDefaults::setObject(Ref<NSObject> object, const NSString& key)
{
    // Declared before the guard, so it is destroyed after the unlock; releasing the old value then
    // runs its destructor without m_lock held.
    Ref<NSObject> previous;  // released outside the lock
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_set.find(key);
    if (it != m_set.end()) previous = std::move(it->second);
    // A null object erases the set entry, so the registered value shows through again.
    if (object) m_set[key] = std::move(object);
    else if (it != m_set.end()) m_set.erase(it);
}

void NSUserDefaults::setInteger(NSInteger value, const NSString& key) { setObject(NSNumber::numberWithInteger(value), key); }
void NSUserDefaults::setBool(bool value, const NSString& key) { setObject(NSNumber::numberWithBool(value), key); }
void NSUserDefaults::setDouble(double value, const NSString& key) { setObject(NSNumber::numberWithDouble(value), key); }
void NSUserDefaults::setString(const NSString& value, const NSString& key) { setObject(NSStringAsObject(value), key); }
// Removal is setObject with null, so it never touches the registered layer.
void NSUserDefaults::removeObjectForKey(const NSString& key) { setObject(nullptr, key); }

NSInteger NSUserDefaults::integerForKey(const NSString& key) const
{
    Ref<NSObject> value = objectForKey(key);
    // A value that is not a number, such as a string, fails the cast and reads as 0.
    auto* number = dynamic_cast<NSNumber*>(value.get());
    return number ? number->integerValue() : 0;
}

bool NSUserDefaults::boolForKey(const NSString& key) const
{
    Ref<NSObject> value = objectForKey(key);
    auto* number = dynamic_cast<NSNumber*>(value.get());
    return number && number->boolValue();
}

double NSUserDefaults::doubleForKey(const NSString& key) const
{
    Ref<NSObject> value = objectForKey(key);
    auto* number = dynamic_cast<NSNumber*>(value.get());
    return number ? number->doubleValue() : 0.0;
}

std::optional<NSString> NSUserDefaults::stringForKey(const NSString& key) const
{
    Ref<NSObject> value = objectForKey(key);
    NSString text;
    // Yields nothing both for a missing key and for a non-string value, which keeps them apart
    // from a stored empty string.
    if (NSStringFromObject(value.get(), text)) return text;
    return std::nullopt;
}

void NSUserDefaults::registerDefaults(const NSDictionary& defaults)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // A key that is already registered is overwritten; set values are left alone and still hide
    // these.
    for (const NSString& key : defaults.allKeys()) m_registered[key] = Ref<NSObject>(defaults.objectForKey(key));
}

Ref<NSObject> NSUserDefaults::setValueForKey(const NSString& key) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_set.find(key);
    return it == m_set.end() ? nullptr : it->second;
}

Ref<NSObject> NSUserDefaults::registeredValueForKey(const NSString& key) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto it = m_registered.find(key);
    return it == m_registered.end() ? nullptr : it->second;
}

void NSUserDefaults::reset()
{
    // The maps swapped out are destroyed after the guard unlocks, so their values are released
    // outside the lock, as in setObject.
    std::map<NSString, Ref<NSObject>> set, registered;
    std::lock_guard<std::mutex> hold(m_lock);
    set.swap(m_set);
    registered.swap(m_registered);
}
