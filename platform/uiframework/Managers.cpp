// The UI framework's command objects, panel manager, studio and styles managers.
#include "platform/uiframework/Managers.h"

#include <atomic>

#include "platform/appkit/NSMenuItem.h"
#include "platform/kernel/Journal.h"
#include "platform/objc/ClassRegistry.h"
#include "platform/uiframework/testing/UIFrameworkTesting.h"

using platform::Journal;

std::string DescribeSender(NSObject* sender)
{
    // A menu item is described by its title, its tag, and its represented object as text when
    // NSStringFromObject can turn that object into a word; otherwise "nil" is written.
    if (auto* item = dynamic_cast<NSMenuItem*>(sender)) {
        NSString word;
        const bool hasWord = NSStringFromObject(item->representedObject(), word);
        return Journal::Fields({{"title", Journal::Text(item->title().view())},
                                {"tag", Journal::Number(std::int64_t(item->tag()))},
                                {"represented", hasWord ? Journal::Text(word.view()) : std::string("nil")}});
    }
    // Any other sender is journalled as its class name and handle, and a null sender as "nil".
    return sender ? Journal::Handle(sender->className(), sender) : std::string("nil");
}

bool CommandObject::respondsToSelector(SEL s) const
{
    // The registered actions are checked before the base class's own answer.
    return m_actions.count(s) != 0 || NSObject::respondsToSelector(s);
}

bool CommandObject::performSelector(SEL s, NSObject* sender)
{
    // respondsToSelector is virtual here, so subclass extensions count. StudioCommands accepts
    // "toggleStudioPage3" this way even though it is not in its action set.
    if (!respondsToSelector(s)) return NSObject::performSelector(s, sender);
    // Handled actions are only journalled, with names such as "tableCommands.insertRow:", followed
    // by the described sender.
    record(s.view(), {DescribeSender(sender)});
    return true;
}

void CommandObject::setUp(std::string name, std::initializer_list<const char*> actions)
{
    m_name = std::move(name);
    // The name becomes the journal prefix. Actions go into a set, so a duplicate name collapses
    // into one entry.
    for (const char* a : actions) m_actions.insert(sel(a));
}

void CommandObject::record(std::string_view action, std::vector<std::string> arguments) const
{
    Journal::Instance().Add("UIFramework", m_name + "." + std::string(action), std::move(arguments));
}

bool TableCommands::init()
{
    // setUp runs before the base init in each subclass, so the name and action set are filled even
    // if that init then fails.
    setUp("tableCommands",
          {"insertRow:", "deleteRow:", "mergeRowCells:", "separateRowCells:", "autoFitRow:", "sortByRowAscending:",
           "sortByRowDescending:", "insertColumn:", "deleteColumn:", "mergeColumnCells:", "separateColumnCells:",
           "autoFitColumn:", "sortByColumnAscending:", "sortByColumnDescending:", "mergeTableCells:",
           "separateTableCells:", "evenlyDistributeTableColumns:", "evenlyDistributeTableRows:", "autoFitCurrentRows:",
           "autoFitCurrentColumns:", "insertRows:", "deleteRows:", "insertColumns:", "deleteColumns:"});
    return NSObject::init();
}

bool VectorCommands::init()
{
    setUp("vectorCommands",
          {"curveNodeConvertToCusp:", "curveNodeConvertToSmooth:", "curveNodeConvertToSmart:", "curveNodeSplitCurve:",
           "curveNodeBreakCurve:", "curveNodeCloseCurve:", "curveNodeReverseCurve:", "curveNodeDelete:",
           "curveNodeFitToCurveDelete:"});
    return NSObject::init();
}

bool SpellingCommands::init()
{
    setUp("spellingCommands", {"unignoreWord:", "ignoreSpelling:", "learnSpelling:", "unlearnWord:"});
    return NSObject::init();
}

void SpellingCommands::changeWord(const NSString& guess, bool findNext)
{
    // "changeWord:findNext:" is not in the action set, so this is reached only by a direct call
    // and never through performSelector.
    record("changeWord:findNext:", {Journal::Text(guess.view()), Journal::Bool(findNext)});
}

