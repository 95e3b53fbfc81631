// The context menu controller: creation from the "ContextMenu" nib.
#include "commands/ContextMenuController.h"

#include "platform/appkit/NSBundle.h"

const OutletTable<ContextMenuController> ContextMenuController::kOutlets{
    {"generalMenu", &ContextMenuController::setGeneralMenu},
    {"selectMenu", &ContextMenuController::setSelectMenu},
    {"selectExportableMenu", &ContextMenuController::setSelectExportableMenu},
    {"textMenu", &ContextMenuController::setTextMenu},
    {"paletteEditMenu", &ContextMenuController::setPaletteEditMenu},
    {"zoomMenu", &ContextMenuController::setZoomMenu},
    {"sliceMenu", &ContextMenuController::setSliceMenu},
    {"advancedTextMenu", &ContextMenuController::setAdvancedTextMenu},
};

bool ContextMenuController::init()
{
    if (!NSController::init()) return false;
    // A failed load leaves the owner untouched (the reason is traced); the
    // controller lives on with empty menus.
    Ref<NSArray> objects;
    NSBundle::mainBundle()->loadNibNamed(kContextMenuNibName, this, &objects);
    m_topLevelObjects = std::move(objects);
    return true;
}

ContextMenuController::~ContextMenuController()
{
    // The menus first, then the objects that keep their targets alive.
    _generalMenu = nullptr;
    _selectMenu = nullptr;
    _selectExportableMenu = nullptr;
    _textMenu = nullptr;
    _paletteEditMenu = nullptr;
    _zoomMenu = nullptr;
    _sliceMenu = nullptr;
    _advancedTextMenu = nullptr;
    m_topLevelObjects = nullptr;
}

void ContextMenuController::showContextMenu(ContextMenuRequestObject*) {}

bool ContextMenuController::respondsToSelector(SEL s) const
{
    return kChoiceActions.contains(s) || kMenuActions.contains(s) || NSController::respondsToSelector(s);
}

bool ContextMenuController::performSelector(SEL s, NSObject* sender)
{
    return kChoiceActions.perform(*this, s, sender) || kMenuActions.perform(*this, s, sender) ||
           NSController::performSelector(s, sender);
}

bool ContextMenuController::connectOutlet(std::string_view name, NSObject* value, objc::Connect mode)
{
    return kOutlets.connect(*this, name, value, mode) || NSController::connectOutlet(name, value, mode);
}
