// Base of every document command: run operation, queue-or-direct answer, completion flag.
#pragma once

#include <cstdint>

#include "platform/engine/EngineUIFace.h"
#include "platform/engine/Forward.h"
#include "platform/engine/LiveTally.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

class DocumentCommand : public virtual Kernel::Countable, public DocumentCommandUIFace {
public:
    // The name shown to the user (menus, history).
    virtual Kernel::LocalisedString GetDisplayName() const;
    // The name under which CommandCoverage registers the command.
    virtual const char* GetCommandName() const = 0;
    // True: the command runs on the engine's worker (EnqueueCommand, then
    // WaitUntilCommandQueueEmpty). False: it runs directly on the caller's thread.
    virtual bool ShouldEnqueue() const { return true; }

    // The run operation: records the command for the coverage sessions, applies
    // the document's debug operations for it, then does the work. `document` is
    // null for commands that make their document (loading).
    void Run(DocumentController* document);

    // When set, finishing the command is reported to the user interface (the
    // journal). The regression harness clears it on its load and save commands.
    std::uint8_t m_reportCompletion = 1;

protected:
    DocumentCommand() = default;
    virtual void Execute(DocumentController* document) = 0;

private:
    Engine::LiveTally<DocumentCommand> m_tally;
};
