// The context menu's actions: commands queued for the document, app framework targets, tool operations and panels.
#include "commands/ContextMenuController.h"

#include <cstdint>
#include <optional>

#include "commands/CurrentDocumentLookups.h"
#include "commands/DocumentCommandQueue.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appkit/NSApplication.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/UICommands.h"
#include "platform/uiframework/Dialogs.h"
#include "platform/uiframework/Managers.h"

namespace {

// Not QueueDocumentCommand: the frames' document is the one held through the view's session, not the one it lends.
void EnqueueForFrames(Kernel::Counted<DocumentCommand> command, Kernel::Counted<const DocumentController> document)
{
    // Implements the context menu's actions through an action table that maps each selector name
    // to a member function. Each member reaches its work through the current view, document, tool,
    // swatches page or panel manager, and does nothing when that is absent. Frame fitting and
    // anchoring read the current frame selection and enqueue a properties command through the
    // persona controller. Conversions and preflight clearing go through QueueDocumentCommand with
    // the current view. The rest call a panel, the style manager, the tool or a base target
    // directly.
    PersonaController::GetInstance()->EnqueueCommand(std::move(command), std::move(document), false);
}

// The view's document and its unrestricted selection, when that selection
// holds picture frames; nothing without a view or a document.
struct FrameSelection {
    // Kept so the command is enqueued against the same document the selection came from.
    Kernel::Counted<DocumentController> document;
    // Read only to decide eligibility and the current anchor or fitting; the queued command is
    // given an empty selection.
    Kernel::Counted<const Selection> selection;
};

// Three checks in order: a current view, a document from it, and a selection that CanApplyTo
// accepts. The first one that fails gives nullopt.
std::optional<FrameSelection> SelectedFrames()
{
    DocumentView* view = CurrentDocumentView();
    if (!view) return std::nullopt;
    Kernel::Counted<DocumentController> document = SafeDocument(view);
    if (!document) return std::nullopt;
    Kernel::Counted<const Selection> selection = document->GetUnrestrictedSelection();
    if (!PictureFramePropertiesCommand::CanApplyTo(selection)) return std::nullopt;
    return FrameSelection{std::move(document), std::move(selection)};
}

// Gives the selected frames the fitting `control`, keeping their anchor (the centre when they report none).
void FitFrames(std::uint32_t control)
{
    std::optional<FrameSelection> frames = SelectedFrames();
    if (!frames) return;
    // GetCurrentAnchor writes the anchor only when the selection reports one, so it starts at the
    // centre.
    SpatialAnchor anchor = SpatialAnchorCentre;
    PictureFramePropertiesCommand::GetCurrentAnchor(frames->selection, anchor);
    EnqueueForFrames(Kernel::MakeCounted<PictureFramePropertiesCommand>(control, anchor, Kernel::Counted<const Selection>()),
                     frames->document);
}

// The three swatch actions pass fill only, line only or both. The selection is fetched even when
// there is no page.
void AddToSwatches(bool fill, bool line)
{
    Kernel::Counted<Selection> selection = DocumentSelection();
    if (SwatchesPage* page = CurrentSwatchesPage()) page->addFromSelection(selection, fill, line);
}

// Passes no selection, only the two flags.
void AddToGlobalSwatches(bool fill, bool line)
{
    if (SwatchesPage* page = CurrentSwatchesPage()) page->addSelectionToGlobalWithFill(fill, line);
}

// Null when there is no standard panel manager; each panel action checks for that.
AppPanelManager* Panels() { return AppPanelManager::standardPanelManager(); }

}  // namespace

