// The develop and liquify personas' shortcuts: tool keys that set the persona tool's mode, the view-mode cycle and the mask keys.
#include "commands/PersonaShortcutTables.h"

#include <optional>
#include <tuple>
#include <utility>

#include "appshell/Localisation.h"
#include "commands/DocumentTools.h"
#include "commands/CurrentDocumentLookups.h"
#include "commands/ShortcutTableRows.h"
#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSNumber.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Dialogs.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/KeyEquivalentData.h"

using namespace shortcuts;

namespace {

// A tool key of these personas: its key, its tool number and the mode it sets.
template <class Mode>
struct ToolModeKey {
    // The character registered as the shortcut; RegisterModeKeys turns it into an NSNumber key
    // code.
    char key;
    // The tool number stored on the key's entry; AcceptModeKey reads it back as associatedToolID
    // and ModeOfTool matches it against this field.
    ToolID tool;
    // What AcceptModeKey hands to SetMode on the persona's tool; the shortcut table itself never
    // stores it.
    Mode mode;
};

// Keys only need to be unique within one table: 'r', 'l', 'b', 'c', 'w', 'z' and 'h' also appear
// in the liquify table, which is registered on a different populator. ModeOfTool returns the first
// row whose tool matches.
constexpr ToolModeKey<DevelopTool::Mode> kDevelopKeys[] = {
    {'r', ToolNumber::DevelopRedEye, DevelopTool::Mode2},
    {'l', ToolNumber::DevelopBlemish, DevelopTool::Mode3},
    {'b', ToolNumber::DevelopBrush, DevelopTool::Mode4},
    {'e', ToolNumber::DevelopErase, DevelopTool::Mode5},
    {'g', ToolNumber::DevelopGradient, DevelopTool::Mode6},
    {'c', ToolNumber::DevelopClone, DevelopTool::Mode7},
    {'w', ToolNumber::DevelopWhiteBalance, DevelopTool::Mode8},
    {'z', ToolNumber::DevelopZoom, DevelopTool::Mode1},
    {'h', ToolNumber::DevelopView, DevelopTool::Mode0},
};

// The mode numbers do not follow row order. For example, 'c' gives LiquifyClone and Mode8, while
// 'u' gives LiquifyPinch and Mode5; only each row's own pairing counts.
constexpr ToolModeKey<LiquifyTool::Mode> kLiquifyKeys[] = {
    {'p', ToolNumber::LiquifyForward, LiquifyTool::Mode2},
    {'l', ToolNumber::LiquifyLine, LiquifyTool::Mode3},
    {'t', ToolNumber::LiquifyTwirl, LiquifyTool::Mode4},
    {'c', ToolNumber::LiquifyClone, LiquifyTool::Mode8},
    {'r', ToolNumber::LiquifyReconstruct, LiquifyTool::Mode9},
    {'u', ToolNumber::LiquifyPinch, LiquifyTool::Mode5},
    {'n', ToolNumber::LiquifyMesh, LiquifyTool::Mode6},
    {'b', ToolNumber::LiquifyTurbulence, LiquifyTool::Mode7},
    {'f', ToolNumber::LiquifyFreeze, LiquifyTool::Mode10},
    {'w', ToolNumber::LiquifyThaw, LiquifyTool::Mode11},
    {'z', ToolNumber::LiquifyZoom, LiquifyTool::Mode1},
    {'h', ToolNumber::LiquifyView, LiquifyTool::Mode0},
};

// Registers each row's key under its tool number only. The mode stays in the array, so
// AcceptModeKey finds it again through ModeOfTool, using the tool number from the matched entry.
template <class Mode, std::size_t N>
void RegisterModeKeys(ToolsKeyboardAcceleratorPopulator& table, const ToolModeKey<Mode> (&keys)[N])
{
    for (const ToolModeKey<Mode>& row : keys) table.registerKeyCodeForKey(NSNumber::numberWithChar(row.key).get(), row.tool);
}

// The mode a tool number stands for, if any. Numbers are compared in full:
// a number that only narrows to a listed one has no mode.
template <class Mode, std::size_t N>
std::optional<Mode> ModeOfTool(const ToolModeKey<Mode> (&keys)[N], NSUInteger tool)
{
    for (const ToolModeKey<Mode>& row : keys)
        if (NSUInteger(row.tool) == tool) return row.mode;
    return std::nullopt;
}


// The comma key names the table itself as target, so sendAction performs cycleSplitViewMode on the
// populator, whose kActions entry calls CycleSplitViewMode.
void RegisterCycleViewModeKey(ToolsKeyboardAcceleratorPopulator& table)
{
    table.registerKeyCodeForKey(NSNumber::numberWithChar(',').get(), sel("cycleSplitViewMode"), &table,
                                AcceleratorTitle("Cycle View Mode"));
}

// The tool-key half of a key press in these personas: the last entry of the
// key and mask decides; a tool entry sets the mode of the persona's tool and
// posts "ToolChanged" with the persona's number, whether or not a mode was set.
template <class ToolClass, std::size_t N>
bool AcceptModeKey(ToolsKeyboardAcceleratorPopulator& table, const NSString& key, NSUInteger modifierMask,
                   const ToolModeKey<typename ToolClass::Mode> (&keys)[N], NSInteger notificationNumber)
{
    // Unlike the base acceptKey, an empty or missing match returns false at once. There is no
    // second lookup without Shift and no cycling among the key's tools.
    Ref<NSArray> matches = table.datasWithKey(key, modifierMask);
    if (!matches || matches->count() == 0) return false;
    // Only the last entry for the key and mask is looked at; a null entry there leaves the key
    // unused.
    KeyEquivalentData* last = matches->objectAtIndex<KeyEquivalentData>(matches->count() - 1);
    if (!last) return false;
    const NSUInteger tool = last->associatedToolID();
    // An entry without a tool is an action, such as the comma or mask keys. The qualified call
    // runs the base acceptKey directly, and that sends the entry's action.
    if (tool == kNoTool) return table.ToolsKeyboardAcceleratorPopulator::acceptKey(key, modifierMask);

    {
        // Scoped so the view and the tool handle are released before the notification is posted.
        // For example, in develop, a key whose entry carries DevelopBrush sets Mode4 on the
        // document's DevelopTool.
        Ref<DocumentView> view(CurrentDocumentView());
        Kernel::Counted<ToolClass> personaTool =
            FindDocumentToolOfClass<ToolClass>(view ? view->unsafeDocumentController() : nullptr);
        // If the tool number is missing from the table, or the document has no tool of this class,
        // the mode is left alone, yet the key still counts as used.
        const std::optional<typename ToolClass::Mode> mode = ModeOfTool(keys, tool);
        if (mode && personaTool) personaTool->SetMode(*mode);
    }
    // The notification's object is the number the persona's acceptKey passes in, not the key's
    // tool number.
    Ref<NSNotification> changed =
        NSNotification::notificationWithName("ToolChanged", NSNumber::numberWithInteger(notificationNumber).get());
    postNotificationOnMainThread(NSNotificationCenter::defaultCenter(), std::move(changed));
    return true;
}

// Single view goes to split, split to mirror, any other mode to single.
void CycleSplitViewMode()
{
    // Does nothing without a current view. Three presses starting from single view go to split,
    // then mirror, then back to single. Both setters get the same default-constructed string for
    // both arguments.
    Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    const Kernel::StringT<Kernel::TEncUtf8> none;
    if (view->isSingleViewMode()) view->setSplitViewMode(none, none);
    else if (view->isSplitViewMode()) view->setMirrorViewMode(none, none);
    else view->setSingleViewMode();
}

// Runs `operation` on the document's liquify tool, if there is a view and one.
template <class Operation>
void WithLiquifyTool(Operation operation)
{
    // Holds the view for the whole call and the tool by its own handle while `operation` runs.
    // Without a view, or without a liquify tool in the document, the mask command does nothing.
    Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return;
    Kernel::Counted<LiquifyTool> tool = FindDocumentToolOfClass<LiquifyTool>(view->unsafeDocumentController());
    if (tool) operation(*tool);
}

}  // namespace

