// The rows the persona shortcut tables share: tool keys, the view commands and panel toggles.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "commands/KeyboardAcceleratorPopulator.h"
#include "platform/engine/ToolID.h"
#include "platform/appkit/NSEvent.h"
#include "platform/kernel/FourCharacterCode.h"

namespace shortcuts {

constexpr std::uint32_t kStudioCategory = Kernel::FourCharacterCode("stud");
constexpr NSUInteger kShift = NSEventModifierFlagShift;
constexpr NSUInteger kCommand = NSEventModifierFlagCommand;

// A key and the tools it cycles through, in cycle order.
struct ToolKey {
    char key;
    std::vector<ToolID> tools;
};

// Registers each key's tools in order, without modifiers.
void RegisterToolKeys(ToolsKeyboardAcceleratorPopulator& table, std::initializer_list<ToolKey> keys);
// The table tool, which joins T after the artistic and frame text tools when
// the document engine offers its shortcut; the setting is read now, once.
void RegisterTableToolIfOffered(ToolsKeyboardAcceleratorPopulator& table);

// The view commands every table draws from; each row has one key, mask,
// operation and title wherever it is registered.
enum class ViewCommand {
    ToggleFillContext,
    SwapLineAndFill,
    SetFillNone,
    ToggleSnapping,
    CycleSnappingPlanes,
    SetFillToBlackAndWhite,
    SetFillTo50Grey,
    ZoomIn,
    ZoomOut,
    SwitchToNextView,
    SwitchToPreviousView,
};
void RegisterViewCommands(ToolsKeyboardAcceleratorPopulator& table, std::initializer_list<ViewCommand> rows);

// A panel toggle: the studio command object's selector and the English title.
struct PanelToggle {
    const char* selector;
    const char* title;
};
// Keyless toggles of category 'stud'.
void RegisterStudioToggles(ToolsKeyboardAcceleratorPopulator& table, std::initializer_list<PanelToggle> rows);
// A keyless 'stud' toggle of the studio page with that number, whose selector
// the studio command object answers now.
void RegisterStudioPageToggle(ToolsKeyboardAcceleratorPopulator& table, NSUInteger pageID, const char* title);

// The localised title of an action entry or panel toggle.
NSString AcceleratorTitle(const char* english);
// The studio and view command objects of the UI framework.
NSObject* StudioCommandObject();
NSObject* ViewCommandObject();

}  // namespace shortcuts
