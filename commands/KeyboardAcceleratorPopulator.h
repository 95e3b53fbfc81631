// The base of every persona's shortcut table: the list of shortcut entries and the answers the UI framework asks of it.
#pragma once

#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSDictionary.h"
#include "platform/objc/Object.h"
#include "platform/uiframework/Protocols.h"

class KeyEquivalentData;

class ToolsKeyboardAcceleratorPopulator : public NSObject, public ToolsKeyboardAcceleratorDelegate {
public:
    // Makes the empty shortcut list and last-cycled memory, then sends
    // `initialise`, through which a persona's table registers its entries.
    bool init();
    // Registers the persona's entries; the base registers none.
    virtual void initialise() {}

    // ToolsKeyboardAcceleratorDelegate.
    bool acceptKey(const NSString& key, NSUInteger modifierMask) override;
    void registerKey(const NSString& key, NSUInteger modifierMask, NSUInteger toolID) override;
    void registerKey(const NSString& key, NSUInteger modifierMask, NSUInteger toolID, const NSString& description) override;
    void registerSelector(SEL action, NSObject* target, const NSString& description) override;
    KeyEquivalentData* keyForToolID(NSUInteger toolID) override;
    KeyEquivalentData* keyForSelector(SEL action) override;
    Ref<NSArray> toolKeyEquivalentDatas() override;
    Ref<NSArray> nonToolKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) override;
    Ref<NSArray> studioKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) override;
    Ref<NSArray> checkDuplicateFor(KeyEquivalentData* candidate) override;
    void deactivateKeyCodeForToolID(NSUInteger toolID) override;
    void changeKeyCodeForToolID(NSUInteger toolID, const NSString& key, NSUInteger modifierMask) override;
    bool deactivateKeyCodeForAction(SEL action, NSObject* target) override;
    void changeKeyCodeForAction(SEL action, NSObject* target, const NSString& key, NSUInteger modifierMask) override;

    // The entries in registration order, and the last-cycled memory.
    NSMutableArray* shortcuts() const { return m_vShortcuts.get(); }
    NSMutableDictionary* lastCycled() const { return m_vLastCycledDictionary.get(); }

protected:
    friend struct objc::Alloc;
    ToolsKeyboardAcceleratorPopulator() = default;
    ~ToolsKeyboardAcceleratorPopulator() override;

    Ref<NSMutableArray> m_vShortcuts;
    Ref<NSMutableDictionary> m_vLastCycledDictionary;
};
