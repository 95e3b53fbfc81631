// The shortcut table's base: construction, registration, lookups, listings and the user's changes.
#include "commands/KeyboardAcceleratorPopulator.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSNumber.h"
#include "platform/engine/ToolID.h"
#include "platform/kernel/Trace.h"
#include "platform/uiframework/KeyEquivalentData.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/NSMakeString.h"

namespace {

// Whether an entry is a tool entry depends only on its tool ID. An entry with any ID other than
// kNoTool counts as a tool entry even if it also has an action, and every lookup and listing below
// splits the list this way.
bool IsToolEntry(const KeyEquivalentData& entry) { return entry.associatedToolID() != kNoTool; }

// Calls `visit` with each entry in list order until it answers true; answers
// that entry, or null.
template <class Visit>
KeyEquivalentData* FindEntry(const NSArray* entries, Visit visit)
{
    // A null list finds nothing instead of being walked.
    if (!entries) return nullptr;
    for (const Ref<NSObject>& object : entries->objects())
        if (auto* entry = objc_cast<KeyEquivalentData>(object.get()); entry && visit(*entry)) return entry;
    return nullptr;
}

// A new array of the entries that `keep` accepts, in list order.
template <class Keep>
Ref<NSArray> FilterEntries(const NSArray* entries, Keep keep)
{
    Ref<NSArray> result = NSArray::array();
    // FindEntry is used here as a plain visitor: the lambda always answers false, so every entry
    // is seen. The result shares the list's entry objects rather than copies of them.
    FindEntry(entries, [&](KeyEquivalentData& entry) {
        if (keep(entry)) result->addObject(Ref<NSObject>(&entry));
        return false;
    });
    return result;
}

// The one-character string of a UTF-16 code unit below 256.
NSString KeyFromCodeUnit(std::uint8_t unit)
{
    std::string key;
    // A code unit below 0x80 is a single UTF-8 byte. Units 0x80 to 0xFF need the two-byte form
    // below, and no unit in range needs more.
    if (unit < 0x80) {
        key.push_back(char(unit));
    } else {
        // For example, 0xE9 gives 0xC0 | (0xE9 >> 6) = 0xC3, and then 0x80 | (0xE9 & 0x3F) = 0xA9.
        key.push_back(char(0xC0 | (unit >> 6)));
        key.push_back(char(0x80 | (unit & 0x3F)));
    }
    return NSString(std::move(key));
}

// The key of a key-code object; false for anything that is not a number.
bool KeyFromKeyCode(NSObject* keyCode, NSString& key)
{
    auto* number = objc_cast<NSNumber>(keyCode);
    if (!number) return false;
    // The number is read as an unsigned char, so every key made this way is one of the 256
    // single-character strings that KeyFromCodeUnit builds.
    key = KeyFromCodeUnit(number->unsignedCharValue());
    return true;
}

// A new entry with its key, modifiers and title set, in that order, as both
// primitives begin.
Ref<KeyEquivalentData> NewEntry(const NSString& key, NSUInteger modifierMask, const NSString& title)
{
    Ref<KeyEquivalentData> entry = New<KeyEquivalentData>();
    // When allocation fails, the null Ref is handed back and both addKey primitives return without
    // appending.
    if (!entry) return entry;
    entry->setKey(key);
    entry->setModifierMask(modifierMask);
    entry->setTitle(title);
    return entry;
}

// The debug-only panels are offered only while their diagnostics are on.
bool IsHiddenDebugAction(SEL action)
{
    // The selectors are looked up once and then compared by identity on every registration.
    static const SEL gpuPage = sel("toggleGPUPage");
    static const SEL debugPage = sel("toggleDebugPage");
    // The check happens only when the entry is registered. Turning telemetry or tracing on later
    // does not add an entry that was skipped, and turning it off does not remove one already
    // added.
    if (action == gpuPage) return !Kernel::IsGPUTelemetryEnabled();
    if (action == debugPage) return !Kernel::IsTraceEnabled();
    return false;
}

}  // namespace

ToolsKeyboardAcceleratorPopulator::~ToolsKeyboardAcceleratorPopulator()
{
    // A table replaced while its persona is active must not stay an observer.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
}

bool ToolsKeyboardAcceleratorPopulator::init()
{
    // If the base init fails, no containers are made and initialise is never sent.
    if (!NSObject::init()) return false;
    m_vShortcuts = NSMutableArray::array();
    m_vLastCycledDictionary = NSMutableDictionary::dictionary();
    // initialise runs only after both containers exist, because a persona's registrations append
    // to m_vShortcuts. Because it is sent from init rather than from a constructor, the virtual
    // call reaches the persona's override.
    initialise();
    return true;
}