// Develop.

void DevelopToolsKeyboardAcceleratorPopulator::initialise()
{
    // Mode keys come first, then view commands, the comma key, view switching and the studio page
    // toggles; each toggle pairs a selector with its title.
    RegisterModeKeys(*this, kDevelopKeys);
    RegisterViewCommands(*this, {ViewCommand::ZoomIn, ViewCommand::ZoomOut, ViewCommand::ToggleSnapping});
    RegisterCycleViewModeKey(*this);
    RegisterViewCommands(*this, {ViewCommand::SwitchToNextView, ViewCommand::SwitchToPreviousView});
    RegisterStudioToggles(*this, {{"toggleDevelopBasicPage", "Develop Basic"},
                                  {"toggleDevelopDetailsPage", "Develop Details"},
                                  {"toggleXMPPage", "Metadata"},
                                  {"toggleDevelopFocusPage", "Develop Focus"},
                                  {"toggleHistogramPage", "Histogram"},
                                  {"toggleHistoryPage", "History"},
                                  {"toggleInformationPage", "Information"},
                                  {"toggleGPUPage", "GPU"},  // only while GPU telemetry is on
                                  {"toggleDevelopLensPage", "Develop Lens"},
                                  {"toggleDevelopMapPage", "Develop Location"},
                                  {"toggleNavigatorPage", "Navigator"},
                                  {"toggleDevelopOverlaysPage", "Develop Overlay"},
                                  {"toggleWaveformPage", "Scope"},
                                  {"toggleDevelopSnapshotsPage", "Develop Snapshot"},
                                  {"toggleDevelopTonesPage", "Develop Tones"}});
}

