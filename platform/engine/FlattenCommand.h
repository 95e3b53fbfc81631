// The command library's flatten: the applied history becomes the base content.
#pragma once

#include "platform/engine/DocumentCommand.h"

namespace Commands {

// Moves every applied history entry into the base and drops the undone ones;
// the render does not change and the history is empty afterwards.
class FlattenCommand : public DocumentCommand {
public:
    FlattenCommand() = default;
    ~FlattenCommand() override = default;
    const char* GetCommandName() const override { return "Flatten"; }

protected:
    void Execute(DocumentController* document) override;
};

}  // namespace Commands