// Primitives.

void ToolsKeyboardAcceleratorPopulator::addKey(const NSString& key, NSUInteger modifierMask, const NSString& description,
                                               NSUInteger toolID)
{
    Ref<KeyEquivalentData> entry = NewEntry(key, modifierMask, description);
    if (!entry) return;
    // Apart from key, modifiers and title, a tool entry carries only its tool ID.
    entry->setAssociatedToolID(toolID);
    // Entries are appended without any duplicate check. Registering one key for several tools is
    // how a key's cycling group forms.
    m_vShortcuts->addObject(entry);
}

void ToolsKeyboardAcceleratorPopulator::addKey(const NSString& key, NSUInteger modifierMask, const NSString& description,
                                               const NSString* superTitle, SEL action, NSObject* target,
                                               std::uint32_t category)
{
    Ref<KeyEquivalentData> entry = NewEntry(key, modifierMask, description);
    if (!entry) return;
    // Action, target, super-title and category are set after the shared fields, in the same way
    // for keyed and keyless entries.
    entry->setAction(action);
    entry->setTarget(target);
    entry->setSuperTitle(superTitle);
    entry->setCategoryUID(category);
    m_vShortcuts->addObject(entry);
}

void ToolsKeyboardAcceleratorPopulator::addKey(const NSString& key, NSUInteger modifierMask, const NSString& description,
                                               const NSString* superTitle, SEL action, NSObject* target)
{
    // The form without a category stores category 0.
    addKey(key, modifierMask, description, superTitle, action, target, 0);
}

// Tool entries.

void ToolsKeyboardAcceleratorPopulator::registerKey(const NSString& key, NSUInteger toolID)
{
    // A tool key with no modifiers.
    registerKey(key, 0, toolID);
}

void ToolsKeyboardAcceleratorPopulator::registerKey(const NSString& key, NSUInteger modifierMask, NSUInteger toolID)
{
    // When no description is given, the title is the tool's name, converted to an NSString.
    registerKey(key, modifierMask, toolID, NSMakeString(GetToolIDDescription(ToolID(toolID))));
}

void ToolsKeyboardAcceleratorPopulator::registerKey(const NSString& key, NSUInteger modifierMask, NSUInteger toolID,
                                                    const NSString& description)
{
    addKey(key, modifierMask, description, toolID);
}

// Action entries on a key.

void ToolsKeyboardAcceleratorPopulator::registerKey(const NSString& key, SEL action, NSObject* target,
                                                    const NSString& description)
{
    registerKey(key, 0, action, target, description);
}

void ToolsKeyboardAcceleratorPopulator::registerKey(const NSString& key, NSUInteger modifierMask, SEL action,
                                                    NSObject* target, const NSString& description)
{
    // These forms store no super-title and category 0.
    addKey(key, modifierMask, description, nullptr, action, target, 0);
}

void ToolsKeyboardAcceleratorPopulator::registerKey(const NSString& key, NSUInteger modifierMask, SEL action,
                                                    NSObject* target, const NSString& description,
                                                    const NSString* superTitle)
{
    addKey(key, modifierMask, description, superTitle, action, target, 0);
}

void ToolsKeyboardAcceleratorPopulator::registerKey(const NSString& key, NSUInteger modifierMask, SEL action,
                                                    NSObject* target, const NSString& description,
                                                    const NSString* superTitle, std::uint32_t category)
{
    addKey(key, modifierMask, description, superTitle, action, target, category);
}

// Key-code forms.

