// The shortcut table's key dispatch: actions, cycling the tools of a key, placing a file, following the toolbar.
#include <cstdint>
#include <optional>

#include "commands/DocumentTools.h"
#include "commands/CurrentDocumentLookups.h"
#include "commands/KeyboardAcceleratorPopulator.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appframework/Texts.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSNumber.h"
#include "platform/appkit/NSPanels.h"
#include "platform/appkit/NSURL.h"
#include "platform/appkit/NSUserDefaults.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/DataSource.h"
#include "platform/objc/ActionTable.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Dialogs.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/KeyEquivalentData.h"

namespace {

// Tools the cycling handles apart; the page tool stands in for the artboard
// tool in documents that cannot have artboards.
constexpr NSUInteger kArtboardTool = ToolNumber::Artboard;
constexpr NSUInteger kArtboardSubstituteTool = ToolNumber::Page;
constexpr NSUInteger kFillTool = ToolNumber::Fill;
constexpr NSUInteger kPlaceFileTool = ToolNumber::Place;

// Only a result equal to this places the chosen file; any other sheet result places nothing.
constexpr NSModalResponse kConfirmed = 1;

// User-defaults boolean read by isSHIFTRequiredForToolShortcut; a missing key reads as false.
const char* const kUseShiftCycleToolsKey = "com.quorvanet.Preferences.UseShiftCycleTools";
// Observed only between willAddToActivePersona and willRemoveFromActivePersona. Its object carries
// the picked tool number that toolChangedByUser reads.
const char* const kToolClickedNotification = "com.quorvanet.toolui.toolclicked";

// The tool entries among `entries`, in order.
std::vector<KeyEquivalentData*> ToolEntries(const NSArray* entries)
{
    // A null array gives no entries. Null objects and entries without a tool are dropped, and the
    // rest keep their order.
    std::vector<KeyEquivalentData*> tools;
    for (NSUInteger i = 0; entries && i < entries->count(); ++i)
        if (auto* entry = entries->objectAtIndex<KeyEquivalentData>(i); entry && entry->associatedToolID() != kNoTool)
            tools.push_back(entry);
    return tools;
}

Ref<NSArray> AsArray(const std::vector<KeyEquivalentData*>& entries)
{
    Ref<NSArray> array = NSArray::array();
    for (KeyEquivalentData* entry : entries) array->addObject(Ref<NSObject>(entry));
    return array;
}

// The general tool of the view's current tool; none when the view has no tool.
std::optional<NSUInteger> CurrentGeneralToolID(const DocumentView& view)
{
    // Reduced to the general tool number, which is the form the key's tool entries are compared
    // with.
    const Kernel::Counted<Tool> tool = view.currentTool();
    if (!tool) return std::nullopt;
    return NSUInteger(Tessaron::GetGeneralToolID(tool->GetToolID()));
}

// Hands the file the user chose to the current document's place tool. The
// node stays unplaced when there is no view or the document has no place tool.
void PlaceChosenFile(NSOpenPanel& panel)
{
    const NSURL* url = panel.URL();
    if (!url) return;
    const Kernel::StringT<Kernel::TEncUtf8> path(url->path().str());

    // The node is built even without a view, from an empty document handle, and is then dropped
    // just below.
    DocumentView* view = CurrentDocumentView();
    Ref<DocumentView> holdView(view);
    DocumentController* borrowed = view ? view->unsafeDocumentController() : nullptr;
    Kernel::Counted<Node> node;
    {
        // Scoped so our own handle on the document and the data source go as soon as the node
        // exists, before the tool switch.
        const Kernel::Counted<const DocumentController> document(borrowed);
        Kernel::Counted<Kernel::DataSource> source =
            Kernel::DataSourceFactory::CreateDataSourceFromPath(path, Kernel::Counted<const Kernel::RawData>());
        node = Tessaron::CommonBaseTarget::CreateNodeForEmbed(document, source);
    }
    if (!node || !view) return;

    const Kernel::Counted<PlaceTool> place = FindDocumentToolOfClass<PlaceTool>(view->unsafeDocumentController());
    if (!place) return;
    // The node goes into the place tool's asset dropper with an empty style sheet, and the place
    // tool then becomes the view's tool.
    place->GetAssetDropper().SetObject(node, Kernel::Counted<const Story::StyleSheet>());
    const Kernel::Counted<Tool> tool(place);
    view->setCurrentTool(&tool);
}

// Asks for one file, of the persona's types, in a sheet on the main window;
// the file is placed when the user confirms.
void RunPlaceFilePanel()
{
    Ref<NSOpenPanel> panel = NSOpenPanel::openPanel();
    if (!panel) return;
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    NSOpenPanelHelper::setPersonaAllowedFileTypes(panel.get(), true);
    NSApplication* application = NSApp();
    NSWindow* window = application ? application->mainWindow() : nullptr;
    // The raw pointer is taken first because the handler's capture moves `panel`, and that capture
    // keeps the panel alive until the sheet ends.
    NSOpenPanel* asked = panel.get();
    asked->beginSheetModalForWindow(window, [panel = std::move(panel)](NSModalResponse result) {
        if (result == kConfirmed) PlaceChosenFile(*panel);
    });
}

const objc::ActionTable<ToolsKeyboardAcceleratorPopulator> kActions{
    {"toolChangedByUser:", &ToolsKeyboardAcceleratorPopulator::toolChangedByUser},
};

const objc::SelectorSet kOptionalMethods{"willAddToActivePersona", "willRemoveFromActivePersona"};

}  // namespace

