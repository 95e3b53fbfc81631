// The node picker's menu item.
#include "commands/NodeMenuItem.h"

Ref<NSMenuItem> NodeMenuItem::copy() const
{
    Ref<NodeMenuItem> item = New<NodeMenuItem>();
    copyAttributesTo(*item);
    item->setNode(_node);
    return item;
}