// Maps each menu selector name to the member that handles it. The spelling, look-up and node-menu
// selectors are in kChoiceActions instead.
const ActionTable<ContextMenuController> ContextMenuController::kMenuActions{
    {"pointlessPreflightSubMenuSelector:", &ContextMenuController::pointlessPreflightSubMenuSelector},
    {"setPreflightComment:", &ContextMenuController::setPreflightComment},
    {"clearPreflightComment:", &ContextMenuController::clearPreflightComment},
    {"doFrameProperties:", &ContextMenuController::doFrameProperties},
    {"doScaleToMaxFit:", &ContextMenuController::doScaleToMaxFit},
    {"doScaleToMinFit:", &ContextMenuController::doScaleToMinFit},
    {"doStretchToFit:", &ContextMenuController::doStretchToFit},
    {"doNoneFit:", &ContextMenuController::doNoneFit},
    {"doSizeFrameToContent:", &ContextMenuController::doSizeFrameToContent},
    {"doAnchorToCentre:", &ContextMenuController::doAnchorToCentre},
    {"doCreateObjectStyle:", &ContextMenuController::doCreateObjectStyle},
    {"doEditFilterEffects:", &ContextMenuController::doEditFilterEffects},
    {"doSetSelectionBox:", &ContextMenuController::doSetSelectionBox},
    {"doConvertToCurves:", &ContextMenuController::doConvertToCurves},
    {"doConvertToPictureFrame:", &ContextMenuController::doConvertToPictureFrame},
    {"doConvertToTextFrame:", &ContextMenuController::doConvertToTextFrame},
    {"addToSwatchesFromBrushInterface:", &ContextMenuController::addToSwatchesFromBrushInterface},
    {"addToSwatchesFromLineStyleInterface:", &ContextMenuController::addToSwatchesFromLineStyleInterface},
    {"addToSwatchesFromBrushAndLine:", &ContextMenuController::addToSwatchesFromBrushAndLine},
    {"addToSwatchesFromBrushInterfaceAsGlobal:", &ContextMenuController::addToSwatchesFromBrushInterfaceAsGlobal},
    {"addToSwatchesFromLineStyleInterfaceAsGlobal:", &ContextMenuController::addToSwatchesFromLineStyleInterfaceAsGlobal},
    {"addToSwatchesFromBrushAndLineAsGlobal:", &ContextMenuController::addToSwatchesFromBrushAndLineAsGlobal},
    {"moveSelectionToNewVectorLayer:", &ContextMenuController::moveSelectionToNewVectorLayer},
    {"doEditTransparency:", &ContextMenuController::doEditTransparency},
    {"openFieldEditor:", &ContextMenuController::openFieldEditor},
    {"convertTextToField:", &ContextMenuController::convertTextToField},
    {"openAnchorProperties:", &ContextMenuController::openAnchorProperties},
    {"expandFields:", &ContextMenuController::expandFields},
    {"deleteNodeOnCurve:", &ContextMenuController::deleteNodeOnCurve},
    {"deleteFitToCurveNodeOnCurve:", &ContextMenuController::deleteFitToCurveNodeOnCurve},
};

// The parents of the preflight and frame-properties submenus: an action only so that validation can show or hide them.
void ContextMenuController::pointlessPreflightSubMenuSelector(NSObject*) {}
void ContextMenuController::doFrameProperties(NSObject*) {}

// Only opens the comment panel on the current window; the comment itself is set from that panel.
void ContextMenuController::setPreflightComment(NSObject*)
{
    AppController* controller = AppController::controller();
    if (DocumentWindow* window = controller ? controller->getCurrentWindow() : nullptr) window->showSetPreflightCommentPanel();
}

// Clearing is done by setting an empty comment. Unlike the frame actions, this goes through
// QueueDocumentCommand with the current view.
void ContextMenuController::clearPreflightComment(NSObject*)
{
    QueueDocumentCommand(Kernel::MakeCounted<SetPreflightCommentCommand>(Kernel::StringT<Kernel::TEncUtf8>(""), false,
                                                                         Kernel::Counted<const Selection>()),
                         CurrentDocumentView());
}

// The four fit actions differ only in the fitting control they pass to FitFrames.
void ContextMenuController::doScaleToMaxFit(NSObject*) { FitFrames(PictureFrameScaleToMaxFit); }
void ContextMenuController::doScaleToMinFit(NSObject*) { FitFrames(PictureFrameScaleToMinFit); }
void ContextMenuController::doStretchToFit(NSObject*) { FitFrames(PictureFrameStretchToFit); }
void ContextMenuController::doNoneFit(NSObject*) { FitFrames(PictureFrameNoScale); }

// Moves the selected frames' content to the centre, keeping their fitting (no fit when they report none).
void ContextMenuController::doAnchorToCentre(NSObject*)
{
    std::optional<FrameSelection> frames = SelectedFrames();
    if (!frames) return;
    // GetCurrentControl overwrites this only when the selection reports a fitting, as with the
    // anchor in FitFrames.
    std::uint32_t control = PictureFrameNoScale;
    PictureFramePropertiesCommand::GetCurrentControl(frames->selection, control);
    EnqueueForFrames(Kernel::MakeCounted<PictureFramePropertiesCommand>(control, SpatialAnchorCentre, Kernel::Counted<const Selection>()),
                     frames->document);
}

// Needs only a view and a document. Unlike the fitting actions, it does not first check that the
// selection holds frames.
void ContextMenuController::doSizeFrameToContent(NSObject*)
{
    DocumentView* view = CurrentDocumentView();
    if (!view) return;
    Kernel::Counted<DocumentController> document = SafeDocument(view);
    if (!document) return;
    EnqueueForFrames(Kernel::MakeCounted<PictureFrameFitToContentCommand>(), document);
}