bool ViewCommands::init()
{
    // Selectors must match exactly. Names without a trailing colon, such as "toggleSnapping", are
    // not matched by "toggleSnapping:".
    setUp("viewCommands",
          {"contentAwareDelete:", "toggleFillContext", "swapLineAndFill", "setFillNone", "toggleSnapping",
           "cycleSnappingPlanes", "setFillContextToBlackAndWhite", "SetFillTo50Grey", "zoomInDefault:",
           "zoomOutDefault:", "switchToNextView", "switchToPreviousView", "setToNextBlendMode:",
           "setToPreviousBlendMode:", "setToNormalBlendMode:", "setToDarkenBlendMode:", "setToMultiplyBlendMode:",
           "setToColourBurnBlendMode:", "setToLinearBurnBlendMode:", "setToDarkerColorBlendMode:",
           "setToLightenBlendMode:", "setToScreenBlendMode:", "setToColourDodgeBlendMode:", "setToAddBlendMode:",
           "setToLighterColorBlendMode:", "setToOverlayBlendMode:", "setToSoftLightBlendMode:",
           "setToHardLightBlendMode:", "setToVividLightBlendMode:", "setToLinearLightBlendMode:",
           "setToPinLightBlendMode:", "setToHardMixBlendMode:", "setToDifferenceBlendMode:",
           "setToExclusionBlendMode:", "setToSubtractBlendMode:", "setToDivideBlendMode:", "setToHueBlendMode:",
           "setToSaturationBlendMode:", "setToColourBlendMode:", "setToLuminosityBlendMode:",
           "setToAverageBlendMode:", "setToNegationBlendMode:", "setToReflectBlendMode:", "setToGlowBlendMode:",
           "setToContrastInvertBlendMode:", "setToEraseBlendMode:"});
    return NSObject::init();
}

bool StudioCommands::init()
{
    setUp("studioCommands",
          {"toggle32BitPreviewPage", "toggleAssetPage", "toggleBrushPage", "toggleCharacterPage", "toggleColourPage",
           "toggleConstraintPage", "toggleEffectsPage", "toggleGlyphBrowserPage", "toggleHistoryPage",
           "togglePlanesPage", "toggleLayerPage", "toggleNavigatorPage", "toggleParagraphPage", "toggleSnapshotsPage",
           "toggleLinePage", "toggleStylesPage", "toggleSwatchesPage", "toggleSymbolPage", "toggleTextStylesPage",
           "toggleTransformPage", "toggleExportPage", "toggleExportLayerPage", "toggleExportableItemsPage",
           "toggleAdjustmentPage", "toggleBatchPage", "toggleChannelsPage", "toggleXMPPage", "toggleHistogramPage",
           "toggleInformationPage", "toggleGPUPage", "toggleMacrosPage", "toggleMacroPage", "toggleWaveformPage",
           "toggleCloneBrushSourcesPage", "toggleStockPage", "toggleDevelopBasicPage", "toggleDevelopDetailsPage",
           "toggleDevelopFocusPage", "toggleDevelopLensPage", "toggleDevelopMapPage", "toggleDevelopOverlaysPage",
           "toggleDevelopSnapshotsPage", "toggleDevelopTonesPage", "toggleLiquifyBrushPage", "toggleLiquifyMaskPage",
           "toggleLiquifyMeshPage", "toggleDebugPage"});
    return NSObject::init();
}

namespace {
constexpr std::string_view kPageTogglePrefix = "toggleStudioPage";
}

SEL StudioCommands::toggleSelectorViaPageID(NSUInteger pageID)
{
    // For example, page ID 12 gives the selector "toggleStudioPage12".
    return sel(std::string(kPageTogglePrefix) + std::to_string(pageID));
}

bool StudioCommands::respondsToSelector(SEL s) const
{
    const std::string_view name = s.view();
    // The prefix must be followed by at least one digit and nothing else. "toggleStudioPage" alone
    // or "toggleStudioPage12a" fall through to the list, while leading zeros such as
    // "toggleStudioPage007" are accepted.
    if (name.starts_with(kPageTogglePrefix) && name.size() > kPageTogglePrefix.size() &&
        name.find_first_not_of("0123456789", kPageTogglePrefix.size()) == std::string_view::npos)
        return true;
    return CommandObject::respondsToSelector(s);
}

CommandControllerManager* CommandControllerManager::GetInstance()
{
    // The function-local static is initialised once on first call. The heap-held reference is
    // never deleted, so the instance outlives static destruction.
    static Ref<CommandControllerManager>* instance = new Ref<CommandControllerManager>(New<CommandControllerManager>());
    return instance->get();
}

bool CommandControllerManager::init()
{
    if (!NSObject::init()) return false;
    m_table = New<TableCommands>();
    m_vector = New<VectorCommands>();
    m_spelling = New<SpellingCommands>();
    m_view = New<ViewCommands>();
    m_studio = New<StudioCommands>();
    // This answers false if any of the five failed, but the members already made stay set.
    return m_table && m_vector && m_spelling && m_view && m_studio;
}

NSObject* CommandControllerManager::objectNamed(std::string_view name) const
{
    // The names match those passed to setUp by each command object. An unknown name answers null.
    if (name == "tableCommands") return m_table.get();
    if (name == "vectorCommands") return m_vector.get();
    if (name == "spellingCommands") return m_spelling.get();
    if (name == "viewCommands") return m_view.get();
    if (name == "studioCommands") return m_studio.get();
    return nullptr;
}

