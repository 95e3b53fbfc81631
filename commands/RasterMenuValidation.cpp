// Validation of the raster menu's items: which can run now, the Fade and Repeat titles, the Repeat and
// Liquify visibility and the save-with-history tick.
#include "commands/MenuBarRasterController.h"

#include <unordered_map>

#include "appshell/Localisation.h"
#include "commands/HostLookups.h"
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

// The rules, in the order the chain asks them; a selector belongs to the first rule that names it.
enum class Rule {
    CanEnqueue, Refiner, EditLiveProjection, AddLiveProjection, RemoveLiveProjection, SampledColour, RefineMask,
    MaskToBelow, Reselect, SaveWithHistory, FormatLayer, FftDenoise, Filter, Fade, Repeat, MergeDown, MergeSelected,
    Flatten, Liquify,
};

const std::unordered_map<SEL, Rule>& Rules()
{
    static const std::unordered_map<SEL, Rule> rules = [] {
        struct Group {
            Rule rule;
            std::initializer_list<const char*> selectors;
        };
        const Group groups[] = {
            {Rule::CanEnqueue, {"addRasterLayer:", "addGroupLayer:"}},
            {Rule::Refiner, {"growShrinkSelection:", "outlineSelection:", "refineSelection:", "featherSelection:", "smoothSelection:"}},
            {Rule::EditLiveProjection, {"editLiveProjection:"}},
            {Rule::AddLiveProjection, {"convertTo360:", "convertToPerspective:"}},
            {Rule::RemoveLiveProjection, {"convertFrom360:"}},
            {Rule::SampledColour, {"selectSampledColour:"}},
            {Rule::RefineMask, {"refineMask:"}},
            {Rule::MaskToBelow, {"maskToBelow:"}},
            {Rule::Reselect, {"reselect:"}},
            {Rule::SaveWithHistory, {"saveWithHistory:"}},
            {Rule::FormatLayer, {"addMedianBlurFilterRasterLayer:", "addBilateralBlurFilterRasterLayer:", "addDustAndScratchesFilterRasterLayer:"}},
            {Rule::FftDenoise, {"fftDenoise:"}},
            {Rule::Filter,
             {"gaussianBlur:", "lensBlur:", "cameraShakeBlur:", "vignette:", "halftone:", "voronoi:", "removeVignette:", "diffuseGlow:",
              "highPass:", "frequencySeparation:", "motionBlur:", "emboss:", "radialBlur:", "zoomBlur:", "medianBlur:", "dustAndScratch:",
              "bilateralBlur:", "twirl:", "perlianNoise:", "perspective:", "deform:", "pinchPunch:", "sphere:", "ripple:",
              "lensDistortion:", "lensCorrection:", "equations:", "proceduralTexture:", "box:", "maximum:", "minimum:", "edgeDetect:",
              "deinterlaceEven:", "deinterlaceOdd:", "autoLevels:", "autoContrast:", "autoColours:", "autoWhiteBalance:", "shear:",
              "paperErase:", "removeWhiteMatte:", "removeBlackMatte:", "horizontalEdgeDetect:", "verticalEdgeDetect:", "denoise:",
              "fftDenoise:", "addNoise:", "diffuse:", "rectangularToPolar:", "polarToRectangular:", "pixelate:", "unsharpMask:",
              "clarity:", "depthOfField:", "fieldBlur:", "zMapBlur:", "chromaticAberration:", "defringe:", "displacementMap:",
              "average:", "matte:", "fill:", "fillPrimary:", "fillSecondary:", "monoDither:", "websafeDither:", "customBlur:",
              "solarise:", "mirror:", "applyImage:", "lighting:", "affine:", "invert:", "shadowsHighlights:", "removeAstroBackground:",
              "linearFit:", "meshWarp:", "hazeRemoval:"}},
            {Rule::Fade, {"fade:"}},
            {Rule::Repeat, {"repeat:"}},
            {Rule::MergeDown, {"mergeDown:"}},
            {Rule::MergeSelected, {"mergeSelected:"}},
            {Rule::Flatten, {"flatten:"}},
            {Rule::CanEnqueue,
             {"addExposureAdjustmentRasterLayer:", "addInvertAdjustmentRasterLayer:", "addPosteriseAdjustmentRasterLayer:",
              "addThresholdAdjustmentRasterLayer:", "addLevelsAdjustmentRasterLayer:", "addCurvesAdjustmentRasterLayer:",
              "addBrightnessContrastAdjustmentRasterLayer:", "addHSLShiftAdjustmentRasterLayer:", "addRecolourAdjustmentRasterLayer:",
              "addVibranceAdjustmentRasterLayer:", "addWhiteBalanceAdjustmentRasterLayer:", "addColourBalanceAdjustmentRasterLayer:",
              "addChannelMixerAdjustmentRasterLayer:", "addBlackAndWhiteAdjustmentRasterLayer:", "addSoftProofAdjustmentRasterLayer:",
              "addGradientMapAdjustmentRasterLayer:", "addSelectiveColourAdjustmentRasterLayer:",
              "addShadowsHighlightsAdjustmentRasterLayer:", "addPhotoFilterAdjustmentRasterLayer:", "addLUT3DAdjustmentRasterLayer:",
              "addOCIOAdjustmentRasterLayer:", "addSplitToningAdjustmentRasterLayer:"}},
            {Rule::Liquify, {"addLiquifyFilterRasterLayer:"}},
        };
        std::unordered_map<SEL, Rule> map;
        for (const Group& group : groups)
            for (const char* selector : group.selectors) map.emplace(sel(selector), group.rule);  // the first rule keeps it
        return map;
    }();
    return rules;
}

