// The context menu's choice by tool and text state, with its spelling and look-up actions.
#include "commands/ContextMenuController.h"

#include "appshell/Localisation.h"
#include "commands/CurrentDocumentLookups.h"
#include "commands/NodePicker.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appframework/Texts.h"
#include "platform/appkit/NSSpellChecker.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/UICommands.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/uiframework/Dialogs.h"
#include "platform/uiframework/Document.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/NSMakeString.h"

// Chooses the context menu from the current view's tool. While the text tool edits a qualifying
// story selection, it builds a copy of the text menu topped with spelling, look-up and field
// items. With the command key held under a select tool, it offers the node picker. Otherwise it
// returns the menu fixed for the tool, or nil. This table routes the inserted items'
// spelling-change and look-up selectors, and the node-menu selector, back to this controller.
const ActionTable<ContextMenuController> ContextMenuController::kChoiceActions{
    {"doSpellingChange:", &ContextMenuController::doSpellingChange},
    {"lookupWord:", &ContextMenuController::lookupWord},
    {"showNodesMenu:", &ContextMenuController::showNodesMenu},
};

namespace {

// The look-up title shows at most this many UTF-16 units of the word.
constexpr NSUInteger kLookUpDisplayUnits = 25;

// True when fast_dynamic_cast finds the tool to be a T.
template <class T>
bool IsA(const Kernel::Counted<Tool>& tool)
{
    return Kernel::fast_dynamic_cast<T*>(tool.Get()) != nullptr;
}

// Inserts the items of the text menu's top block, one after the other. A
// missing menu takes nothing.
class Inserter {
public:
    // A null menu turns every insertion into a no-op, so callers need not check for one.
    explicit Inserter(NSMenu* menu) : m_menu(menu) {}

