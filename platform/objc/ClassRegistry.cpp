// The class registry.
#include "platform/objc/ClassRegistry.h"

namespace objc {

// The registry is allocated once and never deleted, so it still answers when code running during
// static destruction at exit asks for it.
ClassRegistry& ClassRegistry::shared()
{
    static ClassRegistry* registry = new ClassRegistry;  // asked until exit
    return *registry;
}

void ClassRegistry::addFactory(std::string name, Factory factory)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Assigning through operator[] replaces any factory already stored under that name, so the
    // latest registration wins.
    m_factories[std::move(name)] = std::move(factory);
}

bool ClassRegistry::contains(std::string_view name) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_factories.find(name) != m_factories.end();
}

Ref<NSObject> ClassRegistry::create(std::string_view name) const
{
    Factory factory;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = m_factories.find(name);
        if (it == m_factories.end()) return nullptr;
        // The factory is copied out under the lock, so the map may change or be cleared while the
        // copy runs.
        factory = it->second;
    }
    return factory();  // outside the lock: an init may create further classes
}

std::vector<std::string> ClassRegistry::names() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::string> out;
    // Names come out in the map's sorted order of names.
    for (const auto& [name, factory] : m_factories) out.push_back(name);
    return out;
}

void ClassRegistry::clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_factories.clear();
}

}  // namespace objc
