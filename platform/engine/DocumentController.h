// A document: its content, history, macro and snapshots, its format and profile, its command queue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/engine/DocumentContent.h"
#include "platform/engine/DocumentControllerArchive.h"
#include "platform/engine/DomainController.h"
#include "platform/engine/EngineUIFace.h"
#include "platform/engine/Forward.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"
#include "platform/raster/ICCManager.h"

namespace Engine {
class DocumentState;
}

class DocumentController : public DomainController, public DocumentControllerArchive, public DocumentControllerUIFace {
public:
    // Options of a document made from a snapshot; none are needed here.
    struct NewDocParams {};

    // An empty document (no spreads) until NewDocument fills it.
    DocumentController();
    explicit DocumentController(Engine::DocumentContent content);
    ~DocumentController() override;

    Kernel::Counted<DocumentHistory> GetDocumentHistory() const;
    Kernel::Counted<Macro> GetMacro() const;

    // Queues `command` on the engine's worker; returns at once.
    void EnqueueCommand(Kernel::Counted<DocumentCommand> command);
    // The direct-run operation: runs `command` on the calling thread now.
    void ExecuteCommandDirect(Kernel::Counted<DocumentCommand> command);
    // Called right before the document is handed back to the engine for
    // closing: lets its queued commands finish. Answers true when none is left.
    virtual bool PrepareForRemoval();

    std::uint32_t GetFormat() const;
    // The name of the document's colour profile.
    Kernel::String GetProfileName() const;
    // The colour manager's default profile of the document's format when the
    // document names that format's default profile, else null. The same object
    // on every call (colour transforms are cached by profile identity).
    Kernel::Counted<Raster::ICCProfile> GetProfile() const;
    std::size_t GetSpreadCount() const;

    std::size_t GetSnapshotCount() const;
    // Null for an index out of range.
    Kernel::Counted<DocumentSnapshot> GetSnapshotAtIndex(std::size_t index) const;
    // Makes this document the state that `snapshot` records. False (and no
    // change) for a null snapshot.
    bool NewDocument(Kernel::Counted<DocumentSnapshot> snapshot, const NewDocParams& params);

    // A copy of the whole content, taken under the document's lock.
    Engine::DocumentContent GetContent() const;
    // Runs `change` on the content under the document's lock.
    template <class F>
    auto ModifyContent(F&& change);
    // Runs `read` on the content under the document's lock, without copying it.
    template <class F>
    auto ReadContent(F&& read) const;

    const Kernel::Counted<Engine::DocumentState>& GetState() const { return m_state; }

private:
    Kernel::Counted<Engine::DocumentState> m_state;
};

#include "platform/engine/DocumentState.h"

template <class F>
auto DocumentController::ModifyContent(F&& change)
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return change(m_state->content);
}

template <class F>
auto DocumentController::ReadContent(F&& read) const
{
    std::lock_guard<std::mutex> hold(m_state->lock);
    return read(std::as_const(m_state->content));
}
