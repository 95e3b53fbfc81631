// A document's undo history: its size, the undo position and the stack limit.
#pragma once

#include <cstdint>

#include "platform/engine/EngineUIFace.h"
#include "platform/kernel/Counted.h"

namespace Engine {
class DocumentState;
}

class DocumentHistory : public virtual Kernel::Countable, public DocumentHistoryUIFace {
public:
    explicit DocumentHistory(Kernel::Counted<Engine::DocumentState> state);
    ~DocumentHistory() override;

    // The number of entries, applied or not.
    std::int32_t GetSize() const;
    // The number of applied entries: SetHistoryIndexCommand(GetUndoPosition() - 1)
    // re-applies them all, SetHistoryIndexCommand(-1) leaves only the base.
    std::int32_t GetUndoPosition() const;
    // Applies PersonaController's stack limit: the oldest applied entries move
    // into the base, undone entries beyond the limit are dropped.
    void EnforceStackLimit();

private:
    Kernel::Counted<Engine::DocumentState> m_state;
};
