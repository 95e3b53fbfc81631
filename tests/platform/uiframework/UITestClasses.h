// Classes of a small application built on the UI framework, for its tests.
#pragma once

#include <string>
#include <vector>

#include "platform/appkit/NSArray.h"
#include "platform/objc/ActionTable.h"
#include "platform/objc/ClassRegistry.h"
#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Application.h"
#include "platform/uiframework/Protocols.h"
#include "platform/uiframework/WorkspaceInfo.h"

namespace uitest {

// Workspace IDs that createWorkspaces passes to TestWorkspace::initWithID.
constexpr std::uint32_t kVect = 0x76656374, kPixe = 0x70697865;

// Reports the current view's tool when its action arrives.
class ToolProbe : public NSObject {
public:
    bool init() { return NSObject::init(); }
    void reportTool(NSObject* sender);
    // A selector counts as handled if the action table has it or NSObject responds to it, so
    // ToolProbe keeps NSObject's own selectors.
    bool respondsToSelector(SEL s) const override { return kActions.contains(s) || NSObject::respondsToSelector(s); }
    // The table is tried first. NSObject::performSelector runs only when the table does not
    // perform the selector, so a table entry shadows an NSObject selector of the same name.
    bool performSelector(SEL s, NSObject* sender) override { return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender); }

private:
    static const ActionTable<ToolProbe> kActions;
};

// Shortcuts and context menus that record what reaches them.
class RecordingKeys : public NSObject, public ToolsKeyboardAcceleratorDelegate, public ContextMenuDelegate {
public:
    bool init() { return NSObject::init(); }
    bool acceptKey(const NSString& key, NSUInteger modifierMask) override;
    // Registration, lookup and key-change calls do nothing and return null, empty arrays or false.
    // Only acceptKey, the persona hooks and showContextMenu leave a trace in events.
    void registerKey(const NSString&, NSUInteger, NSUInteger) override {}
    void registerKey(const NSString&, NSUInteger, NSUInteger, const NSString&) override {}
    void registerSelector(SEL, NSObject*, const NSString&) override {}
    KeyEquivalentData* keyForToolID(NSUInteger) override { return nullptr; }
    KeyEquivalentData* keyForSelector(SEL) override { return nullptr; }
    Ref<NSArray> toolKeyEquivalentDatas() override { return NSArray::array(); }
    Ref<NSArray> nonToolKeyEquivalentDatasWithActivatedOnly(bool) override { return NSArray::array(); }
    Ref<NSArray> studioKeyEquivalentDatasWithActivatedOnly(bool) override { return NSArray::array(); }
    Ref<NSArray> checkDuplicateFor(KeyEquivalentData*) override { return NSArray::array(); }
    void deactivateKeyCodeForToolID(NSUInteger) override {}
    void changeKeyCodeForToolID(NSUInteger, const NSString&, NSUInteger) override {}
    bool deactivateKeyCodeForAction(SEL, NSObject*) override { return false; }
    void changeKeyCodeForAction(SEL, NSObject*, const NSString&, NSUInteger) override {}
    // The persona hooks push fixed markers into the same list as key and menu events, so tests can
    // check their order against those events.
    void willAddToActivePersona() override { events.push_back("willAdd"); }
    void willRemoveFromActivePersona() override { events.push_back("willRemove"); }
    void showContextMenu(ContextMenuRequestObject* request) override;

    // Holds one entry per recorded call, in call order. The class never clears it.
    std::vector<std::string> events;
};

// Both the keyboard accelerator controller and the context menu controller are the same
// RecordingKeys, so one events list shows both kinds of call.
class TestWorkspace : public WorkspaceInfo {
public:
    NSObject* keyboardAcceleratorController() override { return keys.get(); }
    NSObject* contextMenuController() override { return keys.get(); }
    bool supportsCreateArtboards(bool) override { return true; }
    // Created once per workspace. The two controller getters hand out its raw pointer rather than
    // a new Ref.
    Ref<RecordingKeys> keys = New<RecordingKeys>();
};

class UITestController : public AppController {
public:
    Ref<NSArray> createWorkspaces() override;
    // Every selector is allowed except "forbidden:".
    bool isSelectorAllowed(SEL action) override { return action != sel("forbidden:"); }
};

class UITestApp : public Application {
public:
    // Each call makes a new UITestController.
    Ref<AppController> createAppController() override { return New<UITestController>(); }

protected:
    // The default constructor is protected, and objc::Alloc is the friend allowed to call it.
    friend struct objc::Alloc;
    UITestApp() = default;
};

void RegisterClasses(objc::ClassRegistry& registry);

}  // namespace uitest