void ContextMenuController::doCreateObjectStyle(NSObject*)
{
    // Does nothing without a default styles manager. The new styles go into the current category.
    if (StylesManager* styles = StylesManager::defaultManager()) styles->addStylesFromSelectionToCurrentCategory();
}

void ContextMenuController::doEditFilterEffects(NSObject*)
{
    if (AppPanelManager* panels = Panels()) panels->showEffectsSettingsPanel();
}

void ContextMenuController::doEditTransparency(NSObject*)
{
    if (AppPanelManager* panels = Panels()) panels->showTransparencyEditorPanel();
}

void ContextMenuController::openFieldEditor(NSObject*)
{
    if (AppPanelManager* panels = Panels()) panels->showFieldEditor();
}

void ContextMenuController::convertTextToField(NSObject*)
{
    if (AppPanelManager* panels = Panels()) panels->showConvertTextToField();
}

// Runs the anchor window modally; returns when its session has ended.
void ContextMenuController::openAnchorProperties(NSObject*)
{
    // Without an application or a window controller, nothing is shown.
    NSApplication* application = NSApp();
    if (!application) return;
    Ref<AnchorCreateWindowController> anchors = New<AnchorCreateWindowController>();
    if (!anchors) return;
    // Blocks until the modal session ends.
    application->runModalForWindow(anchors->window());
}

void ContextMenuController::doSetSelectionBox(NSObject*)
{
    // With no current tool this does nothing.
    if (Kernel::Counted<Tool> tool = ApplicationTool()) tool->SetSelectionBox();
}

void ContextMenuController::doConvertToCurves(NSObject*)
{
    // The command is given an empty Selection, as in expandFields.
    QueueDocumentCommand(Kernel::MakeCounted<ConvertToCurvesCommand>(Kernel::Counted<const Selection>()), CurrentDocumentView());
}

void ContextMenuController::doConvertToPictureFrame(NSObject*)
{
    QueueDocumentCommand(Kernel::MakeCounted<ConvertToPictureFrameCommand>(true), CurrentDocumentView());
}

void ContextMenuController::expandFields(NSObject*)
{
    QueueDocumentCommand(Kernel::MakeCounted<ExpandFieldGlyphCommand>(Kernel::Counted<const Selection>()), CurrentDocumentView());
}

void ContextMenuController::doConvertToTextFrame(NSObject*)
{
    // The base target enqueues the conversion with the current tool; no view or document is looked
    // up here.
    Tessaron::VectorBaseTarget::EnqueueConvertToTextFrameWithTool(ApplicationTool());
}

void ContextMenuController::moveSelectionToNewVectorLayer(NSObject*)
{
    Tessaron::StructureBaseTarget::EnqueueAddNewVectorLayerWithCurrentSelectionWithTool(ApplicationTool());
}

void ContextMenuController::deleteNodeOnCurve(NSObject*)
{
    Kernel::Counted<Tool> tool = ApplicationTool();
    // Delete runs only when the tool says it can, with the same argument passed to both calls.
    if (tool && tool->CanDelete(false)) tool->Delete(false);
}

void ContextMenuController::deleteFitToCurveNodeOnCurve(NSObject* sender)
{
    CommandControllerManager* manager = CommandControllerManager::GetInstance();
    // Forwards the original sender to the view commands' content-aware delete rather than acting
    // on the tool here.
    if (ViewCommands* view = manager ? manager->viewCommands() : nullptr) view->performSelector(sel("contentAwareDelete:"), sender);
}

// The current page receives fill only, line only or both; the AsGlobal forms below take the global
// path.
void ContextMenuController::addToSwatchesFromBrushInterface(NSObject*) { AddToSwatches(true, false); }
void ContextMenuController::addToSwatchesFromLineStyleInterface(NSObject*) { AddToSwatches(false, true); }
void ContextMenuController::addToSwatchesFromBrushAndLine(NSObject*) { AddToSwatches(true, true); }
void ContextMenuController::addToSwatchesFromBrushInterfaceAsGlobal(NSObject*) { AddToGlobalSwatches(true, false); }
void ContextMenuController::addToSwatchesFromLineStyleInterfaceAsGlobal(NSObject*) { AddToGlobalSwatches(false, true); }
void ContextMenuController::addToSwatchesFromBrushAndLineAsGlobal(NSObject*) { AddToGlobalSwatches(true, true); }
