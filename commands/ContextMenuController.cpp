// The context menu controller: creation from the "ContextMenu" nib and the dispatch of a right click's request.
#include "commands/ContextMenuController.h"

#include <cstdint>

#include "appshell/Localisation.h"
#include "commands/CurrentDocumentLookups.h"
#include "platform/appframework/Application.h"
#include "platform/appframework/Texts.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSEvent.h"
#include "platform/engine/PersonaController.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/NSMakeString.h"

namespace {

// How a table menu item is tagged.
enum class TableTag { Index, Zero, None };

// One position of a table menu; a null key is a separator.
struct TableEntry {
    // The untranslated title, localised under the "Context menu" context when the menu is built; a
    // null key makes the entry a separator, and its action and tag are then never read.
    const char* key;
    // The name of the selector the item sends; every table item is aimed at the table commands
    // object.
    const char* action;
    // Chooses the item's tag in BuildTableMenu: Index gives the request's table index, Zero gives
    // 0, None gives -1.
    TableTag tag;
};

// Only the null key of this shared entry is read, so its Zero tag never reaches a menu.
constexpr TableEntry kSeparator{nullptr, nullptr, TableTag::Zero};

// Every item carries the table index, so all nine items share one tag; for this reason
// showContextMenu does no tag-based removal on this menu or the column menu.
const TableEntry kRowMenu[] = {
    {"Insert Row", "insertRow:", TableTag::Index},
    {"Delete Row", "deleteRow:", TableTag::Index},
    kSeparator,
    {"Merge Cells", "mergeRowCells:", TableTag::Index},
    {"Separate Cells", "separateRowCells:", TableTag::Index},
    kSeparator,
    {"AutoFit Row to Contents", "autoFitRow:", TableTag::Index},
    {"Sort Ascending", "sortByRowAscending:", TableTag::Index},
    {"Sort Descending", "sortByRowDescending:", TableTag::Index},
};

const TableEntry kColumnMenu[] = {
    {"Insert Column", "insertColumn:", TableTag::Index},
    {"Delete Column", "deleteColumn:", TableTag::Index},
    kSeparator,
    {"Merge Cells", "mergeColumnCells:", TableTag::Index},
    {"Separate Cells", "separateColumnCells:", TableTag::Index},
    kSeparator,
    {"AutoFit Column to Contents", "autoFitColumn:", TableTag::Index},
    {"Sort Ascending", "sortByColumnAscending:", TableTag::Index},
    {"Sort Descending", "sortByColumnDescending:", TableTag::Index},
};

// The first six items are tagged 0 and the four sort items -1, so the table index is not used by
// this menu.
const TableEntry kCellsMenu[] = {
    {"Merge Cells", "mergeTableCells:", TableTag::Zero},
    {"Separate Cells", "separateTableCells:", TableTag::Zero},
    kSeparator,
    {"Evenly Distribute Columns", "evenlyDistributeTableColumns:", TableTag::Zero},
    {"Evenly Distribute Rows", "evenlyDistributeTableRows:", TableTag::Zero},
    kSeparator,
    {"AutoFit Row(s)", "autoFitCurrentRows:", TableTag::Zero},
    {"AutoFit Column(s)", "autoFitCurrentColumns:", TableTag::Zero},
    {"Sort by Row Ascending", "sortByRowAscending:", TableTag::None},
    {"Sort by Row Descending", "sortByRowDescending:", TableTag::None},
    {"Sort by Column Ascending", "sortByColumnAscending:", TableTag::None},
    {"Sort by Column Descending", "sortByColumnDescending:", TableTag::None},
};

// Only "Evenly Distribute Rows" is tagged 0; the rest are tagged -1.
const TableEntry kRowsMenu[] = {
    {"Insert Row", "insertRows:", TableTag::None},
    {"Delete Row(s)", "deleteRows:", TableTag::None},
    kSeparator,
    {"Merge Cells", "mergeTableCells:", TableTag::None},
    {"Separate Cells", "separateTableCells:", TableTag::None},
    kSeparator,
    {"Evenly Distribute Rows", "evenlyDistributeTableRows:", TableTag::Zero},
    kSeparator,
    {"AutoFit Row to Contents", "autoFitCurrentRows:", TableTag::None},
    {"Sort Ascending", "sortByRowAscending:", TableTag::None},
    {"Sort Descending", "sortByRowDescending:", TableTag::None},
};

const TableEntry kColumnsMenu[] = {
    {"Insert Column", "insertColumns:", TableTag::None},
    {"Delete Column(s)", "deleteColumns:", TableTag::None},
    kSeparator,
    {"Merge Cells", "mergeTableCells:", TableTag::None},
    {"Separate Cells", "separateTableCells:", TableTag::None},
    kSeparator,
    {"Evenly Distribute Columns", "evenlyDistributeTableColumns:", TableTag::Zero},
    kSeparator,
    {"AutoFit Column to Contents", "autoFitCurrentColumns:", TableTag::None},
    {"Sort Ascending", "sortByColumnAscending:", TableTag::None},
    {"Sort Descending", "sortByColumnDescending:", TableTag::None},
};

// A menu item built here: no key equivalent.
Ref<NSMenuItem> MakeItem(NSString title, const char* action, NSObject* target, NSInteger tag)
{
    // The empty string is the key equivalent, so no shortcut is shown; sel turns the action's name
    // into the selector the item sends.
    Ref<NSMenuItem> item = New<NSMenuItem>(&NSMenuItem::initWithTitle, std::move(title), sel(action), NSString(""));
    item->setTarget(target);
    item->setTag(tag);
    return item;
}

template <std::size_t N>
Ref<NSMenu> BuildTableMenu(const TableEntry (&entries)[N], std::int32_t tableIndex)
{
    // The target is looked up once, and every item of the menu is aimed at it.
    NSObject* target = CommandControllerManager::GetInstance()->tableCommands();
    Ref<NSMenu> menu = New<NSMenu>();
    // Separators count as positions, so each entry is inserted at its own index in the table and
    // the menu keeps the table's order.
    NSInteger position = 0;
    for (const TableEntry& entry : entries) {
        if (!entry.key) {
            menu->insertItem(NSMenuItem::separatorItem(), position++);
            continue;
        }
        // With a table index of 3, an Index entry gets tag 3, a Zero entry 0 and a None entry -1;
        // a request without table data passes -1, so Index entries then look like None entries.
        const NSInteger tag = entry.tag == TableTag::Index ? tableIndex : entry.tag == TableTag::None ? -1 : 0;
        menu->insertItem(MakeItem(LocalisedStringWithContext(entry.key, "Context menu"), entry.action, target, tag), position++);
    }
    return menu;
}

// Builds the curve-node menu; a null title marks a separator, and onController aims the two delete
// items at the controller instead of the vector commands object.
Ref<NSMenu> BuildCurveNodeMenu(ContextMenuController& controller)
{
    using Titles = Tessaron::NodeToolContextToolbarStrings;
    struct Entry {
        Kernel::LocalisedString (*title)();
        const char* action;
        bool onController;
    };
    const Entry entries[] = {
        {&Titles::ConvertSharpMenuTitle, "curveNodeConvertToCusp:", false},
        {&Titles::ConvertSmoothMenuTitle, "curveNodeConvertToSmooth:", false},
        {&Titles::ConvertSmartMenuTitle, "curveNodeConvertToSmart:", false},
        {nullptr, nullptr, false},
        {&Titles::ActionSplitMenuTitle, "curveNodeSplitCurve:", false},
        {&Titles::ActionBreakMenuTitle, "curveNodeBreakCurve:", false},
        {nullptr, nullptr, false},
        {&Titles::ActionCloseMenuTitle, "curveNodeCloseCurve:", false},
        {&Titles::ActionReverseMenuTitle, "curveNodeReverseCurve:", false},
        {nullptr, nullptr, false},
        {&Titles::ActionDeleteNodeTitle, "deleteNodeOnCurve:", true},
        {&Titles::ActionFitToCurveDeleteNodeTitle, "deleteFitToCurveNodeOnCurve:", true},
    };
    NSObject* vectorCommands = CommandControllerManager::GetInstance()->vectorCommands();
    Ref<NSMenu> menu = New<NSMenu>();
    // The tag is incremented only for real items, so the nine items get tags 1 to 9 in order, and
    // the separators get none.
    NSInteger position = 0, tag = 0;
    for (const Entry& entry : entries) {
        if (!entry.title) {
            menu->insertItem(NSMenuItem::separatorItem(), position++);
            continue;
        }
        Ref<NSMenuItem> item = MakeItem(NSMakeString(entry.title()), entry.action,
                                        entry.onController ? static_cast<NSObject*>(&controller) : vectorCommands, ++tag);
        // Each item is enabled explicitly as it is built.
        item->setEnabled(true);
        menu->insertItem(item, position++);
    }
    return menu;
}

// Removes the first item tagged `tag` and the item just before it.
void RemoveMarkedItem(NSMenu& menu, NSInteger tag)
{
    // NSMenu gives -1 when no item has the tag, so an absent tag removes nothing.
    const NSInteger index = menu.indexOfItemWithTag(tag);
    if (index < 0) return;
    // The item goes first; removing it does not shift the items before it, so index - 1 is still
    // its predecessor. A tag at index 4 removes items 4 and 3.
    menu.removeItemAtIndex(index);
    // An item at index 0 has no predecessor and is removed alone.
    if (index > 0) menu.removeItemAtIndex(index - 1);
}

// The pointer's position in `view`: screen to window (the window's origin
// without a window), then window to view.
NSPoint PopUpLocation(const DocumentView& view)
{
    // The pointer's position in screen coordinates.
    const NSPoint mouse = NSEvent::mouseLocation();
    const NSWindow* window = view.window();
    // Converts a zero-size rectangle from the screen, and its origin is the converted point.
    const NSPoint inWindow = window ? window->convertRectFromScreen(NSRect{mouse, {0, 0}}).origin : NSPoint{0, 0};
    // A nil view converts from the window's coordinate space.
    return view.convertPoint(inWindow, nullptr);
}

}  // namespace

