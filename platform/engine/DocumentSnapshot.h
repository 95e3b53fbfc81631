// A named state of a document, from which a new document can be made.
#pragma once

#include <cstdint>

#include "platform/engine/DocumentContent.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

class DocumentSnapshot : public virtual Kernel::Countable {
public:
    DocumentSnapshot(Engine::SnapshotInfo info, Engine::DocumentContent state)
        : m_info(std::move(info)), m_state(std::move(state))
    {
    }

    const Kernel::String& GetDescription() const { return m_info.description; }
    std::int32_t GetHistoryDepth() const { return m_info.depth; }
    // Whether the regression harness compares renders of this snapshot.
    bool IsWanted() const { return m_info.wanted; }
    // The document state the snapshot records (base and applied history merged).
    const Engine::DocumentContent& GetState() const { return m_state; }

private:
    Engine::SnapshotInfo m_info;
    Engine::DocumentContent m_state;
};