void ToolsKeyboardAcceleratorPopulator::registerKeyCodeForKey(NSObject* keyCode, NSUInteger toolID)
{
    // When keyCode is not a number, key stays default-constructed and nothing is registered.
    NSString key;
    if (KeyFromKeyCode(keyCode, key)) registerKey(key, 0, toolID);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyCodeForKey(NSObject* keyCode, SEL action, NSObject* target,
                                                              const NSString& description)
{
    NSString key;
    // Every key-code action form registers with modifier mask 0, except the one that takes
    // modifierMask explicitly.
    if (KeyFromKeyCode(keyCode, key)) registerKey(key, 0, action, target, description);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyCodeForKey(NSObject* keyCode, SEL action, NSObject* target,
                                                              const NSString& description, const NSString* superTitle)
{
    NSString key;
    if (KeyFromKeyCode(keyCode, key)) registerKey(key, 0, action, target, description, superTitle);
}

void ToolsKeyboardAcceleratorPopulator::registerKeyCodeForKey(NSObject* keyCode, NSUInteger modifierMask, SEL action,
                                                              NSObject* target, const NSString& description)
{
    NSString key;
    if (KeyFromKeyCode(keyCode, key)) registerKey(key, modifierMask, action, target, description);
}

// Keyless action entries.

void ToolsKeyboardAcceleratorPopulator::registerSelector(SEL action, NSObject* target, const NSString& description)
{
    // The explicit std::uint32_t cast picks the category overload. A bare 0 would convert equally
    // well to the null superTitle pointer, which would make the call ambiguous.
    registerSelector(action, target, description, std::uint32_t(0));
}

void ToolsKeyboardAcceleratorPopulator::registerSelector(SEL action, NSObject* target, const NSString& description,
                                                         std::uint32_t category)
{
    registerSelector(action, target, description, nullptr, category);
}

void ToolsKeyboardAcceleratorPopulator::registerSelector(SEL action, NSObject* target, const NSString& description,
                                                         const NSString* superTitle)
{
    registerSelector(action, target, description, superTitle, 0);
}

void ToolsKeyboardAcceleratorPopulator::registerSelector(SEL action, NSObject* target, const NSString& description,
                                                         const NSString* superTitle, std::uint32_t category)
{
    // Hidden debug actions are dropped before any entry is made, so they never appear in listings
    // or lookups.
    if (IsHiddenDebugAction(action)) return;
    // A keyless entry has an empty key and mask 0. It can only be reached by its selector until
    // the user gives it a key.
    addKey(NSString(), 0, description, superTitle, action, target, category);
}

// Lookups.

KeyEquivalentData* ToolsKeyboardAcceleratorPopulator::keyForToolID(NSUInteger toolID)
{
    // Only the first entry with this tool ID is answered; later entries with the same ID are never
    // found here.
    return FindEntry(m_vShortcuts.get(), [&](const KeyEquivalentData& e) { return e.associatedToolID() == toolID; });
}

KeyEquivalentData* ToolsKeyboardAcceleratorPopulator::keyForSelector(SEL action)
{
    // The target is not compared, so this answers the first non-tool entry with this action,
    // whatever its receiver.
    return FindEntry(m_vShortcuts.get(), [&](const KeyEquivalentData& e) { return !IsToolEntry(e) && e.action() == action; });
}

Ref<NSArray> ToolsKeyboardAcceleratorPopulator::datasWithKey(const NSString& key, NSUInteger modifierMask) const
{
    return FilterEntries(m_vShortcuts.get(), [&](const KeyEquivalentData& e) {
        // Key and mask must both match exactly. Entries on the same key with Shift or another
        // modifier are not included.
        return e.key() == key && e.modifierMask() == modifierMask;
    });
}

NSString ToolsKeyboardAcceleratorPopulator::keyForDatas(const NSArray* datas)
{
    std::string groupKey;
    // Every entry in datas adds its ID, not only tool entries. Order counts: IDs 3 then 7 give
    // "3,7,", while 7 then 3 give "7,3,". A null or empty list gives an empty string.
    FindEntry(datas, [&](const KeyEquivalentData& e) {
        groupKey += std::to_string(e.associatedToolID());
        groupKey += ',';
        return false;
    });
    // The result is used as the group's key in the last-cycled memory.
    return NSString(std::move(groupKey));
}

// Listings.

Ref<NSArray> ToolsKeyboardAcceleratorPopulator::toolKeyEquivalentDatas()
{
    // Tool entries are listed in registration order, including those the user has deactivated.
    return FilterEntries(m_vShortcuts.get(), [](const KeyEquivalentData& e) { return IsToolEntry(e); });
}

Ref<NSArray> ToolsKeyboardAcceleratorPopulator::nonToolKeyEquivalentDatasWithActivatedOnly(bool activatedOnly)
{
    // The studio command object is asked for once per call and is then compared by pointer
    // identity.
    const NSObject* studio = CommandControllerManager::GetInstance()->studioCommands();
    return FilterEntries(m_vShortcuts.get(), [&](const KeyEquivalentData& e) {
        // Entries without a target belong here even when there is no studio object.
        return !IsToolEntry(e) && !(studio && e.target() == studio) && (!activatedOnly || e.hasValidKey());
    });
}

Ref<NSArray> ToolsKeyboardAcceleratorPopulator::studioKeyEquivalentDatasWithActivatedOnly(bool activatedOnly)
{
    // Without a studio command object no entry is a studio entry (a null
    // target must not count as one).
    const NSObject* studio = CommandControllerManager::GetInstance()->studioCommands();
    Ref<NSArray> studioEntries = FilterEntries(m_vShortcuts.get(), [&](const KeyEquivalentData& e) {
        return studio && !IsToolEntry(e) && e.target() == studio && (!activatedOnly || e.hasValidKey());
    });
    // The filter let through only KeyEquivalentData entries, which is why the static_casts in the
    // comparator are sound.
    std::vector<Ref<NSObject>> sorted = studioEntries->objects();
    // A stable sort keeps registration order among entries whose titles compare equal.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<NSObject>& a, const Ref<NSObject>& b) {
        return static_cast<const KeyEquivalentData*>(a.get())->title().localizedStandardCompare(
                   static_cast<const KeyEquivalentData*>(b.get())->title()) == NSOrderedAscending;
    });
    Ref<NSArray> result = NSArray::array();
    // The sorted references are moved into a fresh array, so the caller gets a new NSArray rather
    // than the filtered one.
    for (Ref<NSObject>& entry : sorted) result->addObject(std::move(entry));
    return result;
}

