// A small application built on the UI framework, for its tests.
#include "tests/platform/uiframework/UITestClasses.h"

#include "platform/engine/Tools.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/Document.h"

using platform::Journal;

namespace uitest {

// Maps the "reportTool:" selector to reportTool. respondsToSelector and performSelector below look
// in this table before they fall back to NSObject.
const ActionTable<ToolProbe> ToolProbe::kActions{{"reportTool:", &ToolProbe::reportTool}};

// Follows controller, then current view, then tool, and stops with an empty tool at the first
// null. A journal entry is therefore added even when there is no controller or view. The sender is
// ignored.
void ToolProbe::reportTool(NSObject*)
{
    AppController* controller = AppController::controller();
    DocumentView* view = controller ? controller->getCurrentView() : nullptr;
    Kernel::Counted<Tool> tool = view ? view->currentTool() : Kernel::Counted<Tool>();
    Journal::Instance().Add("Probe", "reportTool", {DescribeTool(tool.Get())});
}

// Records every key offered with its modifier mask; key "t" with mask 4 becomes "key t 4". Only
// the key "t" is accepted, and every other key is refused.
bool RecordingKeys::acceptKey(const NSString& key, NSUInteger modifierMask)
{
    events.push_back("key " + key.str() + " " + std::to_string(modifierMask));
    return key == "t";
}

// A null request, or one with no notification, records just "menu". Otherwise the kind is added,
// along with the table index when the additional data casts to table text tool menu data. When the
// cast yields null, the index is -1.
void RecordingKeys::showContextMenu(ContextMenuRequestObject* request)
{
    Kernel::Counted<ContextMenuRequest> r = request ? request->cNotification() : nullptr;
    std::string text = "menu";
    if (r) {
        text += " kind=" + std::to_string(r->m_kind);
        auto* table = Kernel::fast_dynamic_cast<TableTextTool::ContextMenuData*>(r->m_additionalData.Get());
        text += " index=" + std::to_string(table ? table->m_tableIndex : -1);
    }
    events.push_back(text);
}

// Each call builds a new array of two workspaces. Each workspace gets its own RecordingKeys from
// TestWorkspace's member initialiser.
Ref<NSArray> UITestController::createWorkspaces()
{
    Ref<NSArray> all = NSArray::array();
    all->addObject(New<TestWorkspace>(&TestWorkspace::initWithID, kVect, Kernel::String("Designer"), Kernel::String("MainMenuTest"), ToolID(1)));
    all->addObject(New<TestWorkspace>(&TestWorkspace::initWithID, kPixe, Kernel::String("Pixel"), Kernel::String(""), ToolID(36)));
    return all;
}

// Only the application and probe classes are registered by name. The other classes here are made
// directly with New.
void RegisterClasses(objc::ClassRegistry& registry)
{
    registry.add<UITestApp>("UITestApp");
    registry.add<ToolProbe>("ToolProbe");
}

}  // namespace uitest
