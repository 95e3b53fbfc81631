// The protocols the UI framework talks to the application's objects through.
#pragma once

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"
#include "platform/objc/Protocol.h"

class NSArray;
class KeyEquivalentData;
class ContextMenuRequestObject;

// A persona's studio layout: which pages go on which shelf and book. Every
// method is optional; the defaults are the framework's own layout (empty
// shelves), and `implements` tells an override from a default.
class StudioDelegate : public virtual objc::Protocol {
public:
    virtual void initialisePersona() {}
    virtual NSUInteger numberOfBookInEastShelf() { return 0; }
    virtual NSUInteger numberOfBookInWestShelf() { return 0; }
    virtual NSUInteger numberOfFloatingShelves() { return 0; }
    virtual NSUInteger numberOfBookInFloatingShelf(NSUInteger /*shelf*/) { return 0; }
    // Page numbers (NSNumber) of a book; nil for none.
    virtual Ref<NSArray> populateEastForBook(NSUInteger /*book*/);
    virtual Ref<NSArray> populateWestForBook(NSUInteger /*book*/);
    virtual Ref<NSArray> populateFloating(NSUInteger /*shelf*/, NSUInteger /*book*/);
    virtual NSUInteger frontPageInEastForBook(NSUInteger /*book*/) { return NSUInteger(NSNotFound); }
    virtual NSUInteger frontPageInWestForBook(NSUInteger /*book*/) { return NSUInteger(NSNotFound); }
    virtual NSUInteger frontPageInFloatingPanel(NSUInteger /*shelf*/, NSUInteger /*book*/) { return NSUInteger(NSNotFound); }
    virtual bool collapseEastBook(NSUInteger /*book*/) { return false; }
    virtual bool collapseWestBook(NSUInteger /*book*/) { return false; }
    virtual bool collapseFloatingPanel(NSUInteger /*shelf*/, NSUInteger /*book*/) { return false; }
    virtual bool showPageTitlesForBookInWestShelf(NSUInteger /*book*/) { return true; }
    virtual bool isVisibleOnStartUp(NSUInteger /*page*/) { return true; }
    virtual NSUInteger autoCollapseOrderForPageID(NSUInteger /*page*/) { return NSUInteger(NSNotFound); }
    virtual bool isWestShelfDockable() { return true; }
};

// Shows the canvas context menu for a request.
class ContextMenuDelegate : public virtual objc::Protocol {
public:
    virtual void showContextMenu(ContextMenuRequestObject* request) = 0;
};

// A persona's keyboard shortcuts.
class ToolsKeyboardAcceleratorDelegate : public virtual objc::Protocol {
public:
    virtual bool acceptKey(const NSString& key, NSUInteger modifierMask) = 0;
    virtual void registerKey(const NSString& key, NSUInteger modifierMask, NSUInteger toolID) = 0;
    virtual void registerKey(const NSString& key, NSUInteger modifierMask, NSUInteger toolID, const NSString& description) = 0;
    virtual void registerSelector(SEL action, NSObject* target, const NSString& description) = 0;
    virtual KeyEquivalentData* keyForToolID(NSUInteger toolID) = 0;
    virtual KeyEquivalentData* keyForSelector(SEL action) = 0;
    virtual Ref<NSArray> toolKeyEquivalentDatas() = 0;
    virtual Ref<NSArray> nonToolKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) = 0;
    virtual Ref<NSArray> studioKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) = 0;
    virtual Ref<NSArray> checkDuplicateFor(KeyEquivalentData* candidate) = 0;
    virtual void deactivateKeyCodeForToolID(NSUInteger toolID) = 0;
    virtual void changeKeyCodeForToolID(NSUInteger toolID, const NSString& key, NSUInteger modifierMask) = 0;
    virtual bool deactivateKeyCodeForAction(SEL action, NSObject* target) = 0;
    virtual void changeKeyCodeForAction(SEL action, NSObject* target, const NSString& key, NSUInteger modifierMask) = 0;
    // Optional: told when the persona becomes active and when it stops being active.
    virtual void willAddToActivePersona() {}
    virtual void willRemoveFromActivePersona() {}
};
