// The storage side of a document: background offlining of its data to disk.
#pragma once

#include <atomic>

#include "platform/kernel/Counted.h"

// This engine keeps every document in memory, so offlining is only a state:
// a loaded document may be offlined until StopOfflining is called.
class DocumentControllerArchive : public virtual Kernel::Countable {
public:
    void StopOfflining() { m_offlining.store(false, std::memory_order_release); }
    bool IsOfflining() const { return m_offlining.load(std::memory_order_acquire); }

protected:
    DocumentControllerArchive() = default;
    ~DocumentControllerArchive() override = default;

private:
    std::atomic<bool> m_offlining{true};
};
