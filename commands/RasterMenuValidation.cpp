// Validation of the raster menu's items: which can run now, the Fade and Repeat titles, the Repeat and
// Liquify visibility and the save-with-history tick.
#include "commands/MenuBarRasterController.h"

#include <cstdint>
#include <unordered_map>

#include "appshell/Localisation.h"
#include "commands/CurrentDocumentLookups.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/engine/DocumentCommand.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/DocumentHistory.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/raster/FormatCode.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/NSMakeString.h"

namespace {

constexpr const char* kContext = "Raster menu";

// The first item of the selection whose object is a T; null for none or no selection.
template <class T>
T* FirstInSelection(const Selection* selection)
{
    if (!selection) return nullptr;
    for (const Kernel::Counted<SelectionItem>& item : selection->GetItems()) {
        if (!item || !item->GetSelectable()) continue;
        if (T* found = Kernel::fast_dynamic_cast<T*>(item->GetSelectable().Get())) return found;
    }
    return nullptr;
}

bool SelectionContainsRasterNode(const Selection* selection)
{
    return FirstInSelection<RasterNode>(selection) != nullptr;
}

Kernel::Counted<RasterNode> FirstRasterNodeInSelection(const Selection* selection)
{
    return Kernel::Counted<RasterNode>(FirstInSelection<RasterNode>(selection));
}

Kernel::Counted<MutableRasterInterface> FirstMutableRasterInSelection(const Selection* selection)
{
    return Kernel::Counted<MutableRasterInterface>(FirstInSelection<MutableRasterInterface>(selection));
}

// The rules, one bit each in the order the chain asks them; an action's row names those that apply to it.
namespace rule {

enum Rule : std::uint32_t {
    Base = 0,  // none: the base class answers
    CanEnqueue = 1u << 0,
    Refiner = 1u << 1,
    EditLiveProjection = 1u << 2,
    AddLiveProjection = 1u << 3,
    RemoveLiveProjection = 1u << 4,
    SampledColour = 1u << 5,
    RefineMask = 1u << 6,
    MaskToBelow = 1u << 7,
    Reselect = 1u << 8,
    SaveWithHistory = 1u << 9,
    OffOnFloat = 1u << 10,  // a layer's own step, and the filter group's first rule
    FftDenoise = 1u << 11,
    Filter = 1u << 12,
    // The filter group's own rules, asked by ValidateFilter.
    OffWithOrphans = 1u << 13,
    CanChromaticAberration = 1u << 14,
    CanInvert = 1u << 15,
    OffOnGreyOrCMYK = 1u << 16,
    OffOnCMYK = 1u << 17,
    RGBAOnly = 1u << 18,
    Fade = 1u << 19,
    Repeat = 1u << 20,
    MergeDown = 1u << 21,
    MergeSelected = 1u << 22,
    Flatten = 1u << 23,
    Liquify = 1u << 24,
};
using Rules = std::uint32_t;

// The first rule of the chain among `rules`.
Rule First(Rules rules) { return Rule(rules & (~rules + 1)); }

// The rules of every action a rule names.
const std::unordered_map<SEL, Rules>& OfActions()
{
    static const std::unordered_map<SEL, Rules> rules = [] {
        std::unordered_map<SEL, Rules> map;
#define VELMIRA_RASTER_ACTION_RULES(member, family, body, call, rules) \
    if (Rules(rules) != Base) map.emplace(sel(#member ":"), Rules(rules));
        VELMIRA_RASTER_MENU_ACTIONS(VELMIRA_RASTER_ACTION_RULES)
#undef VELMIRA_RASTER_ACTION_RULES
        return map;
    }();
    return rules;
}

}  // namespace rule

bool CanEnqueue(DocumentView* view) { return view && view->canEnqueueCommands(); }

// The view's tool handed to an app-framework query; without a view NO, nothing asked.
bool AskWithTool(DocumentView* view, bool (*query)(Kernel::Counted<Tool>))
{
    return view && query(view->currentTool());
}

// The filter group's rules for a view showing `document`, for a member whose row names `rules`.
bool ValidateFilter(rule::Rules rules, DocumentView& view, const HeldDocument& document)
{
    const std::uint32_t format = document->GetFormat();
    if ((rules & rule::OffOnFloat) && format == Raster::kFormatRGBAF) return false;
    if (rules & rule::OffWithOrphans) {
        const Kernel::Counted<Selection> selection = document.selection();
        if (selection && selection->ContainsOrphanedNodes()) return false;
    }
    if (rules & rule::CanChromaticAberration) return Tessaron::RasterBaseTarget::CanChromaticAberration(view.currentTool());
    if (rules & rule::CanInvert) return Tessaron::RasterBaseTarget::CanInvert(view.currentTool());
    if ((rules & rule::OffOnGreyOrCMYK) &&
        (format == Raster::kFormatGrey8 || format == Raster::kFormatGrey16 || format == Raster::kFormatCMYK8))
        return false;
    if ((rules & rule::OffOnCMYK) && format == Raster::kFormatCMYK8) return false;
    if ((rules & rule::RGBAOnly) && format != Raster::kFormatRGBA8 && format != Raster::kFormatRGBA16 &&
        format != Raster::kFormatRGBAF)
        return false;
    return Tessaron::RasterBaseTarget::CanApplyFilter(view.currentTool());
}

// Titles the Fade item after the selected raster's last change when it can be faded.
bool ValidateFade(NSMenuItem& item, const HeldDocument& document)
{
    const Kernel::Counted<Selection> selection = document.selection();
    auto cannotFade = [&item] {
        item.setTitle(LocalisedStringWithContext("Fade\u2026", kContext));
        return false;
    };
    if (!SelectionContainsRasterNode(selection.Get())) return cannotFade();
    const Kernel::Counted<DocumentHistory> history = document->GetDocumentHistory();
    const Kernel::Counted<RasterNode> raster = FirstRasterNodeInSelection(selection.Get());
    const Kernel::Counted<const MutableRasterInterface> target(raster.Get());
    if (!history || !history->CanFadeRewind(target)) return cannotFade();
    const Kernel::StringT<Kernel::TEncUtf8> description = history->GetMutableRasterBackingDescription(target);
    item.setTitle(NSString::stringWithFormat(LocalisedStringWithContext("Fade %@\u2026", kContext), {NSMakeString(description)}));
    return true;
}

// Shows or hides the Repeat item with its separator (when the nib connected one).
void SetRepeatHidden(NSMenuItem& item, NSMenuItem* separator, bool hidden)
{
    if (separator) separator->setHidden(hidden);
    item.setHidden(hidden);
}

bool ValidateRepeat(NSMenuItem& item, NSMenuItem* separator, const HeldDocument& document)
{
    const Kernel::Counted<DocumentCommand> command = document->GetLastRepeatableCommand();
    if (!command) {
        SetRepeatHidden(item, separator, true);
        return false;
    }
    item.setTitle(NSString::stringWithFormat(LocalisedStringWithContext("Repeat %@", kContext), {NSMakeString(command->GetDisplayName())}));
    SetRepeatHidden(item, separator, false);
    const Kernel::Counted<Selection> selection = document.selection();
    return static_cast<bool>(FirstMutableRasterInSelection(selection.Get()));
}

bool AllowAdvancedOstraneFeatures()
{
    Application* application = Application::shared();
    return application && application->allowAdvancedOstraneFeatures();
}

}  // namespace

bool MenuBarRasterController::validateMenuItem(NSMenuItem* item)
{
    if (!item) return false;
    const Ref<NSMenuItem> hold(item);
    const SEL action = item->action();
    const auto found = rule::OfActions().find(action);
    if (found == rule::OfActions().end()) return MenuBarController::validateMenuItem(item);
    const rule::Rules rules = found->second;

    // Visibility first, with or without a view.
    if (rules & rule::Liquify) item->setHidden(!AllowAdvancedOstraneFeatures());

    const Ref<DocumentView> view(CurrentDocumentView());
    switch (rule::First(rules)) {
    case rule::CanEnqueue:
    case rule::Liquify: return CanEnqueue(view.get());
    case rule::EditLiveProjection: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanEditLiveProjection);
    case rule::AddLiveProjection: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanAddLiveProjection);
    case rule::RemoveLiveProjection: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanRemoveLiveProjection);
    case rule::RefineMask: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanRefineMask);
    case rule::Reselect: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanReselect);
    case rule::MergeDown: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanMergeDown);
    case rule::MergeSelected: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanMergeSelected);
    default: break;
    }
    if (!view) return false;

    if ((rules & rule::Refiner) && !view->canEnqueueCommands()) return false;
    if ((rules & rule::FftDenoise) && view->isRecordingMacro()) return false;  // else on to the filter group
    if (rules & rule::MaskToBelow) {
        const Kernel::Counted<const DocumentController> document = ViewDocument(view.get());
        return document && Tessaron::CommonBaseTarget::CanMaskToBelow(document);
    }

    // Every other rule reads the document; a view without one changes nothing.
    const HeldDocument document(view.get());
    if (!document) return false;
    // OffOnFloat is both a layer rule and a filter rule: the Filter test must stay before the switch.
    if (rules & rule::Filter) return ValidateFilter(rules, *view, document);
    switch (rule::First(rules)) {
    case rule::Refiner: {
        const Kernel::Counted<SelectionRasterNode> pixels = document->GetRasterSelection();
        return pixels && !pixels->IsSelectNone();
    }
    case rule::SampledColour: return SelectionContainsRasterNode(document.selection().Get());
    case rule::SaveWithHistory:
        item->setState(document->GetSaveHistory() ? NSControlStateValueOn : NSControlStateValueOff);
        return true;
    case rule::OffOnFloat: return document->GetFormat() != Raster::kFormatRGBAF && MenuBarController::validateMenuItem(item);
    case rule::Fade: return ValidateFade(*item, document);
    case rule::Repeat: return ValidateRepeat(*item, m_secretSeparator.get(), document);
    case rule::Flatten: {
        const Kernel::Counted<DocumentSpread> spread = document->GetCurrentSpread();
        return spread && spread->IsLayerListEmpty();
    }
    default: return false;
    }
}
