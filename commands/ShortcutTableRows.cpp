// The rows the persona shortcut tables share: tool keys, the view commands and panel toggles.
#include "commands/ShortcutTableRows.h"

#include "appshell/Localisation.h"
#include "platform/appkit/NSNumber.h"
#include "platform/engine/PersonaController.h"
#include "platform/uiframework/Managers.h"

namespace shortcuts {

namespace {

// The function keys and the grave accent, one UTF-16 unit each.
constexpr const char* kF15 = "\xEF\x9C\x92";    // U+F712
constexpr const char* kF16 = "\xEF\x9C\x93";    // U+F713
constexpr const char* kGrave = "\x60";          // U+0060

// Registers one row against `view`, the view command object the caller fetched once. The switch
// has a case for all eleven ViewCommand values, so a row gets the same key, mask, selector and
// title in every table that lists it.
void RegisterViewCommand(ToolsKeyboardAcceleratorPopulator& table, ViewCommand row, NSObject* view)
{
    // Most rows are one character with no modifier mask. The lambda wraps the character in an
    // NSNumber, makes the selector from the action name and localises the title.
    auto onKeyCode = [&](char key, const char* action, const char* title) {
        table.registerKeyCodeForKey(NSNumber::numberWithChar(key).get(), sel(action), view, AcceleratorTitle(title));
    };
    switch (row) {
    case ViewCommand::ToggleFillContext:
        onKeyCode('x', "toggleFillContext", "Toggle Fill Context");
        break;
    case ViewCommand::SwapLineAndFill:
        // Shares the X key with Toggle Fill Context and differs from it only by the Shift mask.
        table.registerKeyCodeForKey(NSNumber::numberWithChar('x').get(), kShift, sel("swapLineAndFill"), view,
                                    AcceleratorTitle("Swap Line and Fill"));
        break;
    case ViewCommand::SetFillNone:
        onKeyCode('/', "setFillNone", "Set Fill None");
        break;
    case ViewCommand::ToggleSnapping:
        onKeyCode(';', "toggleSnapping", "Toggle Snapping");
        break;
    case ViewCommand::CycleSnappingPlanes:
        onKeyCode('\'', "cycleSnappingPlanes", "Cycle Snapping Planes");
        break;
    case ViewCommand::SetFillToBlackAndWhite:
        onKeyCode('d', "setFillContextToBlackAndWhite", "Set Fill to Black and White");
        break;
    case ViewCommand::SetFillTo50Grey:
        // Registered by selector and title alone, with no key or mask.
        table.registerSelector(sel("SetFillTo50Grey"), view, AcceleratorTitle("Set Fill to 50% Grey"));
        break;
    case ViewCommand::ZoomIn:
        // Zoom In and Zoom Out are registered through registerKey with the function-key strings
        // above, not through a character code.
        table.registerKey(kF15, sel("zoomInDefault:"), view, AcceleratorTitle("Zoom In"));
        break;
    case ViewCommand::ZoomOut:
        table.registerKey(kF16, sel("zoomOutDefault:"), view, AcceleratorTitle("Zoom Out"));
        break;
    case ViewCommand::SwitchToNextView:
        // Command-grave moves to the next view. The previous-view row below adds Shift to the same
        // key.
        table.registerKey(kGrave, kCommand, sel("switchToNextView"), view, AcceleratorTitle("Switch to Next View"));
        break;
    case ViewCommand::SwitchToPreviousView:
        table.registerKey(kGrave, kShift | kCommand, sel("switchToPreviousView"), view,
                          AcceleratorTitle("Switch to Previous View"));
        break;
    }
}

}  // namespace

NSString AcceleratorTitle(const char* english)
{
    // Every accelerator title is looked up under the "Accelerator key" context.
    return LocalisedStringWithContext(english, "Accelerator key", nullptr);
}

// Each call asks the manager singleton again, so callers that need the object for several rows
// fetch it once beforehand.
NSObject* StudioCommandObject() { return CommandControllerManager::GetInstance()->studioCommands(); }
NSObject* ViewCommandObject() { return CommandControllerManager::GetInstance()->viewCommands(); }

void RegisterToolKeys(ToolsKeyboardAcceleratorPopulator& table, std::initializer_list<ToolKey> keys)
{
    // Keys are registered in list order, and each key's tools in the order given, one registration
    // per tool on the same unmodified key.
    for (const ToolKey& row : keys)
        for (ToolID tool : row.tools) table.registerKeyCodeForKey(NSNumber::numberWithChar(row.key).get(), tool);
}

void RegisterTableToolIfOffered(ToolsKeyboardAcceleratorPopulator& table)
{
    // The persona controller's flag is read when this runs. A non-zero value adds the Table tool
    // to T after any T tools registered before this call.
    if (PersonaController::GetInstance()->supportsTool231Shortcut != 0)
        table.registerKeyCodeForKey(NSNumber::numberWithChar('t').get(), ToolNumber::Table);
}

void RegisterViewCommands(ToolsKeyboardAcceleratorPopulator& table, std::initializer_list<ViewCommand> rows)
{
    // Fetched once and shared by every row in the list.
    NSObject* view = ViewCommandObject();
    for (ViewCommand row : rows) RegisterViewCommand(table, row, view);
}

void RegisterStudioToggles(ToolsKeyboardAcceleratorPopulator& table, std::initializer_list<PanelToggle> rows)
{
    NSObject* studio = StudioCommandObject();
    for (const PanelToggle& row : rows)
        table.registerSelector(sel(row.selector), studio, AcceleratorTitle(row.title), nullptr, kStudioCategory);
}

void RegisterStudioPageToggle(ToolsKeyboardAcceleratorPopulator& table, NSUInteger pageID, const char* title)
{
    StudioCommands* studio = CommandControllerManager::GetInstance()->studioCommands();
    // If the manager returns no studio object, the row is still registered, with a default SEL and
    // a null target.
    const SEL toggle = studio ? studio->toggleSelectorViaPageID(pageID) : SEL();
    table.registerSelector(toggle, studio, AcceleratorTitle(title), nullptr, kStudioCategory);
}

}  // namespace shortcuts
