// The run operation shared by every document command.
#include "platform/engine/DocumentCommand.h"

#include "platform/engine/CommandCoverage.h"
#include "platform/engine/DebugOperations.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/testing/DocumentEngineTesting.h"
#include "platform/kernel/Journal.h"

// Counts the DocumentCommand objects alive right now, through the LiveTally that each command
// holds as a member.
std::size_t engine::testing::LiveCommandCount() { return Engine::LiveTally<DocumentCommand>::Live(); }

Kernel::LocalisedString DocumentCommand::GetDisplayName() const
{
    return Kernel::LocalisedString(GetCommandName());
}

// Coverage is recorded before the debug operations, so a command set to assert or crash still
// shows up in live sessions. A null document skips the debug step, and the journal entry is added
// only when m_reportCompletion is nonzero.
void DocumentCommand::Run(DocumentController* document)
{
    const char* name = GetCommandName();
    CommandCoverage::Record(name);
    if (document)
        Engine::ApplyDebugOperations(document->ReadContent([](const auto& content) { return content.debug; }), name);
    Execute(document);
    if (m_reportCompletion) platform::Journal::Instance().Add("engine", "CommandFinished", {platform::Journal::Text(name)});
}