bool ToolsKeyboardAcceleratorPopulator::acceptKey(const NSString& key, NSUInteger modifierMask)
{
    // An action may replace this table (a persona's reset): keep it alive.
    Ref<ToolsKeyboardAcceleratorPopulator> self(this);
    Ref<NSArray> entries = datasWithKey(key, modifierMask);
    // The last entry for the key decides. A tool entry cycles through all the key's tool entries;
    // any other entry sends its action.
    if (entries->count() > 0) {
        Ref<KeyEquivalentData> last(entries->objectAtIndex<KeyEquivalentData>(entries->count() - 1));
        if (!last) return false;
        if (last->associatedToolID() != kNoTool) return acceptKeyForToolShortcut(entries.get(), modifierMask);
        return sendAction(*last);
    }
    // With Shift held and nothing bound to the shifted key, the unshifted key's tools are tried.
    // The full mask is kept so the Shift rule still sees Shift; for example, an unbound Shift+B
    // cycles B's tools.
    if (modifierMask & NSEventModifierFlagShift) {
        Ref<NSArray> unshifted = datasWithKey(key, modifierMask & ~NSEventModifierFlagShift);
        return acceptKeyForToolShortcut(unshifted.get(), modifierMask);
    }
    return false;
}

bool ToolsKeyboardAcceleratorPopulator::sendAction(const KeyEquivalentData& entry)
{
    const SEL action = entry.action();
    if (!action) return false;
    Ref<NSObject> receiver(entry.target());
    // Without a target, the action goes to the first that answers it: the application controller,
    // then the application, then this table.
    if (!receiver) {
        NSObject* application = NSApp();
        if (AppController* controller = AppController::controller(); controller && controller->respondsToSelector(action))
            receiver = Ref<NSObject>(controller);
        else if (application && application->respondsToSelector(action))
            receiver = Ref<NSObject>(application);
        else if (respondsToSelector(action))
            receiver = Ref<NSObject>(this);
    }
    // A receiver that does not answer the action took nothing: the key stays unused.
    return receiver && receiver->performSelector(action, this);
}

