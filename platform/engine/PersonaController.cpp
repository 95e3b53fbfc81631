// The engine singleton: start-up, shut-down, documents, the command worker.
#include "platform/engine/PersonaController.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <string_view>

#include "platform/engine/DocumentCommand.h"
#include "platform/engine/DocumentController.h"
#include "platform/kernel/Journal.h"
#include "platform/kernel/Trace.h"

namespace {

// This is process-wide and read and written with relaxed order, since no other data is published
// through it.
std::atomic<int> g_activeTarget{0};

}  // namespace

void CommonPropertyCollections::SetActiveTarget(int linkTarget)
{
    g_activeTarget.store(linkTarget, std::memory_order_relaxed);
}

int CommonPropertyCollections::GetActiveTarget()
{
    return g_activeTarget.load(std::memory_order_relaxed);
}

PersonaController* PersonaController::GetInstance()
{
    // A function-local static is built once, on the first call, even with threads racing; its
    // destructor runs at program exit.
    static PersonaController instance;
    return &instance;
}

PersonaController::~PersonaController()
{
    // The worker must be joined or detached before destruction, because a joinable std::thread's
    // destructor calls std::terminate.
    StopWorker();
}

void PersonaController::InitPersona(const Kernel::String& name, int memoryMegabytes, int, const Kernel::String& dataFolder1,
                                    const Kernel::String& dataFolder2, const Kernel::String& dataFolder3,
                                    const Kernel::String& dataFolder4, const Kernel::String& resourcesFolder, int,
                                    int cpuCount, double, bool, bool, bool, bool, bool, bool, bool, bool, bool,
                                    bool hardware, Kernel::Counted<Kernel::LockFileCreator>,
                                    Kernel::Counted<const MigrationPlatformData>, bool, bool, bool, bool)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_startup = {name, memoryMegabytes, {dataFolder1, dataFolder2, dataFolder3, dataFolder4}, resourcesFolder, cpuCount,
                 hardware};
    // Each start-up resets the history limit to the default, replacing any earlier SetStackLimit.
    m_stackLimit = kDefaultStackLimit;
    m_initialised = true;
}

void PersonaController::ShutdownPersona()
{
    // The worker is stopped first and drains the whole queue, so no queued command runs against a
    // document released below.
    StopWorker();
    std::vector<Kernel::Counted<DocumentController>> documents, held;
    Kernel::Counted<Kernel::UnsharedPropertyCollectionManager> manager;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The swaps empty the members under the lock; the locals drop their references when the
        // function returns, after the lock is gone.
        documents.swap(m_documents);
        held.swap(m_heldDocuments);
        manager.swap(m_propertyManager);
        m_schedulingSink = nullptr;
        m_initialised = false;
    }
    // Released outside the lock: a document's destructor may reach the engine.
}

bool PersonaController::IsInitialised() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_initialised;
}

PersonaController::NotificationSink PersonaController::GetNotificationSink()
{
    return [](const Kernel::String& notification) {
        platform::Journal::Instance().Add("engine", "Notification", {platform::Journal::Text(notification.view())});
    };
}

void PersonaController::SetPropertyCollectionManager(Kernel::Counted<Kernel::UnsharedPropertyCollectionManager> manager)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_propertyManager = std::move(manager);
}

void PersonaController::LoadFontsAndPropertyCollections()
{
    // Records a journal entry and does nothing else.
    platform::Journal::Instance().Add("engine", "LoadFontsAndPropertyCollections");
}

void PersonaController::InitialiseDefaultAssistantOptions(bool defaults)
{
    platform::Journal::Instance().Add("engine", "InitialiseDefaultAssistantOptions", {platform::Journal::Bool(defaults)});
}

void PersonaController::SetSchedulingSink(SchedulingSink sink)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_schedulingSink = std::move(sink);
}

void PersonaController::AddDocumentController(const Kernel::Counted<DocumentController>& document)
{
    if (!document) return;
    // The flag is read before m_lock is taken, so no call into the document runs under the
    // engine's lock.
    const bool holdReference = document->ReadContent([](const auto& content) { return content.debug.holdReference; });
    std::lock_guard<std::mutex> hold(m_lock);
    // A document added twice is listed twice and counted twice; each removal drops one entry.
    m_documents.push_back(document);
    if (holdReference) m_heldDocuments.push_back(document);  // the designed reference leak
}

void PersonaController::RemoveDocumentController(Kernel::Counted<DocumentController> document)
{
    // The handle taken out holds the reference until after the lock's scope, so a destructor that
    // reaches the engine does not find m_lock held. A copy in m_heldDocuments is left alone.
    Kernel::Counted<DocumentController> removed;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto it = std::find(m_documents.begin(), m_documents.end(), document);
        if (it == m_documents.end()) return;
        removed = std::move(*it);
        m_documents.erase(it);
    }
}

std::size_t PersonaController::GetDocumentCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_documents.size();
}

void PersonaController::SetStackLimit(std::int32_t limit)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Negative limits become 0.
    m_stackLimit = std::max(limit, 0);
}

