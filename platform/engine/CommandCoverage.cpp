// The command registry and the recording sessions.
#include "platform/engine/CommandCoverage.h"

#include <mutex>
#include <vector>

namespace {

// Every command the engine can run: name and detail, one line each.
#define VELMIRA_ENGINE_COMMANDS(X)                                                     \
    X("DeduplicateTilestore", "Deduplicate tile store (DeduplicateTilestoreCommand)") \
    X("FillRect", "Fill rectangle (FillRectCommand)")                                 \
    X("Flatten", "Flatten (Commands::FlattenCommand)")                                \
    X("LoadDocument", "Load document (LoadDocumentCommand)")                          \
    X("ReplayMacro", "Replay macro (ReplayMacroCommand)")                             \
    X("SaveDocumentAs", "Save document as (SaveDocumentAsCommand)")                   \
    X("SetHistoryIndex", "Set history index (SetHistoryIndexCommand)")                \
    X("SetPixel", "Set pixel (SetPixelCommand)")

// g_sessionsLock guards both the list of live sessions and every session's name set. Record adds
// names while holding it and GetRecordedCommands copies under it, so a session can be read while
// other threads are running commands.
std::mutex g_sessionsLock;
// The list is a function-local static, so it is built on the first call from any of the functions
// below.
std::vector<CommandCoverage::Session*>& Sessions()
{
    static std::vector<CommandCoverage::Session*> sessions;
    return sessions;
}

}  // namespace

// Each line of VELMIRA_ENGINE_COMMANDS becomes one registry entry. Because map emplace never
// overwrites, a repeated name would keep its first detail text.
CommandCoverage::CommandCoverage()
{
#define X(name, detail) m_commands.emplace(name, detail);
    VELMIRA_ENGINE_COMMANDS(X)
#undef X
}

// The registry is built once, on first call, and is never changed afterwards.
const CommandCoverage* CommandCoverage::Instance()
{
    static const CommandCoverage instance;
    return &instance;
}

// Answers the detail text, not the name. For example, "SetPixel" gives "Set pixel
// (SetPixelCommand)", and an unregistered name gives an empty String.
Kernel::String CommandCoverage::_FindCommandName(const Kernel::String& name) const
{
    auto it = m_commands.find(name);
    return it == m_commands.end() ? Kernel::String() : it->second;
}

// The name is not checked against the registry. Every name goes into every live session, and with
// no sessions alive the call only takes the lock.
void CommandCoverage::Record(const char* name)
{
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    for (Session* session : Sessions()) session->Add(name);
}

// A session sees only commands recorded after it registers here. Commands that ran earlier are
// never in its set.
CommandCoverage::Session::Session()
{
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    Sessions().push_back(this);
}

// Removal waits for the lock, so a Record already walking the list finishes before this session
// leaves it.
CommandCoverage::Session::~Session()
{
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    auto& sessions = Sessions();
    std::erase(sessions, this);
}

// Answers a copy taken under the lock, so the caller can use it while more names arrive.
std::set<Kernel::String> CommandCoverage::Session::GetRecordedCommands() const
{
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    return m_names;
}

// Add takes no lock itself: it relies on Record already holding g_sessionsLock. A repeated name
// keeps a single set entry.
void CommandCoverage::Session::Add(const char* name)
{
    m_names.emplace(name);
}
