// The shortcut table's base: construction and the UI framework's questions.
#include "commands/KeyboardAcceleratorPopulator.h"

#include "platform/uiframework/KeyEquivalentData.h"

ToolsKeyboardAcceleratorPopulator::~ToolsKeyboardAcceleratorPopulator() = default;

bool ToolsKeyboardAcceleratorPopulator::init()
{
    if (!NSObject::init()) return false;
    m_vShortcuts = NSMutableArray::array();
    m_vLastCycledDictionary = NSMutableDictionary::dictionary();
    initialise();
    return true;
}

// TODO(model): entries, lookups, listings and changes.
bool ToolsKeyboardAcceleratorPopulator::acceptKey(const NSString&, NSUInteger) { return false; }
void ToolsKeyboardAcceleratorPopulator::registerKey(const NSString&, NSUInteger, NSUInteger) {}
void ToolsKeyboardAcceleratorPopulator::registerKey(const NSString&, NSUInteger, NSUInteger, const NSString&) {}
void ToolsKeyboardAcceleratorPopulator::registerSelector(SEL, NSObject*, const NSString&) {}
KeyEquivalentData* ToolsKeyboardAcceleratorPopulator::keyForToolID(NSUInteger) { return nullptr; }
KeyEquivalentData* ToolsKeyboardAcceleratorPopulator::keyForSelector(SEL) { return nullptr; }
Ref<NSArray> ToolsKeyboardAcceleratorPopulator::toolKeyEquivalentDatas() { return NSArray::array(); }
Ref<NSArray> ToolsKeyboardAcceleratorPopulator::nonToolKeyEquivalentDatasWithActivatedOnly(bool) { return NSArray::array(); }
Ref<NSArray> ToolsKeyboardAcceleratorPopulator::studioKeyEquivalentDatasWithActivatedOnly(bool) { return NSArray::array(); }
Ref<NSArray> ToolsKeyboardAcceleratorPopulator::checkDuplicateFor(KeyEquivalentData*) { return NSArray::array(); }
void ToolsKeyboardAcceleratorPopulator::deactivateKeyCodeForToolID(NSUInteger) {}
void ToolsKeyboardAcceleratorPopulator::changeKeyCodeForToolID(NSUInteger, const NSString&, NSUInteger) {}
bool ToolsKeyboardAcceleratorPopulator::deactivateKeyCodeForAction(SEL, NSObject*) { return false; }
void ToolsKeyboardAcceleratorPopulator::changeKeyCodeForAction(SEL, NSObject*, const NSString&, NSUInteger) {}
