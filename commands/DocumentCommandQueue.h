// Queuing a document command for the current view's document.
#pragma once

#include <utility>

#include "commands/CurrentDocumentLookups.h"
#include "platform/engine/PersonaController.h"

// Queues `command` for the view's document through a handle of our own on it, released after the call; an empty
// document handle without a view.
inline void QueueDocumentCommand(Kernel::Counted<DocumentCommand> command, DocumentView* view)
{
    PersonaController::GetInstance()->EnqueueCommand(std::move(command), ViewDocument(view), false);
}

// A new Command for the current view's document, made once the view is held and released before it.
template <class Command, class... Args>
void QueueNewDocumentCommand(Args... args)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    QueueDocumentCommand(Kernel::MakeCounted<Command>(args...), view.get());
}
