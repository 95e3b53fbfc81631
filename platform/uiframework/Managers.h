// The UI framework's singletons: command objects, panels, studio pages, styles.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSString.h"
#include "platform/engine/Selection.h"
#include "platform/kernel/Counted.h"
#include "platform/objc/Object.h"

// A command object of the framework: it answers a fixed set of actions and
// journals each one it receives (library "UIFramework", function
// "<object>.<selector>", the sender). The work itself is the framework's.
class CommandObject : public NSObject {
public:
    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;
    const std::string& objectName() const { return m_name; }

protected:
    CommandObject() = default;
    void setUp(std::string name, std::initializer_list<const char*> actions);
    void addAction(SEL s) { m_actions.insert(s); }
    void record(std::string_view action, std::vector<std::string> arguments) const;

private:
    std::string m_name;
    std::set<SEL> m_actions;
};

// The item targets of table context menus (the sender's tag is the table index).
class TableCommands : public CommandObject {
public:
    bool init();
};

// The item targets of the curve-node context menu.
class VectorCommands : public CommandObject {
public:
    bool init();
};

// Spelling: the items carry the word as represented object.
class SpellingCommands : public CommandObject {
public:
    bool init();
    // Replaces the word under the caret with `guess`.
    void changeWord(const NSString& guess, bool findNext);
};

// View commands and the blend-mode actions.
class ViewCommands : public CommandObject {
public:
    bool init();
};

// Studio panel toggles.
class StudioCommands : public CommandObject {
public:
    bool init();
    // The toggle of a studio page: a selector of its own for every page
    // number ("toggleStudioPage10"), which this object answers.
    SEL toggleSelectorViaPageID(NSUInteger pageID);
    bool respondsToSelector(SEL s) const override;
};

class CommandControllerManager : public NSObject {
public:
    static CommandControllerManager* GetInstance();

    TableCommands* tableCommands() const { return m_table.get(); }
    VectorCommands* vectorCommands() const { return m_vector.get(); }
    SpellingCommands* spellingCommands() const { return m_spelling.get(); }
    ViewCommands* viewCommands() const { return m_view.get(); }
    StudioCommands* studioCommands() const { return m_studio.get(); }
    // The command object a nib names ("tableCommands", ...), or null.
    NSObject* objectNamed(std::string_view name) const;

    bool init();

private:
    Ref<TableCommands> m_table;
    Ref<VectorCommands> m_vector;
    Ref<SpellingCommands> m_spelling;
    Ref<ViewCommands> m_view;
    Ref<StudioCommands> m_studio;
};

// Brings panels up (journalled: library "UIFramework", "AppPanelManager.<name>").
class AppPanelManager : public NSObject {
public:
    // The shared manager; nil when the framework has none.
    static AppPanelManager* standardPanelManager();

    void showTabstopEditor();
    void showTableExtender(bool extend);
    void showEffectsSettingsPanel();
    void showTransparencyEditorPanel();
    void showFieldEditor();
    void showConvertTextToField();
    void showAdjustmentsPanel();
    // Only on the main thread; a call from another thread is journalled with "offMainThread".
    void showLiveMaskPanel();

private:
    void record(const char* panel, std::vector<std::string> arguments = {}) const;
};

// A page of the studio.
class StudioPage : public NSObject {
public:
    bool init() { return NSObject::init(); }
    NSUInteger pageID() const { return m_pageID; }
    void setPageID(NSUInteger id) { m_pageID = id; }

private:
    NSUInteger m_pageID = 0;
};

// The swatches page: adds colours of a selection to the current palette.
class SwatchesPage : public StudioPage {
public:
    // `selection` may be empty: then nothing is added (still journalled).
    void addFromSelection(Kernel::Counted<Selection>& selection, bool fromFill, bool fromLine);
    void addSelectionToGlobalWithFill(bool fill, bool line);
    // YES when the selection holds anything and a fill or a line is asked for.
    // Virtual: a page of a derived kind answers by its own rules.
    virtual bool canAddFromSelection(Kernel::Counted<Selection>& selection, bool fromFill, bool fromLine);
};

class StudioManager : public NSObject {
public:
    static StudioManager* GetInstance();
    bool init();
    // Nil for a page the studio does not have.
    StudioPage* pageWithID(NSUInteger pageID) const;
    // Puts `page` in place of the studio's page with its number (null removes nothing).
    void setPage(Ref<StudioPage> page);
    void removePage(NSUInteger pageID) { m_pages.erase(pageID); }

private:
    std::map<NSUInteger, Ref<StudioPage>> m_pages;
};

class StylesManager : public NSObject {
public:
    static StylesManager* defaultManager();
    void addStylesFromSelectionToCurrentCategory();
};

// The journal text of an action's sender: a menu item with its title, tag
// and represented word, or "class#N".
std::string DescribeSender(NSObject* sender);
