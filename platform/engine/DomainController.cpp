// The per-document queue counter and the wait until a document's queue is empty.
#include "platform/engine/DomainController.h"

#include "platform/engine/PersonaController.h"

void CommandQueueCounter::Added()
{
    std::lock_guard<std::mutex> hold(m_lock);
    ++m_pending;
}

void CommandQueueCounter::Finished()
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (--m_pending == 0) m_empty.notify_all();
}

void CommandQueueCounter::WaitUntilEmpty()
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_empty.wait(hold, [this] { return m_pending == 0; });
}

int CommandQueueCounter::GetPending() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_pending;
}

DomainController::DomainController() : m_queue(new CommandQueueCounter) {}

DomainController::~DomainController() = default;

void DomainController::WaitUntilCommandQueueEmpty() const
{
    // A command that waits for its own queue would wait for itself.
    if (PersonaController::GetInstance()->IsWorkerThread()) return;
    m_queue->WaitUntilEmpty();
}