bool ToolsKeyboardAcceleratorPopulator::acceptKeyForToolShortcut(const NSArray* entries, NSUInteger modifierMask)
{
    DocumentView* view = CurrentDocumentView();
    if (!view) return false;
    Ref<DocumentView> holdView(view);

    // Held: choosing a tool must not lose the entries being chosen from.
    Ref<NSArray> tools = AsArray(ToolEntries(entries));
    const NSUInteger count = tools->count();
    const std::optional<NSUInteger> current = CurrentGeneralToolID(*view);
    std::optional<NSUInteger> next;
    // Finds the current tool among the key's tools and takes the one after it. With tools A, B, C
    // and B current, next is 2, so C is chosen.
    for (NSUInteger i = 0; current && i < count; ++i) {
        if (tools->objectAtIndex<KeyEquivalentData>(i)->associatedToolID() == *current) {
            next = i + 1;
            break;
        }
    }
    if (count == 0) return false;
    // This rule applies only while the current tool is one of the key's. The press then returns
    // false unless Shift is held exactly when the preference asks for it.
    if (next) {
        const bool shiftHeld = (modifierMask & NSEventModifierFlagShift) != 0;
        if (isSHIFTRequiredForToolShortcut() != shiftHeld) return false;
    }

    const NSString groupKey = keyForDatas(tools.get());
    // Going past the last tool wraps to 0: with C current, next is 3, so A is chosen. If the
    // current tool is not on this key, the remembered index is used, or 0.
    const NSUInteger index = next ? (*next < count ? *next : 0) : lastCycledIndex(groupKey, count);
    NSUInteger toolID = tools->objectAtIndex<KeyEquivalentData>(index)->associatedToolID();

    // Fill and place return before anything is remembered. Fill is taken from the document's
    // tools; place asks for a file first.
    if (toolID == kFillTool) {
        ActivateDocumentToolOfClass<FillTool>();
        return true;
    }
    if (toolID == kPlaceFileTool) {
        RunPlaceFilePanel();
        return true;
    }
    if (toolID == kArtboardTool) {
        const DocumentController* document = view->unsafeDocumentController();
        if (document && !document->CanAddArtboards()) toolID = kArtboardSubstituteTool;
    }

    // Choosing the tool that is already current turns the key into a toggle back to the remembered
    // tool. A one-tool key pressed while its tool is current lands here once the Shift rule
    // passes, since next 1 wraps to 0.
    if (current && toolID == *current) {
        view->revertToRememberTool();
        return true;
    }
    // Only keys with at least two tools remember their index, stored under the group key of their
    // tool entries.
    if (count >= 2) m_vLastCycledDictionary->setObject(NSNumber::numberWithUnsignedInteger(index), groupKey);
    // The old tool is recorded while it is still current, before setSuitableToolByID switches.
    if (Document* document = view->document()) document->rememberCurrentToolIfNonEffectTool();
    view->setSuitableToolByID(ToolID(toolID));
    return true;
}

NSUInteger ToolsKeyboardAcceleratorPopulator::lastCycledIndex(const NSString& groupKey, NSUInteger count) const
{
    // Anything but an NSNumber, a negative value, or one at or past `count` gives 0. The value is
    // read as a 32-bit signed integer, so 3 with a count of 3 gives 0.
    const auto* remembered = objc_cast<NSNumber>(m_vLastCycledDictionary->objectForKey(groupKey));
    if (!remembered) return 0;
    const auto index = static_cast<std::int32_t>(remembered->integerValue());
    return index >= 0 && NSUInteger(index) < count ? NSUInteger(index) : 0;
}

bool ToolsKeyboardAcceleratorPopulator::isSHIFTRequiredForToolShortcut() const
{
    return NSUserDefaults::standardUserDefaults()->boolForKey(kUseShiftCycleToolsKey);
}

void ToolsKeyboardAcceleratorPopulator::toolChangedByUser(NSNotification* notification)
{
    // A tool picked outside the keyboard updates the remembered index of its key. The next press
    // of that key, made while a tool from another key is current, then resumes there.
    const auto* number = notification ? objc_cast<NSNumber>(notification->object()) : nullptr;
    if (!number) return;
    const NSInteger picked = number->integerValue();
    // Negative numbers, non-numbers and tools without a key are ignored.
    if (picked < 0) return;
    const KeyEquivalentData* first = keyForToolID(NSUInteger(picked));
    if (!first) return;
    // Takes all entries of that tool's key and mask, so the index matches what
    // acceptKeyForToolShortcut computes for the same key.
    Ref<NSArray> entries = datasWithKey(first->key(), first->modifierMask());
    Ref<NSArray> tools = AsArray(ToolEntries(entries.get()));
    for (NSUInteger i = 0; i < tools->count(); ++i) {
        if (tools->objectAtIndex<KeyEquivalentData>(i)->associatedToolID() == NSUInteger(picked)) {
            m_vLastCycledDictionary->setObject(NSNumber::numberWithUnsignedInteger(i), keyForDatas(tools.get()));
            return;
        }
    }
}

void ToolsKeyboardAcceleratorPopulator::willAddToActivePersona()
{
    NSNotificationCenter::defaultCenter()->addObserver(this, sel("toolChangedByUser:"), NSString(kToolClickedNotification),
                                                       nullptr);
}

void ToolsKeyboardAcceleratorPopulator::willRemoveFromActivePersona()
{
    NSNotificationCenter::defaultCenter()->removeObserver(this, NSString(kToolClickedNotification), nullptr);
}

bool ToolsKeyboardAcceleratorPopulator::implements(SEL s) const
{
    return kOptionalMethods.contains(s) || NSObject::implements(s);
}

bool ToolsKeyboardAcceleratorPopulator::respondsToSelector(SEL s) const
{
    return kActions.contains(s) || NSObject::respondsToSelector(s);
}

bool ToolsKeyboardAcceleratorPopulator::performSelector(SEL s, NSObject* sender)
{
    return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender);
}