// Maps each outlet name in the nib to the setter that stores that menu; connectOutlet tries this
// table before the base class.
const OutletTable<ContextMenuController> ContextMenuController::kOutlets{
    {"generalMenu", &ContextMenuController::setGeneralMenu},
    {"selectMenu", &ContextMenuController::setSelectMenu},
    {"selectExportableMenu", &ContextMenuController::setSelectExportableMenu},
    {"textMenu", &ContextMenuController::setTextMenu},
    {"paletteEditMenu", &ContextMenuController::setPaletteEditMenu},
    {"zoomMenu", &ContextMenuController::setZoomMenu},
    {"sliceMenu", &ContextMenuController::setSliceMenu},
    {"advancedTextMenu", &ContextMenuController::setAdvancedTextMenu},
};

bool ContextMenuController::init()
{
    if (!NSController::init()) return false;
    // A failed load leaves the owner untouched (the reason is traced); the
    // controller lives on with empty menus.
    Ref<NSArray> objects;
    // The controller is the nib's owner, so each outlet is set through connectOutlet while the nib
    // loads.
    NSBundle::mainBundle()->loadNibNamed(kContextMenuNibName, this, &objects);
    m_topLevelObjects = std::move(objects);
    return true;
}

ContextMenuController::~ContextMenuController()
{
    // The menus first, then the objects that keep their targets alive.
    _generalMenu = nullptr;
    _selectMenu = nullptr;
    _selectExportableMenu = nullptr;
    _textMenu = nullptr;
    _paletteEditMenu = nullptr;
    _zoomMenu = nullptr;
    _sliceMenu = nullptr;
    _advancedTextMenu = nullptr;
    m_topLevelObjects = nullptr;
}

