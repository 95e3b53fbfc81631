// The notification centre.
#include "platform/appkit/NSNotificationCenter.h"

#include "platform/appkit/NSDictionary.h"

NSNotification::NSNotification() = default;
NSNotification::~NSNotification() = default;

Ref<NSNotification> NSNotification::notificationWithName(NSString name, NSObject* object, NSDictionary* userInfo)
{
    return New<NSNotification>(std::move(name), object, userInfo);
}

bool NSNotification::init(NSString name, NSObject* object, NSDictionary* userInfo)
{
    if (!NSObject::init()) return false;
    m_name = std::move(name);
    m_object = Ref<NSObject>(object);
    m_userInfo = Ref<NSObject>(userInfo);
    return true;
}

NSDictionary* NSNotification::userInfo() const
{
    return static_cast<NSDictionary*>(m_userInfo.get());
}

namespace {

class ObserverToken : public NSObject {
    friend struct objc::Alloc;
};

}  // namespace

NSNotificationCenter* NSNotificationCenter::defaultCenter()
{
    // Detach leaves the centre with no owner, so it is never freed. The function-local static is
    // initialised only once.
    static NSNotificationCenter* center = New<NSNotificationCenter>().Detach();  // lives until exit
    return center;
}

void NSNotificationCenter::addObserver(NSObject* observer, SEL selector, std::optional<NSString> name, NSObject* object)
{
    // A registration without an observer or a selector is ignored, so delivery never calls through
    // null.
    if (!observer || !selector) return;
    auto r = std::make_shared<Registration>();
    r->observer = observer;
    r->selector = selector;
    r->name = std::move(name);
    r->object = object;
    std::lock_guard<std::mutex> hold(m_lock);
    m_registrations.push_back(std::move(r));
}

Ref<NSObject> NSNotificationCenter::addObserverForName(std::optional<NSString> name, NSObject* object, std::function<void(NSNotification*)> block)
{
    auto r = std::make_shared<Registration>();
    // A null observer marks a block registration. The token stands in for the observer when
    // removing it.
    r->observer = nullptr;
    r->block = std::move(block);
    r->token = New<ObserverToken>();
    r->name = std::move(name);
    r->object = object;
    Ref<NSObject> token = r->token;
    std::lock_guard<std::mutex> hold(m_lock);
    m_registrations.push_back(std::move(r));
    return token;
}

void NSNotificationCenter::removeMatching(const std::function<bool(const Registration&)>& match)
{
    // This is declared before the lock guard, so the removed registrations are destroyed after the
    // lock has been released.
    std::vector<std::shared_ptr<Registration>> dropped;  // destroyed outside the lock
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        if (match(**it)) {
            (*it)->removed = true;
            dropped.push_back(std::move(*it));
            it = m_registrations.erase(it);
        } else {
            ++it;
        }
    }
}

void NSNotificationCenter::removeObserver(NSObject* observer)
{
    if (!observer) return;
    // This matches selector registrations of the observer and also a block registration whose
    // token is passed in.
    removeMatching([observer](const Registration& r) { return r.observer == observer || r.token.get() == observer; });
}

void NSNotificationCenter::removeObserver(NSObject* observer, std::optional<NSString> name, NSObject* object)
{
    if (!observer) return;
    removeMatching([&](const Registration& r) {
        if (r.observer != observer && r.token.get() != observer) return false;
        // A given name removes only registrations made for that same name. With name "A", a
        // registration made for every name (no name) stays.
        if (name && r.name != name) return false;
        return !object || r.object == object;
    });
}

void NSNotificationCenter::postNotification(NSNotification* notification)
{
    if (!notification) return;
    // The notification is retained while the observers run.
    Ref<NSNotification> hold(notification);
    std::vector<std::shared_ptr<Registration>> targets;
    {
        // Matching registrations are copied under the lock and delivered after it is released, so
        // observers can add or remove registrations while being called. The shared pointers keep
        // the copied registrations alive until delivery ends.
        std::lock_guard<std::mutex> lock(m_lock);
        for (const auto& r : m_registrations) {
            // A registration without a name takes every name; one with a null object takes every
            // sender.
            if (r->name && *r->name != notification->name()) continue;
            if (r->object && r->object != notification->object()) continue;
            targets.push_back(r);
        }
    }
    for (const auto& r : targets) {
        // This flag is set by a removal made during this delivery, whether by this observer or by
        // an earlier one.
        if (r->removed) continue;
        if (r->block) r->block(notification);
        else r->observer->performSelector(r->selector, notification);
    }
}

void NSNotificationCenter::postNotificationName(NSString name, NSObject* object, NSDictionary* userInfo)
{
    Ref<NSNotification> n = NSNotification::notificationWithName(std::move(name), object, userInfo);
    postNotification(n.get());
}

std::size_t NSNotificationCenter::observerCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // This counts registrations, not distinct observers: one observer registered for two names
    // counts twice.
    return m_registrations.size();
}
