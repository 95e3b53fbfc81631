// Documents, their history and macro.
#include "platform/engine/DocumentController.h"

#include "platform/engine/DocumentCommand.h"
#include "platform/engine/DocumentCommands.h"
#include "platform/engine/DocumentHistory.h"
#include "platform/engine/DocumentSnapshot.h"
#include "platform/engine/Macro.h"
#include "platform/engine/PersonaController.h"

using Engine::DocumentContent;
using Engine::DocumentState;

// The controller holds its content in a counted DocumentState. History objects share that same
// state, under its lock, rather than taking a copy.
DocumentController::DocumentController() : m_state(new DocumentState) {}

DocumentController::DocumentController(DocumentContent content) : m_state(new DocumentState(std::move(content))) {}

DocumentController::~DocumentController() = default;

Kernel::Counted<DocumentHistory> DocumentController::GetDocumentHistory() const
{
    // Each call makes a new DocumentHistory that shares m_state, so it sees later changes and
    // keeps the state alive for as long as it exists.
    return Kernel::Counted<DocumentHistory>(new DocumentHistory(m_state));
}

// Commands are built from the stored operations while the lock is held, and the Macro is made
// after it is released. Each call answers new command objects.
Kernel::Counted<Macro> DocumentController::GetMacro() const
{
    std::vector<Kernel::Counted<DocumentCommand>> commands;
    {
        std::lock_guard<std::mutex> hold(m_state->lock);
        for (const auto& op : m_state->content.macro) commands.push_back(MakeDrawCommand(op));
    }
    return Kernel::Counted<Macro>(new Macro(std::move(commands)));
}

// A null command is ignored. Otherwise the command is handed to PersonaController together with
// this controller and its queue counter.
void DocumentController::EnqueueCommand(Kernel::Counted<DocumentCommand> command)
{
    if (!command) return;
    PersonaController::GetInstance()->EnqueueForDocument(Kernel::Counted<DocumentController>(this), std::move(command),
                                                         GetQueueCounter());
}

// The command runs at once on the caller's thread, skipping the queue.
void DocumentController::ExecuteCommandDirect(Kernel::Counted<DocumentCommand> command)
{
    if (command) command->Run(this);
}

// Answers true only when nothing is pending once the wait ends; a command enqueued after the wait
// makes it false.
bool DocumentController::PrepareForRemoval()
{
    WaitUntilCommandQueueEmpty();
    return GetQueueCounter()->GetPending() == 0;
}

std::uint32_t DocumentController::GetFormat() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->content.format;
}

Kernel::String DocumentController::GetProfileName() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->content.profile;
}

// The default ICC profile is answered only when the stored name equals the format's default name.
// For example, Grey8 with "Generic Grey" gets it, while Grey8 with any other name gets null.
// Format and name are read under separate locks.
Kernel::Counted<Raster::ICCProfile> DocumentController::GetProfile() const
{
    const std::uint32_t format = GetFormat();
    const char* defaultName = Engine::DefaultProfileName(format);
    if (!defaultName || GetProfileName() != defaultName) return nullptr;
    return Raster::ICCManager::GetInstance()->GetDefaultProfileForFormat(format);
}

std::size_t DocumentController::GetSpreadCount() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->content.spreads.size();
}

std::size_t DocumentController::GetSnapshotCount() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->content.snapshots.size();
}

// An index past the end answers null. A valid one gives the snapshot's info with the state
// flattened at its depth.
Kernel::Counted<DocumentSnapshot> DocumentController::GetSnapshotAtIndex(std::size_t index) const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    const DocumentContent& content = m_state->content;
    if (index >= content.snapshots.size()) return nullptr;
    const auto& info = content.snapshots[index];
    return Kernel::Counted<DocumentSnapshot>(new DocumentSnapshot(info, content.StateAtDepth(info.depth)));
}

// The whole content is replaced by the snapshot's state, including history, macro, snapshots and
// debug options. The parameters are not read.
bool DocumentController::NewDocument(Kernel::Counted<DocumentSnapshot> snapshot, const NewDocParams&)
{
    if (!snapshot) return false;
    std::lock_guard<std::mutex> hold(m_state->lock);
    m_state->content = snapshot->GetState();
    return true;
}

DocumentContent DocumentController::GetContent() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->content;
}

// The UI face keeps a pointer into the state's fadeRewind, which stays valid while this history
// holds m_state.
DocumentHistory::DocumentHistory(Kernel::Counted<DocumentState> state)
    : DocumentHistoryUIFace(&state->fadeRewind), m_state(std::move(state)) {}

DocumentHistory::~DocumentHistory() = default;

std::int32_t DocumentHistory::GetSize() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return std::int32_t(m_state->content.history.size());
}

std::int32_t DocumentHistory::GetUndoPosition() const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return m_state->content.undoPosition;
}

void DocumentHistory::EnforceStackLimit()
{
    // The stack limit is fetched before the document lock is taken, so PersonaController is never
    // called while the lock is held.
    const std::int32_t limit = PersonaController::GetInstance()->GetStackLimit();
    std::lock_guard<std::mutex> hold(m_state->lock);
    m_state->content.EnforceStackLimit(limit);
}

Macro::Macro(std::vector<Kernel::Counted<DocumentCommand>> commands) : m_commands(std::move(commands)) {}

Macro::~Macro() = default;
