// The base of every persona's shortcut table: the list of shortcut entries and the answers the UI framework asks of it.
#pragma once

#include <cstdint>

#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSDictionary.h"
#include "platform/objc/Object.h"
#include "platform/uiframework/KeyEquivalentData.h"
#include "platform/uiframework/Protocols.h"

class NSNotification;

// Entries are kept in registration order and that order is behaviour: a
// lookup answers the first match, a key press looks at the last match, and a
// key's tools are cycled in list order. Registration never refuses an entry.
// Main thread only.
class ToolsKeyboardAcceleratorPopulator : public NSObject, public ToolsKeyboardAcceleratorDelegate {
public:
    // Makes the empty shortcut list and last-cycled memory, then sends
    // `initialise`, through which a persona's table registers its entries.
    bool init();
    // Registers the persona's entries; the base registers none.
    virtual void initialise() {}
    // Appends the blend-mode shortcuts the pixel, drawing and raster tables share.
    void registerDefaultBlendModeKeys();

    // The two primitives every registration ends in; each appends one entry.
    // A tool entry: no action, no target, no super-title, category 0.
    void addKey(const NSString& key, NSUInteger modifierMask, const NSString& description, NSUInteger toolID);
    // An action entry; `superTitle` may be null, `target` null means the
    // receiver is found when the key is pressed.
    void addKey(const NSString& key, NSUInteger modifierMask, const NSString& description, const NSString* superTitle,
                SEL action, NSObject* target, std::uint32_t category);
    void addKey(const NSString& key, NSUInteger modifierMask, const NSString& description, const NSString* superTitle,
                SEL action, NSObject* target);

    // Tool entries. Without a description the title is the tool's name.
    void registerKey(const NSString& key, NSUInteger toolID);
    void registerKey(const NSString& key, NSUInteger modifierMask, NSUInteger toolID) override;
    void registerKey(const NSString& key, NSUInteger modifierMask, NSUInteger toolID, const NSString& description) override;

    // Action entries on a key.
    void registerKey(const NSString& key, SEL action, NSObject* target, const NSString& description);
    void registerKey(const NSString& key, NSUInteger modifierMask, SEL action, NSObject* target, const NSString& description);
    void registerKey(const NSString& key, NSUInteger modifierMask, SEL action, NSObject* target, const NSString& description,
                     const NSString* superTitle);
    void registerKey(const NSString& key, NSUInteger modifierMask, SEL action, NSObject* target, const NSString& description,
                     const NSString* superTitle, std::uint32_t category);

    // The same with the key given as a number (`unsignedCharValue`): the key
    // is the one-character string of that code unit, 0 to 255. Anything but a
    // number registers nothing.
    void registerKeyCodeForKey(NSObject* keyCode, NSUInteger toolID);
    void registerKeyCodeForKey(NSObject* keyCode, SEL action, NSObject* target, const NSString& description);
    void registerKeyCodeForKey(NSObject* keyCode, SEL action, NSObject* target, const NSString& description,
                               const NSString* superTitle);
    void registerKeyCodeForKey(NSObject* keyCode, NSUInteger modifierMask, SEL action, NSObject* target,
                               const NSString& description);

    // Keyless action entries. `toggleGPUPage` is left out unless GPU
    // telemetry is on, `toggleDebugPage` unless tracing is on. Category 0 is
    // the three-argument form.
    void registerSelector(SEL action, NSObject* target, const NSString& description) override;
    void registerSelector(SEL action, NSObject* target, const NSString& description, std::uint32_t category);
    void registerSelector(SEL action, NSObject* target, const NSString& description, const NSString* superTitle);
    void registerSelector(SEL action, NSObject* target, const NSString& description, const NSString* superTitle,
                          std::uint32_t category);

    // Key dispatch: the last entry of exactly this key and mask decides. A
    // tool entry cycles the key's tools; an action entry sends its action
    // (with the populator as argument) to its target, or without one to the
    // first of the application controller, the application and the populator
    // that answers it. Shift with a key that has no entries of its own reaches
    // the tools of the key without Shift. Answers whether the key was used.
    bool acceptKey(const NSString& key, NSUInteger modifierMask) override;
    // The tool half of the dispatch: chooses among the tool entries of
    // `entries` from the current view's tool and the last-cycled memory, and
    // makes the chosen tool current (or reverts to the remembered tool).
    bool acceptKeyForToolShortcut(const NSArray* entries, NSUInteger modifierMask);
    // Whether stepping to the next tool of a key needs Shift (the user's
    // preference, read on every call; NO when unset).
    bool isSHIFTRequiredForToolShortcut() const;
    // Follows a tool picked on the toolbar (the notification's object is its
    // number) so that the key of its group brings it back.
    void toolChangedByUser(NSNotification* notification);

    // While its persona is active, the populator follows the toolbar.
    void willAddToActivePersona() override;
    void willRemoveFromActivePersona() override;
    bool implements(SEL s) const override;
    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;

    // Lookups: the first entry of a tool or of an action (tool entries never
    // match a selector), or null.
    KeyEquivalentData* keyForToolID(NSUInteger toolID) override;
    KeyEquivalentData* keyForSelector(SEL action) override;
    // Every entry of exactly this key and mask, tools and actions, in order.
    Ref<NSArray> datasWithKey(const NSString& key, NSUInteger modifierMask) const;
    // The group key of the entries: each tool ID in decimal followed by ",".
    static NSString keyForDatas(const NSArray* datas);

    // Listings for the shortcut editor. Studio entries are those whose target
    // is the framework's studio command object; they are listed by title.
    Ref<NSArray> toolKeyEquivalentDatas() override;
    Ref<NSArray> nonToolKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) override;
    Ref<NSArray> studioKeyEquivalentDatasWithActivatedOnly(bool activatedOnly) override;
    // The entries on the candidate's key and modifiers that belong to another
    // tool or action.
    Ref<NSArray> checkDuplicateFor(KeyEquivalentData* candidate) override;

    // The user's changes; each acts on the first matching entry only.
    void deactivateKeyCodeForToolID(NSUInteger toolID) override;
    // A tool without an entry gets a new one at the end.
    void changeKeyCodeForToolID(NSUInteger toolID, const NSString& key, NSUInteger modifierMask) override;
    // Matches the action with the very same target (null only null).
    bool deactivateKeyCodeForAction(SEL action, NSObject* target) override;
    void changeKeyCodeForAction(SEL action, NSObject* target, const NSString& key, NSUInteger modifierMask) override;
    // Removes every entry; the last-cycled memory stays.
    void clearKeyCodes();

    // The entries in registration order, and the last-cycled memory.
    NSMutableArray* shortcuts() const { return m_vShortcuts.get(); }
    NSMutableDictionary* lastCycled() const { return m_vLastCycledDictionary.get(); }

protected:
    friend struct objc::Alloc;
    ToolsKeyboardAcceleratorPopulator() = default;
    ~ToolsKeyboardAcceleratorPopulator() override;

    Ref<NSMutableArray> m_vShortcuts;
    Ref<NSMutableDictionary> m_vLastCycledDictionary;

private:
    KeyEquivalentData* firstActionEntry(SEL action, NSObject* target) const;
    // Sends an action entry's action; false when no receiver answers it.
    bool sendAction(const KeyEquivalentData& entry);
    // The memory's index for a group of `count` tools; 0 when none is
    // remembered or the remembered one is out of the group's range.
    NSUInteger lastCycledIndex(const NSString& groupKey, NSUInteger count) const;
};
