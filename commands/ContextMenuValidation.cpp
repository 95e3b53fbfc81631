// Validation of the context menu's items: whether each can be chosen now, and which are shown.
#include "commands/ContextMenuController.h"

#include <unordered_map>
#include <utility>

#include "commands/CurrentDocumentLookups.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/UICommands.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Managers.h"

namespace {

// Whether some item of the selection is a node. The first node item is
// cached in the selection, whose items never change, so each selection is
// walked once.
bool SelectionContainsNode(const Selection& selection)
{
    // The selection's items are const here, so the cache fields are written through a const
    // reference. Null items and items without a selectable are skipped.
    if (!selection.m_firstNodeItemComputed) {
        Kernel::Counted<SelectionItem> first;
        for (const Kernel::Counted<SelectionItem>& item : selection.GetItems()) {
            if (!item || !item->GetSelectable()) continue;
            if (Kernel::fast_dynamic_cast<Node*>(item->GetSelectable().Get())) {
                first = item;
                break;
            }
        }
        // A search with no hit caches null but still sets the flag, so later calls return false
        // without walking the items again.
        selection.m_firstNodeItem = std::move(first);
        selection.m_firstNodeItemComputed = true;
    }
    return static_cast<bool>(selection.m_firstNodeItem);
}

// Nothing is cached here, so each call walks the items up to the first shape node.
bool SelectionContainsShapeNode(const Selection& selection)
{
    for (const Kernel::Counted<SelectionItem>& item : selection.GetItems()) {
        if (!item || !item->GetSelectable()) continue;
        if (Kernel::fast_dynamic_cast<ShapeNode*>(item->GetSelectable().Get())) return true;
    }
    return false;
}

// False both for a missing selection and for one with no items.
bool HasItems(const Kernel::Counted<Selection>& selection) { return selection && !selection->GetItems().empty(); }

// The view's unrestricted selection and current selection, looked up when a rule needs them.
Kernel::Counted<const Selection> ViewUnrestrictedSelection(DocumentView* view)
{
    // SafeDocument gives an empty handle for a null view, so the result is empty too.
    Kernel::Counted<DocumentController> document = SafeDocument(view);
    return document ? Kernel::Counted<const Selection>(document->GetUnrestrictedSelection()) : Kernel::Counted<const Selection>();
}

Kernel::Counted<Selection> ViewSelection(DocumentView* view)
{
    Kernel::Counted<DocumentController> document = SafeDocument(view);
    return document ? document->m_currentSelection : Kernel::Counted<Selection>();
}

// The fill and line flags choose which part of the selection the swatches page would add; without
// that page the answer is false.
bool CanAddToSwatches(Kernel::Counted<Selection>& selection, bool fill, bool line)
{
    SwatchesPage* page = CurrentSwatchesPage();
    return page && page->canAddFromSelection(selection, fill, line);
}

bool AllowPictureFrames()
{
    // False when there is no shared application object.
    Application* application = Application::shared();
    return application && application->allowPictureFrames();
}

// The rules, one per group of selectors that is validated alike.
enum class ContextRule {
    // Each selector maps to exactly one rule in ContextRules, and several selectors can share a
    // rule.
    CreateObjectStyle, ConvertToCurves, SetSelectionBox, ConvertToPictureFrame, ConvertToTextFrame, EditFilterEffects,
    AddToObjects, AddToShapes, EditTransparency, AddLineToSwatches, AddFillToSwatches, AddFillAndLineToSwatches,
    Always, InsertAnchor, InsertHyperlink, FrameProperties, SizeFrameToContent, MoveToNewLayer, Preflight,
    SetPreflightComment, ClearPreflightComment, DeleteNode,
};

const std::unordered_map<SEL, ContextRule>& ContextRules()
{
    // Built on the first call and reused after that; C++ runs this initialiser only once, even
    // when several threads call at the same time.
    static const std::unordered_map<SEL, ContextRule> rules = [] {
        const std::pair<const char*, ContextRule> names[] = {
            {"doCreateObjectStyle:", ContextRule::CreateObjectStyle},
            {"doConvertToCurves:", ContextRule::ConvertToCurves},
            {"doSetSelectionBox:", ContextRule::SetSelectionBox},
            {"doConvertToPictureFrame:", ContextRule::ConvertToPictureFrame},
            {"doConvertToTextFrame:", ContextRule::ConvertToTextFrame},
            {"doEditFilterEffects:", ContextRule::EditFilterEffects},
            {"addToObjects:", ContextRule::AddToObjects},
            {"addToShapes:", ContextRule::AddToShapes},
            {"doEditTransparency:", ContextRule::EditTransparency},
            {"addToSwatchesFromLineStyleInterface:", ContextRule::AddLineToSwatches},
            {"addToSwatchesFromBrushInterface:", ContextRule::AddFillToSwatches},
            {"addToSwatchesFromBrushAndLine:", ContextRule::AddFillAndLineToSwatches},
            {"lookupWord:", ContextRule::Always},
            {"doSpellingChange:", ContextRule::Always},
            {"expandFields:", ContextRule::Always},
            {"openFieldEditor:", ContextRule::Always},
            {"convertTextToField:", ContextRule::Always},
            {"openAnchorProperties:", ContextRule::Always},
            {"insertAnchor:", ContextRule::InsertAnchor},
            {"insertHyperlink:", ContextRule::InsertHyperlink},
            {"doFrameProperties:", ContextRule::FrameProperties},
            {"doScaleToMaxFit:", ContextRule::FrameProperties},
            {"doScaleToMinFit:", ContextRule::FrameProperties},
            {"doStretchToFit:", ContextRule::FrameProperties},
            {"doNoneFit:", ContextRule::FrameProperties},
            {"doAnchorToCentre:", ContextRule::FrameProperties},
            {"doSizeFrameToContent:", ContextRule::SizeFrameToContent},
            {"addToSwatchesFromBrushInterfaceAsGlobal:", ContextRule::Always},
            {"addToSwatchesFromLineStyleInterfaceAsGlobal:", ContextRule::Always},
            {"addToSwatchesFromBrushAndLineAsGlobal:", ContextRule::Always},
            {"moveSelectionToNewVectorLayer:", ContextRule::MoveToNewLayer},
            {"pointlessPreflightSubMenuSelector:", ContextRule::Preflight},
            {"setPreflightComment:", ContextRule::SetPreflightComment},
            {"clearPreflightComment:", ContextRule::ClearPreflightComment},
            {"deleteNodeOnCurve:", ContextRule::DeleteNode},
            {"deleteFitToCurveNodeOnCurve:", ContextRule::DeleteNode},
        };
        std::unordered_map<SEL, ContextRule> map;
        // emplace keeps the first rule when a selector name appears twice.
        for (const auto& [name, rule] : names) map.emplace(sel(name), rule);
        return map;
    }();
    return rules;
}

// Whether the selected frames take picture-frame properties; without a view there are none.
bool FramePropertiesApply(DocumentView* view)
{
    Kernel::Counted<const Selection> unrestricted = ViewUnrestrictedSelection(view);
    // The unrestricted selection is used here, and not the current one.
    return unrestricted && PictureFramePropertiesCommand::CanApplyTo(unrestricted);
}

}  // namespace