bool CanEnqueue(DocumentView* view) { return view && view->canEnqueueCommands(); }

// The view's tool handed to an app-framework query; without a view NO, nothing asked.
bool AskWithTool(DocumentView* view, bool (*query)(Kernel::Counted<Tool>))
{
    return view && query(view->currentTool());
}

// The filter group's rules for a view showing `document` in format `format`.
bool ValidateFilter(SEL action, DocumentView& view, const HeldDocument& document)
{
    const std::uint32_t format = document->GetFormat();
    if ((action == sel("medianBlur:") || action == sel("dustAndScratch:") || action == sel("bilateralBlur:")) &&
        format == Raster::kFormatRGBAF)
        return false;
    if (action == sel("frequencySeparation:")) {
        const Kernel::Counted<Selection> selection = document.selection();
        if (selection && selection->ContainsOrphanedNodes()) return false;
    }
    if (action == sel("chromaticAberration:")) return Tessaron::RasterBaseTarget::CanChromaticAberration(view.currentTool());
    if (action == sel("invert:")) return Tessaron::RasterBaseTarget::CanInvert(view.currentTool());
    if (action == sel("defringe:") &&
        (format == Raster::kFormatGrey8 || format == Raster::kFormatGrey16 || format == Raster::kFormatCMYK8))
        return false;
    if (action == sel("removeVignette:") && format == Raster::kFormatCMYK8) return false;
    if ((action == sel("removeAstroBackground:") || action == sel("linearFit:")) && format != Raster::kFormatRGBA8 &&
        format != Raster::kFormatRGBA16 && format != Raster::kFormatRGBAF)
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
    {
        const Kernel::Counted<DocumentHistory> history = document->GetDocumentHistory();
        const Kernel::Counted<RasterNode> raster = FirstRasterNodeInSelection(selection.Get());
        if (!history || !history->CanFadeRewind(Kernel::Counted<const MutableRasterInterface>(raster.Get()))) return cannotFade();
    }
    const Kernel::Counted<DocumentHistory> history = document->GetDocumentHistory();
    const Kernel::Counted<RasterNode> raster = FirstRasterNodeInSelection(selection.Get());
    if (!history) return cannotFade();
    const Kernel::StringT<Kernel::TEncUtf8> description =
        history->GetMutableRasterBackingDescription(Kernel::Counted<const MutableRasterInterface>(raster.Get()));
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
    const auto found = Rules().find(action);
    if (found == Rules().end()) return MenuBarController::validateMenuItem(item);
    const Rule rule = found->second;

    // Visibility first, with or without a view.
    if (rule == Rule::Liquify) item->setHidden(!AllowAdvancedOstraneFeatures());

    const Ref<DocumentView> view(CurrentDocumentView());
    switch (rule) {
    case Rule::CanEnqueue:
    case Rule::Liquify: return CanEnqueue(view.get());
    case Rule::EditLiveProjection: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanEditLiveProjection);
    case Rule::AddLiveProjection: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanAddLiveProjection);
    case Rule::RemoveLiveProjection: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanRemoveLiveProjection);
    case Rule::RefineMask: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanRefineMask);
    case Rule::Reselect: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanReselect);
    case Rule::MergeDown: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanMergeDown);
    case Rule::MergeSelected: return AskWithTool(view.get(), &Tessaron::RasterBaseTarget::CanMergeSelected);
    default: break;
    }
    if (!view) return false;

    if (rule == Rule::Refiner && !view->canEnqueueCommands()) return false;
    if (rule == Rule::FftDenoise && view->isRecordingMacro()) return false;
    if (rule == Rule::MaskToBelow) {
        const Kernel::Counted<const DocumentController> document(view->unsafeDocumentController());
        return document && Tessaron::CommonBaseTarget::CanMaskToBelow(document);
    }

    // Every other rule reads the document; a view without one changes nothing.
    const HeldDocument document(view.get());
    if (!document) return false;
    switch (rule) {
    case Rule::Refiner: {
        const Kernel::Counted<SelectionRasterNode> pixels = document->GetRasterSelection();
        return pixels && !pixels->IsSelectNone();
    }
    case Rule::SampledColour: return SelectionContainsRasterNode(document.selection().Get());
    case Rule::SaveWithHistory:
        item->setState(document->GetSaveHistory() ? NSControlStateValueOn : NSControlStateValueOff);
        return true;
    case Rule::FormatLayer: return document->GetFormat() != Raster::kFormatRGBAF && MenuBarController::validateMenuItem(item);
    case Rule::FftDenoise:
    case Rule::Filter: return ValidateFilter(action, *view, document);
    case Rule::Fade: return ValidateFade(*item, document);
    case Rule::Repeat: return ValidateRepeat(*item, m_secretSeparator.get(), document);
    case Rule::Flatten: {
        const Kernel::Counted<DocumentSpread> spread = document->GetCurrentSpread();
        return spread && spread->IsLayerListEmpty();
    }
    default: return false;
    }
}
