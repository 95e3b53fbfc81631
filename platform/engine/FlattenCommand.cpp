// Flattening a document's history into its base content.
#include "platform/engine/FlattenCommand.h"

#include "platform/engine/DocumentController.h"

namespace Commands {

void FlattenCommand::Execute(DocumentController* document)
{
    if (document) document->ModifyContent([](Engine::DocumentContent& content) { content.EnforceStackLimit(0); });
}

}  // namespace Commands
