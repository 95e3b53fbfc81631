// Notifications: synchronous posting to the observers of a name and sender.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

class NSDictionary;

class NSNotification : public NSObject {
public:
    static Ref<NSNotification> notificationWithName(NSString name, NSObject* object, NSDictionary* userInfo = nullptr);

    bool init(NSString name, NSObject* object, NSDictionary* userInfo);
    const NSString& name() const { return m_name; }
    NSObject* object() const { return m_object.get(); }
    NSDictionary* userInfo() const;

private:
    friend struct objc::Alloc;
    NSNotification();
    ~NSNotification() override;
    NSString m_name;
    Ref<NSObject> m_object;
    Ref<NSObject> m_userInfo;
};

class NSNotificationCenter : public NSObject {
public:
    static NSNotificationCenter* defaultCenter();

    // `observer` is not retained: remove it before it goes. A missing name
    // observes every name, a null object every sender.
    void addObserver(NSObject* observer, SEL selector, std::optional<NSString> name, NSObject* object);
    // A block observer; the answer is the token to remove it with.
    Ref<NSObject> addObserverForName(std::optional<NSString> name, NSObject* object, std::function<void(NSNotification*)> block);
    void removeObserver(NSObject* observer);
    // Removes the observer's registrations that match: a missing name or a
    // null object matches every one.
    void removeObserver(NSObject* observer, std::optional<NSString> name, NSObject* object);

    // Delivers to the observers registered when posting starts, in order of
    // registration; one removed meanwhile is skipped.
    void postNotification(NSNotification* notification);
    void postNotificationName(NSString name, NSObject* object, NSDictionary* userInfo = nullptr);

    std::size_t observerCount() const;

private:
    friend struct objc::Alloc;
    NSNotificationCenter() = default;

    struct Registration {
        NSObject* observer;  // weak
        SEL selector;
        std::function<void(NSNotification*)> block;
        Ref<NSObject> token;
        std::optional<NSString> name;
        const NSObject* object;
        std::atomic<bool> removed{false};
    };
    void removeMatching(const std::function<bool(const Registration&)>& match);

    mutable std::mutex m_lock;
    std::vector<std::shared_ptr<Registration>> m_registrations;
};
