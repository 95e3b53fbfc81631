// Tool operations, tool names and the place tool's dropper.
#include "platform/engine/Tools.h"

#include <map>

#include "platform/engine/AffineTool.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/EngineUIFace.h"
#include "platform/kernel/Journal.h"

using platform::Journal;

namespace {

// The map is built once, on the first call, from the tool list and is shared by every lookup
// afterwards.
const std::map<ToolID, const char*>& ToolNames()
{
    static const std::map<ToolID, const char*> names{
#define VELMIRA_TOOL_NAME(name, number, cls, text) {ToolID(number), text},
        VELMIRA_TOOLS(VELMIRA_TOOL_NAME)
#undef VELMIRA_TOOL_NAME
    };
    return names;
}

// A listed tool of its class; the affine tool is bound to its document.
template <class ToolClass>
Tool* MakeListedTool(DocumentController&, ToolID id)
{
    // The caller takes the new tool into a counted handle. The class needs a constructor from
    // ToolID.
    return new ToolClass(id);
}

// The number is ignored here, so the affine tool's number is whatever its own constructor from the
// document gives it.
template <>
Tool* MakeListedTool<RasterTools::AffineTool>(DocumentController& document, ToolID)
{
    return new RasterTools::AffineTool(&document);
}

}  // namespace

bool IsListedTool(ToolID tool) { return ToolNames().count(tool) != 0; }

Kernel::LocalisedString GetToolIDDescription(ToolID tool)
{
    const auto& names = ToolNames();
    auto it = names.find(tool);
    if (it != names.end()) return Kernel::LocalisedString(it->second);
    // A number that is not listed still gets a name, for example "Tool 6".
    return Kernel::LocalisedString("Tool " + std::to_string(tool));
}

std::string DescribeTool(const Tool* tool)
{
    return Journal::Handle("tool", tool);
}

// Each entry is named "Tool." plus the operation, and its first argument is this tool's handle.
void Tool::Record(const char* operation, std::initializer_list<std::string> arguments) const
{
    std::vector<std::string> args{DescribeTool(this)};
    args.insert(args.end(), arguments.begin(), arguments.end());
    Journal::Instance().Add("engine", std::string("Tool.") + operation, std::move(args));
}

void Tool::ForceCursorInvalidate() { Record("ForceCursorInvalidate"); }
void Tool::PostContextMenuFirst() { Record("PostContextMenuFirst"); }
void Tool::PostContextMenuSecond() { Record("PostContextMenuSecond"); }

bool Tool::SetSelectionBox()
{
    // The call is journalled even when the answer is false.
    Record("SetSelectionBox");
    return m_canSetSelectionBox;
}

bool Tool::CanDelete(bool) const { return m_canDelete; }

bool Tool::Delete(bool all)
{
    // The call is journalled whether or not anything can be deleted. The answer is the flag set
    // through SetCanDelete.
    Record("Delete", {Journal::Bool(all)});
    return m_canDelete;
}

void DevelopTool::SetMode(Mode mode)
{
    // The mode is stored first, so it already holds the new value when the entry is journalled.
    m_mode = mode;
    Record("SetMode", {Journal::Number(int(mode))});
}

void LiquifyTool::SetMode(Mode mode)
{
    m_mode = mode;
    Record("SetMode", {Journal::Number(int(mode))});
}

void LiquifyTool::ResetMask() { Record("ResetMask"); }
void LiquifyTool::FillMask() { Record("FillMask"); }
void LiquifyTool::InvertMask() { Record("InvertMask"); }

void RefineSelectionTool::SetRefiningMask(bool refining)
{
    m_refiningMask = refining;
    Record("SetRefiningMask", {Journal::Bool(refining)});
}

void AssetDropper::SetObject(Kernel::Counted<Node> node, Kernel::Counted<const Story::StyleSheet> styleSheet)
{
    // The entry records the incoming node and style sheet before they replace the old ones.
    Journal::Instance().Add("engine", "AssetDropper.SetObject",
                            {Journal::Handle("node", node.Get()), Journal::Handle("stylesheet", styleSheet.Get())});
    m_node = std::move(node);
    m_styleSheet = std::move(styleSheet);
}

void AddStandardTools(DocumentController& document)
{
    // Calling this a second time adds nothing, because any existing tool stops it.
    if (!document.m_tools.empty()) return;
#define VELMIRA_ADD_TOOL(name, number, cls, text) \
    document.AddTool(Kernel::Counted<Tool>(MakeListedTool<cls>(document, ToolNumber::name)));
    // One AddTool is made per line of the list, in list order, with the line's ToolNumber
    // constant.
    VELMIRA_TOOLS(VELMIRA_ADD_TOOL)
#undef VELMIRA_ADD_TOOL
}