Ref<NSArray> ToolsKeyboardAcceleratorPopulator::checkDuplicateFor(KeyEquivalentData* candidate)
{
    // A null candidate answers an empty array, not null.
    if (!candidate) return NSArray::array();
    return FilterEntries(m_vShortcuts.get(), [&](const KeyEquivalentData& e) {
        // Entries of the candidate's own tool are not conflicts, so an edited entry never reports
        // itself or its tool's other entries.
        if (IsToolEntry(e) && e.associatedToolID() == candidate->associatedToolID()) return false;
        // Sharing a non-null action also rules out a conflict, whatever the target. Two entries
        // whose actions are both null are not excused by this line.
        if (e.action() && e.action() == candidate->action()) return false;
        // Of the remaining entries, those for which isEqualToKey holds against the candidate are
        // reported.
        return e.isEqualToKey(candidate);
    });
}

// The user's changes.

void ToolsKeyboardAcceleratorPopulator::deactivateKeyCodeForToolID(NSUInteger toolID)
{
    // Only the first entry of the tool is cleared. It stays in the list with an empty key and mask
    // 0, so it still appears in listings. A tool with no entry is left unchanged.
    if (KeyEquivalentData* entry = keyForToolID(toolID)) {
        entry->setKey(NSString());
        entry->setModifierMask(0);
    }
}

void ToolsKeyboardAcceleratorPopulator::changeKeyCodeForToolID(NSUInteger toolID, const NSString& key,
                                                               NSUInteger modifierMask)
{
    // An existing entry keeps its title and position in the list; only its key and mask change.
    if (KeyEquivalentData* entry = keyForToolID(toolID)) {
        entry->setKey(key);
        entry->setModifierMask(modifierMask);
    } else {
        // The new entry is appended with the tool's name as its title and takes part in later
        // lookups like any registered entry.
        registerKey(key, modifierMask, toolID);
    }
}

KeyEquivalentData* ToolsKeyboardAcceleratorPopulator::firstActionEntry(SEL action, NSObject* target) const
{
    return FindEntry(m_vShortcuts.get(), [&](const KeyEquivalentData& e) {
        // The target is compared by identity, so a null target matches only entries registered
        // with a null target.
        return !IsToolEntry(e) && e.action() == action && e.target() == target;
    });
}

bool ToolsKeyboardAcceleratorPopulator::deactivateKeyCodeForAction(SEL action, NSObject* target)
{
    KeyEquivalentData* entry = firstActionEntry(action, target);
    // Answers false when no entry has this action and target, leaving the list unchanged.
    if (!entry) return false;
    entry->setKey(NSString());
    entry->setModifierMask(0);
    return true;
}

void ToolsKeyboardAcceleratorPopulator::changeKeyCodeForAction(SEL action, NSObject* target, const NSString& key,
                                                               NSUInteger modifierMask)
{
    // An action with no matching entry is ignored here, whereas changeKeyCodeForToolID creates an
    // entry for a missing tool.
    if (KeyEquivalentData* entry = firstActionEntry(action, target)) {
        entry->setKey(key);
        entry->setModifierMask(modifierMask);
    }
}

void ToolsKeyboardAcceleratorPopulator::clearKeyCodes()
{
    // Only the entry list is emptied. The last-cycled memory still holds its group keys, so groups
    // registered again with the same tools find their old index.
    m_vShortcuts->removeAllObjects();
}