bool ContextMenuController::validateMenuItem(NSMenuItem* item)
{
    if (!item) return false;
    // The selection comes from the application's current document, while the view comes from the
    // current view lookup; rules that use the view's document use different selections from rules
    // that use this one.
    Kernel::Counted<Selection> documentSelection = DocumentSelection();
    DocumentView* view = CurrentDocumentView();
    Kernel::Counted<Tool> tool = view ? view->currentTool() : Kernel::Counted<Tool>();
    // Holds only when a tool exists and can enqueue commands now.
    const bool toolOK = tool && tool->CanEnqueueCommands();

    const auto rule = ContextRules().find(item->action());
    // A selector with no rule, such as one added to the nib but not to ContextRules, is disabled.
    if (rule == ContextRules().end()) return false;
    // Rules that read the view's document answer NO without a view.
    switch (rule->second) {
    case ContextRule::CreateObjectStyle:
        return HasItems(documentSelection);
    case ContextRule::ConvertToCurves:
        // Here and in the conversion rules below, the tool check comes first, so the command is
        // asked only when the tool can enqueue commands.
        return toolOK && ConvertToCurvesCommand::CanApplyTo(documentSelection);
    case ContextRule::SetSelectionBox:
        return tool && tool->CanSetSelectionBox();
    case ContextRule::ConvertToPictureFrame:
        // Hidden for a product without picture frames; never shown again here.
        if (!AllowPictureFrames()) {
            // The item is hidden and disabled on every validation while picture frames are not
            // allowed.
            item->setHidden(true);
            return false;
        }
        return toolOK && ConvertToPictureFrameCommand::CanApplyTo(documentSelection);
    case ContextRule::ConvertToTextFrame:
        return toolOK && ConvertToTextFrameCommand::CanApplyTo(documentSelection, false);
    case ContextRule::EditFilterEffects:
    case ContextRule::EditTransparency:
        return toolOK;
    case ContextRule::AddToObjects:
        return documentSelection && SelectionContainsNode(*documentSelection);
    case ContextRule::AddToShapes:
        return documentSelection && SelectionContainsShapeNode(*documentSelection);
    case ContextRule::AddLineToSwatches:
        return CanAddToSwatches(documentSelection, false, true);
    case ContextRule::AddFillToSwatches:
        return CanAddToSwatches(documentSelection, true, false);
    case ContextRule::AddFillAndLineToSwatches:
        return CanAddToSwatches(documentSelection, true, true);
    case ContextRule::Always:
        return true;
    case ContextRule::InsertAnchor:
        // An empty tool handle is passed when there is no view, and the answer is left to
        // CanInsertAnchor.
        return Tessaron::AnchorBaseTarget::CanInsertAnchor(view ? view->currentTool() : Kernel::Counted<Tool>());
    case ContextRule::InsertHyperlink: {
        Kernel::Counted<const Selection> unrestricted = ViewUnrestrictedSelection(view);
        return unrestricted && SetHyperlinkCommand::CanApplyToSelection(unrestricted);
    }
    case ContextRule::FrameProperties: {
        const bool frames = FramePropertiesApply(view);
        // Hidden and disabled together, so the fit items appear only when they can be used.
        item->setHidden(!frames);
        return frames;
    }
    case ContextRule::SizeFrameToContent: {
        // Shown with the frame items, enabled by its own query.
        item->setHidden(!FramePropertiesApply(view));
        Kernel::Counted<Selection> current = ViewSelection(view);
        return current && PictureFrameFitToContentCommand::CanApplyTo(current);
    }
    case ContextRule::MoveToNewLayer:
        // Uses the view's current selection, not the application's document selection.
        return HasItems(ViewSelection(view));
    case ContextRule::Preflight: {
        const bool preflight = PersonaController::GetInstance()->m_preflightEnabled != 0;
        // The preflight item is shown and enabled only while preflight is on.
        item->setHidden(!preflight);
        return preflight;
    }
    case ContextRule::SetPreflightComment: {
        Kernel::Counted<Selection> current = ViewSelection(view);
        return current && SetPreflightCommentCommand::CanSetPreflightComment(current);
    }
    case ContextRule::ClearPreflightComment: {
        Kernel::Counted<Selection> current = ViewSelection(view);
        return current && SetPreflightCommentCommand::CanClearPreflightComment(current);
    }
    case ContextRule::DeleteNode:
        // A document is open, whatever it selects.
        return static_cast<bool>(documentSelection);
    }
    // Every case returns, so this line is reached only for a rule value outside the listed
    // enumerators.
    return false;
}