std::int32_t PersonaController::GetStackLimit() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_stackLimit;
}

void PersonaController::EnqueueForDocument(Kernel::Counted<DocumentController> document,
                                           Kernel::Counted<DocumentCommand> command,
                                           Kernel::Counted<CommandQueueCounter> counter)
{
    // A null document is queued as given and reaches Run as a null pointer. A null command or
    // counter is dropped without being counted.
    if (!command || !counter) return;
    // The command is counted before it is queued, so the counter includes it before the worker can
    // call Finished for it.
    counter->Added();
    std::lock_guard<std::mutex> hold(m_queueLock);
    // The worker starts on the first command, and again after StopWorker has moved the previous
    // thread out.
    if (!m_worker.joinable()) {
        m_stopping = false;
        m_worker = std::thread([this] { WorkerLoop(); });
        // m_queueLock is still held here, so the new thread cannot take a command before its id is
        // stored.
        m_workerId.store(m_worker.get_id(), std::memory_order_release);
    }
    m_queue.push_back({std::move(document), std::move(command), std::move(counter)});
    m_queueSignal.notify_one();
}

bool PersonaController::IsWorkerThread() const
{
    return std::this_thread::get_id() == m_workerId.load(std::memory_order_acquire);
}

namespace {

// Says which queued command failed and how, in a fixed buffer: after a
// bad_alloc there may be no memory for a string, and nothing may leave the
// worker's loop.
void ReportQueuedCommandFault(const char* name, const char* how, const char* detail) noexcept
{
    char text[512];
    // snprintf returns the full length it wanted, which can exceed the buffer. A 600-character
    // name gives a length above 511, while only 511 characters and the terminator are stored.
    const int length = std::snprintf(text, sizeof text, "Document engine: the queued command %s%s%s\n", name, how, detail);
    if (length < 0) return;
    // A cut text still ends its line.
    if (std::size_t(length) >= sizeof text) text[sizeof text - 2] = '\n';
    try {
        // The view ends at the forced newline: at most 511 characters, never the terminator.
        Kernel::Trace(std::string_view(text, std::min(std::size_t(length), sizeof text - 1)));
    } catch (...) {
        // A trace being captured may fail to grow; the worker goes on all the same.
    }
}

}  // namespace

void PersonaController::WorkerLoop()
{
    // The queue lock is held everywhere in the loop except while a command runs.
    std::unique_lock<std::mutex> hold(m_queueLock);
    for (;;) {
        m_queueSignal.wait(hold, [this] { return m_stopping || !m_queue.empty(); });
        // A stop request is acted on only once the queue is empty, so commands queued before
        // StopWorker still run.
        if (m_queue.empty()) return;  // stopping, and everything queued has run
        QueuedCommand next = std::move(m_queue.front());
        m_queue.pop_front();
        // This is set under the lock before unlocking, so WaitUntilIdle sees a command in flight
        // even though the queue is already empty.
        m_running = true;
        hold.unlock();
        try {
            next.command->Run(next.document.Get());
        } catch (const std::bad_alloc&) {
            ReportQueuedCommandFault(next.command->GetCommandName(), " ran out of memory", "");
        } catch (const std::exception& e) {
            ReportQueuedCommandFault(next.command->GetCommandName(), " failed: ", e.what());
        }
        // Drop the handles first, so a waiter that wakes up sees the counts
        // without the worker's references.
        next.command.Reset();
        next.document.Reset();
        // Finished is called after the other handles are dropped and before the counter's own
        // handle goes.
        next.counter->Finished();
        next.counter.Reset();
        hold.lock();
        m_running = false;
        // Idle waiters are woken only when nothing is left to run.
        if (m_queue.empty()) m_idleSignal.notify_all();
    }
}

bool PersonaController::WaitUntilIdle()
{
    // Otherwise the worker would wait forever for its own command to finish.
    if (IsWorkerThread()) return false;
    std::unique_lock<std::mutex> hold(m_queueLock);
    // This is taken before waiting, so the answer says whether there was work at the call, not
    // whether any ran since.
    const bool pending = m_running || !m_queue.empty();
    m_idleSignal.wait(hold, [this] { return !m_running && m_queue.empty(); });
    return pending;
}

void PersonaController::StopWorker()
{
    std::thread worker;
    {
        std::lock_guard<std::mutex> hold(m_queueLock);
        if (!m_worker.joinable()) return;
        m_stopping = true;
        m_queueSignal.notify_all();
        // The thread is moved out under the lock and joined outside it, because the worker needs
        // m_queueLock to finish its last command and leave.
        worker = std::move(m_worker);
    }
    // A thread joining itself makes join throw, so a stop from inside a command detaches instead.
    if (worker.get_id() == std::this_thread::get_id()) {
        worker.detach();  // shut down from a command: the loop ends by itself
    } else {
        worker.join();
    }
    // The id is cleared after the join or detach, so IsWorkerThread answers false on every thread
    // until a new worker starts.
    m_workerId.store(std::thread::id(), std::memory_order_release);
}