    // Items get no key equivalent. When `represented` is given, it is stored as the item's
    // represented object for its action to read back.
    void item(NSString title, const char* action, NSObject* target, const NSString* represented = nullptr)
    {
        Ref<NSMenuItem> item = New<NSMenuItem>(&NSMenuItem::initWithTitle, std::move(title), sel(action), NSString(""));
        item->setTarget(target);
        if (represented) item->setRepresentedObject(NSStringAsObject(*represented));
        insert(std::move(item));
    }
    void separator() { insert(NSMenuItem::separatorItem()); }

private:
    void insert(Ref<NSMenuItem> item)
    {
        // The index rises only on a real insertion, so items keep their call order at the top of
        // the menu, ahead of its existing items.
        if (m_menu) m_menu->insertItem(std::move(item), m_index++);
    }
    NSMenu* m_menu;
    NSInteger m_index = 0;
};

// Localises `key` in the context-menu string context unless another context is passed.
NSString Localised(const char* key, const char* context = "Context menu")
{
    return LocalisedStringWithContext(key, context);
}

// A story selection is text to build the text menu for unless it has several
// ranges or its one range selects nothing.
bool QualifiesForTextMenu(const Story::Selection& story)
{
    // For example, zero ranges qualifies, and so does one range of length 3. One empty range (a
    // caret) does not, and neither do two ranges.
    const std::size_t ranges = story.GetRangeCount();
    return ranges == 0 || (ranges == 1 && story.GetRange(0).m_length != 0);
}

// A copy of the persona's text menu topped with the spelling, look-up and
// field items for `story`; nil when the nib gave no text menu.
Ref<NSMenu> BuildTextMenu(ContextMenuController& controller, Story::Selection story, const Kernel::Counted<Tool>& tool,
                          const DocumentController* document, const Kernel::Counted<Selection>& selection)
{
    PersonaController* engine = PersonaController::GetInstance();
    // The menu is copied, so inserted items never reach the controller's own menu. A null source
    // gives a null menu, and the inserter then drops every item, though the spelling checks still
    // run.
    NSMenu* source = engine->m_supportsAdvancedText ? controller.advancedTextMenu() : controller.textMenu();
    Ref<NSMenu> menu = source ? source->copy() : nullptr;
    Inserter insert(menu.get());

    // `story` is a copy, so widening it to the spelling unit leaves the caller's selection as it
    // was. The terminator is dropped before the word is read.
    story.ExtendToSpelling(false);
    story.ExcludeStoryTerminator();
    const Story::StoryRange range = story.GetMaxRange();
    const NSString word = NSMakeString(range.GetString(544, -1));
    // The language comes from the glyph attributes at the range's start. When there is none, an
    // empty dialect is converted instead.
    const Kernel::Counted<Story::Language> language = range.GetStart().GetGlyphAtts().m_language;
    const NSString languageName =
        LanguageCodeNames::convertFromStoryLanguageCode(language ? language->GetCFDialect() : Kernel::CountedCFRef());
    const bool hasWhiteSpace = word.containsWhitespaceOrNewline();

    const DocumentSpellChecker* documentChecker = document ? document->GetSpellChecker() : nullptr;
    NSObject* spelling = CommandControllerManager::GetInstance()->spellingCommands();
    NSSpellChecker* checker = NSSpellChecker::sharedSpellChecker();
    // The shared checker is set to the story's language before any of the checks below.
    checker->setLanguage(languageName);

    // Three spelling cases, and the first match wins: the document ignores the word, the word is
    // misspelt, or the checker has learned it. Words containing white space skip the last two.
    if (documentChecker && documentChecker->IsIgnored(range.GetGlyphs(), language)) {
        insert.item(NSString::stringWithFormat(Localised("Unignore Spelling \"%@\""), {word}), "unignoreWord:", spelling, &word);
        insert.separator();
    } else if (!hasWhiteSpace) {
        const NSRange misspelt = checker->checkSpellingOfString(word, 0, languageName, false, 0, nullptr);
        if (misspelt.length != 0) {
            const std::vector<NSString> guesses =
                checker->guessesForWordRange(NSMakeRange(0, word.length()), word, languageName, 0);
            // Each guess becomes an item whose title is the replacement that doSpellingChange
            // applies.
            for (const NSString& guess : guesses) insert.item(guess, "doSpellingChange:", &controller);
            if (!guesses.empty()) insert.separator();
            insert.item(Localised("Ignore Spelling"), "ignoreSpelling:", spelling, &word);
            insert.item(Localised("Learn Spelling", "Context Menu"), "learnSpelling:", spelling, &word);
            insert.separator();
        } else if (!word.empty() && checker->hasLearnedWord(word)) {
            insert.item(NSString::stringWithFormat(Localised("Unlearn Spelling \"%@\""), {word}), "unlearnWord:", spelling, &word);
            insert.separator();
        }
    }

    Kernel::NonCounted<const Story::FormattableFieldGlyph> field;
    Kernel::JailCounted<TextFlow> flow;
    Kernel::Counted<const Story::Language> fieldLanguage;
    bool onField = false;
    Tessaron::TextBaseTarget::GetSelectedFieldGlyph(tool, field, flow, fieldLanguage, onField);

    // No look-up item for an empty word or when the selection is on a field.
    if (!word.empty() && !onField) {
        // Long words are cut for display only. A 30-unit word shows its first 25 units and an
        // ellipsis, while the item still carries the whole word.
        const NSString display = word.length() <= kLookUpDisplayUnits
                                     ? word
                                     : NSString::stringWithFormat("%@…", {word.substringToIndex(kLookUpDisplayUnits)});
        insert.item(NSString::stringWithFormat(Localised("Look Up \"%@\""), {display}), "lookupWord:", &controller, &word);
        insert.separator();
    }

    if (onField) insert.item(Localised("Expand Field"), "expandFields:", &controller);
    // Editing a field needs a text flow and a formattable field glyph. Converting text needs a
    // selection the command accepts. These checks do not depend on the spelling ones above.
    if (flow && Tessaron::FieldFormatController::IsFormattable(Kernel::Counted<const Story::FormattableFieldGlyph>(field.Get())))
        insert.item(Localised("Edit Field..."), "openFieldEditor:", &controller);
    if (Commands::CreateCustomFieldFromTextCommand::CanCreateCustomFieldFromSelection(Kernel::Counted<const Selection>(selection)))
        insert.item(Localised("Convert Text to Field..."), "convertTextToField:", &controller);

    // The plain text menu loses its item tagged 5. indexOfItemWithTag gives a negative index when
    // no such item exists, and then nothing is removed.
    if (menu && !engine->m_supportsAdvancedText)
        if (const NSInteger marked = menu->indexOfItemWithTag(5); marked >= 0) menu->removeItemAtIndex(marked);
    return menu;
}

}  // namespace

