// Creation of objects from their class names.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objc/Object.h"

namespace objc {

// Filled by one explicit registration function (never by static initialisers,
// which static libraries drop); asked by the nib loader and the main loop.
class ClassRegistry {
public:
    using Factory = std::function<Ref<NSObject>()>;

    static ClassRegistry& shared();

    // Registers T under `name`, replacing an earlier class of that name.
    template <class T>
    void add(std::string name)
    {
        addFactory(std::move(name), [] { return Ref<NSObject>(New<T>()); });
    }
    void addFactory(std::string name, Factory factory);

    bool contains(std::string_view name) const;
    // A new object of the class registered under `name` (made with New, so
    // empty when its init fails); empty for an unknown name.
    Ref<NSObject> create(std::string_view name) const;
    template <class T>
    Ref<T> create(std::string_view name) const
    {
        Ref<NSObject> object = create(name);
        return Ref<T>(dynamic_cast<T*>(object.get()));
    }
    std::vector<std::string> names() const;
    void clear();

private:
    mutable std::mutex m_lock;
    std::map<std::string, Factory, std::less<>> m_factories;
};

// Threads started by performSelectorInBackground, tracked so that the main
// loop can wait for them before it shuts down.
namespace BackgroundThreads {
std::size_t RunningCount();
// Waits until every tracked thread has finished, running `pump` (say the main
// queue) between checks so that threads waiting for the main thread finish too.
void WaitAll(const std::function<void()>& pump);
}  // namespace BackgroundThreads

// Whether the caller runs on the main thread (the thread that started the process).
bool IsMainThread();

}  // namespace objc
