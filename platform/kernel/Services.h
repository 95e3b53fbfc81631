// Small kernel services that the document engine's set-up and shut-down call.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

namespace Kernel {

// Per-class property caches shared between objects. Caches register a sweep
// function; SweepAll drops what no object uses any more (all of it when `all`).
class SharedClassProperties {
public:
    using Sweeper = std::function<void(bool all)>;
    static std::size_t Register(Sweeper sweeper);
    static void Unregister(std::size_t id);
    static void SweepAll(bool all);
};

// Ends the serialisation services; later serialisation is refused.
void ShutdownSerialisation();
bool IsSerialisationShutDown();

// A unit of work that a user interface would schedule later.
class Schedulable : public virtual Countable {
public:
    enum class Action { Schedule = 0, Unschedule = 1, Run = 2 };
    virtual void Run() {}
};

// Creates lock files that keep a document from being opened twice.
class LockFileCreator : public virtual Countable {};

// A property collection manager that is not shared between processes: it
// forwards every change notification to its sink.
class UnsharedPropertyCollectionManager : public virtual Countable {
public:
    using NotificationSink = std::function<void(const String& notification)>;
    explicit UnsharedPropertyCollectionManager(NotificationSink sink) : m_sink(std::move(sink)) {}
    void Notify(const String& notification) const { if (m_sink) m_sink(notification); }

private:
    NotificationSink m_sink;
};

}  // namespace Kernel