// The view parameter is ignored; the current document view is used instead.
Ref<NSMenu> ContextMenuController::getContextMenuForSelectionInView(DocumentView*)
{
    const Ref<DocumentView> view(CurrentDocumentView());
    if (!view) return nullptr;

    const Kernel::Counted<Tool> tool = view->currentTool();
    const Kernel::Counted<DocumentController> document = SafeDocument(view.get());
    // A view always has a document; without one there is no selection to offer.
    const Kernel::Counted<Selection> selection = document ? document->GetUnrestrictedSelection() : nullptr;

    // Only the first selection item whose story selection qualifies is used. If none qualifies,
    // the choice falls through to the tool menus below.
    if (auto* text = Kernel::fast_dynamic_cast<TextTool*>(tool.Get()); text && text->IsEditingText() && selection) {
        for (const Kernel::Counted<SelectionItem>& item : selection->GetItems()) {
            if (!item) continue;
            Story::Selection story = item->MakeStorySelection(true);
            if (QualifiesForTextMenu(story)) return BuildTextMenu(*this, std::move(story), tool, document.Get(), selection);
        }
    }

    // This check comes before the tool menus, so for these two tools it overrides the select menu.
    if ((IsA<SelectTool>(tool) || IsA<SelectExportableTool>(tool)) && NSEventUI::isCommandKeyDown())
        return selection ? NodePickerMenu(*this, NodesInSelection(*selection)) : nullptr;

    // Menus are matched in this order. The node, shape-node, fill and transform tools share the
    // select menu, and any other tool gets none.
    if (!tool) return nullptr;
    if (IsA<SelectTool>(tool)) return Ref<NSMenu>(selectMenu());
    if (IsA<SelectExportableTool>(tool)) return Ref<NSMenu>(selectExportableMenu());
    if (IsA<ZoomTool>(tool) || IsA<ViewTool>(tool)) return Ref<NSMenu>(zoomMenu());
    if (IsA<NodeTool>(tool) || IsA<ShapeNodeTool>(tool) || IsA<FillToolBase>(tool) || IsA<TransformTool>(tool))
        return Ref<NSMenu>(selectMenu());
    if (IsA<SliceTool>(tool)) return Ref<NSMenu>(sliceMenu());
    return nullptr;
}

void ContextMenuController::doSpellingChange(NSObject* sender)
{
    // The guess is the item's title; without an item there is no guess, and
    // changing the word to nothing would delete it.
    auto* item = dynamic_cast<NSMenuItem*>(sender);
    if (!item) return;
    SpellingCommands* spelling = CommandControllerManager::GetInstance()->spellingCommands();
    if (spelling) spelling->changeWord(item->title(), false);
}

void ContextMenuController::lookupWord(NSObject* sender)
{
    // The word comes from the item's represented object, set in BuildTextMenu. Without an item or
    // a string there is nothing to show.
    auto* item = dynamic_cast<NSMenuItem*>(sender);
    NSString word;
    if (!item || !NSStringFromObject(item->representedObject(), word)) return;

    const Ref<DocumentView> view(CurrentDocumentView());
    // Takes the selected range's screen rectangle, converts it to window and then view
    // coordinates, and places the definition at its origin raised by its height.
    NSRect rect = view ? view->firstRectForCharacterRange(view->selectedRange(), nullptr) : NSZeroRect;
    const NSWindow* window = view ? view->window() : nullptr;
    rect = window ? window->convertRectFromScreen(rect) : NSZeroRect;
    if (!view) return;
    rect = view->convertRect(rect, nullptr);
    view->showDefinitionForAttributedString(word, NSMakePoint(rect.origin.x, rect.origin.y + rect.size.height));
}
