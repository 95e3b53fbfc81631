// Shortcut entries and the protocols' default studio layout.
#include "platform/uiframework/KeyEquivalentData.h"

#include "platform/appkit/NSArray.h"
#include "platform/uiframework/Protocols.h"

void KeyEquivalentData::setSuperTitle(const NSString* superTitle)
{
    // A null pointer makes superTitle() nil again. Otherwise the string is copied, so the caller's
    // string need not outlive the entry.
    m_hasSuperTitle = superTitle != nullptr;
    m_superTitle = superTitle ? *superTitle : NSString();
}

bool KeyEquivalentData::isEqualToKey(const KeyEquivalentData* other) const
{
    // Title, tool, action and target are not compared. A null other answers false.
    return other && other->m_key == m_key && other->m_modifierMask == m_modifierMask;
}

// The base layout supplies no pages, returning an empty reference for every book.
Ref<NSArray> StudioDelegate::populateEastForBook(NSUInteger) { return nullptr; }
Ref<NSArray> StudioDelegate::populateWestForBook(NSUInteger) { return nullptr; }
Ref<NSArray> StudioDelegate::populateFloating(NSUInteger, NSUInteger) { return nullptr; }