namespace {

// The flag is atomic, so the test hook and standardPanelManager may run on different threads.
std::atomic<bool> g_panelManagerAbsent{false};

}  // namespace

namespace uiframework::testing {
void SetPanelManagerAbsent(bool absent) { g_panelManagerAbsent.store(absent); }
}  // namespace uiframework::testing

AppPanelManager* AppPanelManager::standardPanelManager()
{
    static Ref<AppPanelManager>* instance = new Ref<AppPanelManager>(New<AppPanelManager>());
    // The instance is made on the first call even while the flag is set. The flag only hides it
    // from callers.
    return g_panelManagerAbsent.load() ? nullptr : instance->get();
}

void AppPanelManager::record(const char* panel, std::vector<std::string> arguments) const
{
    // Entries are named "AppPanelManager." plus the panel name, and most callers pass no
    // arguments.
    Journal::Instance().Add("UIFramework", std::string("AppPanelManager.") + panel, std::move(arguments));
}

void AppPanelManager::showTabstopEditor() { record("showTabstopEditor"); }
void AppPanelManager::showTableExtender(bool extend) { record("showTableExtender", {Journal::Bool(extend)}); }
void AppPanelManager::showEffectsSettingsPanel() { record("showEffectsSettingsPanel"); }
void AppPanelManager::showTransparencyEditorPanel() { record("showTransparencyEditorPanel"); }
void AppPanelManager::showFieldEditor() { record("showFieldEditor"); }
void AppPanelManager::showConvertTextToField() { record("showConvertTextToField"); }
void AppPanelManager::showAdjustmentsPanel() { record("showAdjustmentsPanel"); }

void AppPanelManager::showLiveMaskPanel()
{
    // A call off the main thread is still journalled, tagged "offMainThread", rather than being
    // refused.
    if (objc::IsMainThread()) record("showLiveMaskPanel");
    else record("showLiveMaskPanel", {"offMainThread"});
}

void SwatchesPage::addFromSelection(Kernel::Counted<Selection>& selection, bool fromFill, bool fromLine)
{
    // Only a journal entry is made, with the selection described and both flags. No swatch is
    // actually created here.
    Journal::Instance().Add("UIFramework", "SwatchesPage.addFromSelection",
                            {DescribeSelection(selection.Get()), Journal::Bool(fromFill), Journal::Bool(fromLine)});
}

void SwatchesPage::addSelectionToGlobalWithFill(bool fill, bool line)
{
    Journal::Instance().Add("UIFramework", "SwatchesPage.addSelectionToGlobalWithFill", {Journal::Bool(fill), Journal::Bool(line)});
}

bool SwatchesPage::canAddFromSelection(Kernel::Counted<Selection>& selection, bool fromFill, bool fromLine)
{
    // This needs a non-empty handle, a non-empty selection, and at least one of fill or line. With
    // both flags false, the answer is false even for a full selection.
    return selection && !selection->IsEmpty() && (fromFill || fromLine);
}

StudioManager* StudioManager::GetInstance()
{
    // The same never-deleted, once-initialised singleton pattern as the command controller
    // manager.
    static Ref<StudioManager>* instance = new Ref<StudioManager>(New<StudioManager>());
    return instance->get();
}

bool StudioManager::init()
{
    if (!NSObject::init()) return false;
    // The framework's studio has the swatches page (12).
    Ref<SwatchesPage> swatches = New<SwatchesPage>();
    swatches->setPageID(12);
    m_pages[12] = swatches;
    return true;
}

StudioPage* StudioManager::pageWithID(NSUInteger pageID) const
{
    auto it = m_pages.find(pageID);
    // An ID with no page answers null.
    return it == m_pages.end() ? nullptr : it->second.get();
}

void StudioManager::setPage(Ref<StudioPage> page)
{
    // A null page is ignored. A page whose ID is already present replaces the earlier one,
    // including the swatches page set in init.
    if (!page) return;
    // The number first: the right side of an assignment is evaluated before its left.
    const NSUInteger pageID = page->pageID();
    m_pages[pageID] = std::move(page);
}

StylesManager* StylesManager::defaultManager()
{
    // The same never-deleted singleton pattern as the other managers in this file.
    static Ref<StylesManager>* instance = new Ref<StylesManager>(New<StylesManager>());
    return instance->get();
}

void StylesManager::addStylesFromSelectionToCurrentCategory()
{
    // Only a journal entry is made. No styles are read from any selection here.
    Journal::Instance().Add("UIFramework", "StylesManager.addStylesFromSelectionToCurrentCategory");
}