bool DevelopToolsKeyboardAcceleratorPopulator::acceptKey(const NSString& key, NSUInteger modifierMask)
{
    // Passes this persona's table, and 102 as the ToolChanged notification's object.
    return AcceptModeKey<DevelopTool>(*this, key, modifierMask, kDevelopKeys, 102);
}

void DevelopToolsKeyboardAcceleratorPopulator::cycleSplitViewMode() { CycleSplitViewMode(); }

// Selectors this persona answers itself. respondsToSelector and performSelector try this table
// before the base, whose own table holds toolChangedByUser:.
const ActionTable<DevelopToolsKeyboardAcceleratorPopulator> DevelopToolsKeyboardAcceleratorPopulator::kActions{
    {"cycleSplitViewMode", &DevelopToolsKeyboardAcceleratorPopulator::cycleSplitViewMode},
};

bool DevelopToolsKeyboardAcceleratorPopulator::respondsToSelector(SEL s) const
{
    return kActions.contains(s) || ToolsKeyboardAcceleratorPopulator::respondsToSelector(s);
}

bool DevelopToolsKeyboardAcceleratorPopulator::performSelector(SEL s, NSObject* sender)
{
    return kActions.perform(*this, s, sender) || ToolsKeyboardAcceleratorPopulator::performSelector(s, sender);
}

// Liquify.

void LiquifyToolsKeyboardAcceleratorPopulator::initialise()
{
    // Unlike develop, liquify registers the comma key right after the mode keys and has no
    // snapping toggle.
    RegisterModeKeys(*this, kLiquifyKeys);
    RegisterCycleViewModeKey(*this);
    RegisterStudioToggles(*this, {{"toggleLiquifyBrushPage", "Liquify Brush"},
                                  {"toggleChannelsPage", "Channels"},
                                  {"toggleHistogramPage", "Histogram"},
                                  {"toggleLiquifyMaskPage", "Liquify Mask"},
                                  {"toggleLiquifyMeshPage", "Liquify Mesh"},
                                  {"toggleNavigatorPage", "Navigator"}});
    RegisterViewCommands(*this, {ViewCommand::ZoomIn, ViewCommand::ZoomOut, ViewCommand::SwitchToNextView,
                                 ViewCommand::SwitchToPreviousView});
    // Each mask key is registered with the Command modifier and with this populator as target, so
    // its action reaches the matching kActions entry below. Titles are localised in the Liquify
    // toolbar context.
    for (const auto& [key, action, title] : {std::tuple{"i", "doInvertMask", "Invert Mask"},
                                             std::tuple{"a", "doFillMask", "Mask All"},
                                             std::tuple{"d", "doClearMask", "Clear Mask"}})
        registerKey(key, kCommand, sel(action), this, LocalisedStringWithContext(title, "Liquify toolbar", nullptr));
}

bool LiquifyToolsKeyboardAcceleratorPopulator::acceptKey(const NSString& key, NSUInteger modifierMask)
{
    // Passes the liquify table, and 92 as the ToolChanged notification's object.
    return AcceptModeKey<LiquifyTool>(*this, key, modifierMask, kLiquifyKeys, 92);
}

void LiquifyToolsKeyboardAcceleratorPopulator::cycleSplitViewMode() { CycleSplitViewMode(); }
// The three mask commands share WithLiquifyTool, so each one does nothing without a view or a
// liquify tool.
void LiquifyToolsKeyboardAcceleratorPopulator::doClearMask() { WithLiquifyTool([](LiquifyTool& tool) { tool.ResetMask(); }); }
void LiquifyToolsKeyboardAcceleratorPopulator::doFillMask() { WithLiquifyTool([](LiquifyTool& tool) { tool.FillMask(); }); }
void LiquifyToolsKeyboardAcceleratorPopulator::doInvertMask() { WithLiquifyTool([](LiquifyTool& tool) { tool.InvertMask(); }); }

// Covers every selector this persona's initialise registers with itself as target: the comma key
// and the three mask keys.
const ActionTable<LiquifyToolsKeyboardAcceleratorPopulator> LiquifyToolsKeyboardAcceleratorPopulator::kActions{
    {"cycleSplitViewMode", &LiquifyToolsKeyboardAcceleratorPopulator::cycleSplitViewMode},
    {"doClearMask", &LiquifyToolsKeyboardAcceleratorPopulator::doClearMask},
    {"doFillMask", &LiquifyToolsKeyboardAcceleratorPopulator::doFillMask},
    {"doInvertMask", &LiquifyToolsKeyboardAcceleratorPopulator::doInvertMask},
};

bool LiquifyToolsKeyboardAcceleratorPopulator::respondsToSelector(SEL s) const
{
    return kActions.contains(s) || ToolsKeyboardAcceleratorPopulator::respondsToSelector(s);
}

bool LiquifyToolsKeyboardAcceleratorPopulator::performSelector(SEL s, NSObject* sender)
{
    return kActions.perform(*this, s, sender) || ToolsKeyboardAcceleratorPopulator::performSelector(s, sender);
}
