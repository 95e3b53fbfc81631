// The command-queue side of a document: what is queued for it and the wait until it is done.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/kernel/Counted.h"

// Counts the commands of one document that are queued or running. The worker
// signals through it after dropping its handles of the command and document,
// so it is a counted object of its own that may outlive the document.
class CommandQueueCounter : public virtual Kernel::Countable {
public:
    void Added();
    void Finished();
    void WaitUntilEmpty();
    int GetPending() const;

private:
    mutable std::mutex m_lock;
    std::condition_variable m_empty;
    int m_pending = 0;
};

class DomainController : public virtual Kernel::Countable {
public:
    // Blocks until every command queued for this document has run and the
    // worker has released it. Called on the worker itself it returns at once.
    void WaitUntilCommandQueueEmpty() const;

protected:
    DomainController();
    ~DomainController() override;

    const Kernel::Counted<CommandQueueCounter>& GetQueueCounter() const { return m_queue; }

private:
    Kernel::Counted<CommandQueueCounter> m_queue;
};
