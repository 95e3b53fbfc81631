// The workspace base: creation, hooks and the persona ID's text.
#include "platform/uiframework/WorkspaceInfo.h"

#include "platform/kernel/Journal.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"

using platform::Journal;

namespace {
// Every initWithID reads this, and only the testing hook sets it, so a test can make each
// initialiser fail.
bool g_workspaceInitFails = false;
}  // namespace

namespace uiframework::testing {
void SetWorkspaceInitFails(bool fails) { g_workspaceInitFails = fails; }
}  // namespace uiframework::testing

std::string PersonaIDText(std::uint32_t personaID)
{
    std::string text = "'";
    // Takes the four bytes from high to low; one byte outside printable ASCII (0x20 to 0x7E) gives
    // the decimal number instead, e.g. 1 gives "1".
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((personaID >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E) return std::to_string(personaID);
        text += c;
    }
    return text + "'";
}

bool WorkspaceInfo::initWithID(std::uint32_t personaID, const Kernel::StringT<Kernel::TEncUtf8>& name,
                               const Kernel::StringT<Kernel::TEncUtf8>& menu, ToolID tool)
{
    // Fails on the test hook, a zero ID or an empty name; an empty menu name is still accepted.
    if (!NSObject::init() || g_workspaceInitFails || personaID == 0 || name.IsEmpty()) return false;
    m_personaID = personaID;
    m_name = Kernel::String(name.str());
    m_menu = Kernel::String(menu.str());
    m_tool = tool;
    return true;
}

WorkspaceInfo::~WorkspaceInfo() = default;

void WorkspaceInfo::record(const char* hook) const
{
    // Each hook is journalled as "WorkspaceInfo.<hook>", with the persona ID's text as its only
    // argument.
    Journal::Instance().Add("UIFramework", std::string("WorkspaceInfo.") + hook, {PersonaIDText(m_personaID)});
}

void WorkspaceInfo::startup() { record("startup"); }
void WorkspaceInfo::shutdown() { record("shutdown"); }
void WorkspaceInfo::resetMenusAndKeys() { record("resetMenusAndKeys"); }