void ContextMenuController::showContextMenu(ContextMenuRequestObject* requestObject)
{
    // Keeps the request object alive to the end of the call, including while the menu is showing.
    Ref<ContextMenuRequestObject> hold(requestObject);
    // A null request object, or one without a notification, ends the call before anything is
    // shown.
    Kernel::Counted<ContextMenuRequest> request = requestObject ? requestObject->cNotification() : nullptr;
    if (!request) return;

    const ContextMenuRequestKind kind = request->m_kind;
    const Kernel::Counted<ContextMenuAdditionalData> data = request->m_additionalData;
    // The cast gives null when the additional data is not table data, and the table index is then
    // -1.
    const auto* tableData = Kernel::fast_dynamic_cast<const TableTextTool::ContextMenuData*>(data.Get());
    const std::int32_t tableIndex = tableData ? tableData->m_tableIndex : -1;

    // The view may be empty; a menu is still built but is never shown.
    const Ref<DocumentView> view(CurrentDocumentView());

    Ref<NSMenu> menu;
    switch (kind) {
    // Kinds 0 and 12 share the selection menu.
    case 0:
    case 12: menu = getContextMenuForSelectionInView(view.get()); break;
    // Panel kinds return at once, so the tool steps below run only after a menu has been shown.
    case 1: AppPanelManager::standardPanelManager()->showTabstopEditor(); return;
    case 2: menu = BuildTableMenu(kRowMenu, tableIndex); break;
    case 3: menu = BuildTableMenu(kColumnMenu, tableIndex); break;
    case 4: AppPanelManager::standardPanelManager()->showTableExtender(false); return;
    case 5: AppPanelManager::standardPanelManager()->showTableExtender(true); return;
    case 6: menu = BuildTableMenu(kCellsMenu, tableIndex); break;
    case 7: menu = BuildTableMenu(kRowsMenu, tableIndex); break;
    case 8: menu = BuildTableMenu(kColumnsMenu, tableIndex); break;
    case 11: menu = BuildCurveNodeMenu(*this); break;
    default: return;  // 9, 10 and anything outside 0 to 12
    }
    // The selection menu can be nil, and then nothing is shown.
    if (!menu) return;

    // The row and column menus tag every item with the table index, which
    // is no removal mark: a table index of 5 or 42 must not cost them items.
    if (kind != 2 && kind != 3) {
        const Tessaron::Application* framework = Tessaron::Application::Current();
        // Product 1 loses the item tagged 42 together with the item before it.
        if (framework && framework->GetProduct() == 1) RemoveMarkedItem(*menu, 42);
        // The curve-node menu is skipped because its "Break" item carries tag 5 (tags run 1 to 9)
        // and would be removed along with "Split".
        if (kind != 11 && !PersonaController::GetInstance()->m_supportsAdvancedText) RemoveMarkedItem(*menu, 5);
    }

    // A menu needs a view to pop up in, and its items act on the view's document.
    if (!view) return;
    // The pointer is converted into the view's coordinates because the menu pops up in the view;
    // with a null item, the menu opens at that point.
    menu->popUpMenuPositioningItem(nullptr, PopUpLocation(*view), view.get());

    // These steps run after the menu has closed. Each step looks up the current tool again, so a
    // step is skipped if the view has no tool when it runs.
    view->stopPanTimer();
    if (Kernel::Counted<Tool> tool = view->currentTool()) tool->ForceCursorInvalidate();
    if (Kernel::Counted<Tool> tool = view->currentTool()) tool->PostContextMenuFirst();
    if (Kernel::Counted<Tool> tool = view->currentTool()) tool->PostContextMenuSecond();
}

bool ContextMenuController::respondsToSelector(SEL s) const
{
    // The controller's two action tables are checked before the base class, so their selectors are
    // reported even when the base class does not know them.
    return kChoiceActions.contains(s) || kMenuActions.contains(s) || NSController::respondsToSelector(s);
}

bool ContextMenuController::performSelector(SEL s, NSObject* sender)
{
    // The || chain stops at the first table that handles the selector, so at most one handler runs
    // and the base class gets only selectors that neither table handles.
    return kChoiceActions.perform(*this, s, sender) || kMenuActions.perform(*this, s, sender) ||
           NSController::performSelector(s, sender);
}

bool ContextMenuController::connectOutlet(std::string_view name, NSObject* value, objc::Connect mode)
{
    // Outlets in kOutlets are stored here, and any other name goes to the base class.
    return kOutlets.connect(*this, name, value, mode) || NSController::connectOutlet(name, value, mode);
}
