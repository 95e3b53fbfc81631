// The canvas context menu's controller: owns the menus of the "ContextMenu" nib and answers the UI framework's requests.
#pragma once

#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSController.h"
#include "platform/appkit/NSMenu.h"
#include "platform/objc/ActionTable.h"
#include "platform/uiframework/Protocols.h"

class ContextMenuController : public NSController, public ContextMenuDelegate {
public:
    // Loads the nib "ContextMenu" with the controller as its owner, which
    // connects the eight menus; a nib that cannot be loaded leaves them empty.
    bool init();

    // Request dispatch is not built yet: a request shows nothing.
    void showContextMenu(ContextMenuRequestObject* request) override;

    // The nib's menus, set through the setters while it loads.
    NSMenu* generalMenu() const { return _generalMenu.get(); }
    void setGeneralMenu(NSMenu* menu) { _generalMenu = Ref<NSMenu>(menu); }
    NSMenu* selectMenu() const { return _selectMenu.get(); }
    void setSelectMenu(NSMenu* menu) { _selectMenu = Ref<NSMenu>(menu); }
    NSMenu* selectExportableMenu() const { return _selectExportableMenu.get(); }
    void setSelectExportableMenu(NSMenu* menu) { _selectExportableMenu = Ref<NSMenu>(menu); }
    NSMenu* textMenu() const { return _textMenu.get(); }
    void setTextMenu(NSMenu* menu) { _textMenu = Ref<NSMenu>(menu); }
    NSMenu* paletteEditMenu() const { return _paletteEditMenu.get(); }
    void setPaletteEditMenu(NSMenu* menu) { _paletteEditMenu = Ref<NSMenu>(menu); }
    NSMenu* zoomMenu() const { return _zoomMenu.get(); }
    void setZoomMenu(NSMenu* menu) { _zoomMenu = Ref<NSMenu>(menu); }
    NSMenu* sliceMenu() const { return _sliceMenu.get(); }
    void setSliceMenu(NSMenu* menu) { _sliceMenu = Ref<NSMenu>(menu); }
    NSMenu* advancedTextMenu() const { return _advancedTextMenu.get(); }
    void setAdvancedTextMenu(NSMenu* menu) { _advancedTextMenu = Ref<NSMenu>(menu); }

    // The nib's top-level objects, kept so that its menus and objects stay alive; nil when it was not loaded.
    NSArray* topLevelObjects() const { return m_topLevelObjects.get(); }

    bool connectOutlet(std::string_view name, NSObject* value, objc::Connect mode) override;

protected:
    friend struct objc::Alloc;
    ContextMenuController() = default;
    ~ContextMenuController() override;

private:
    static const OutletTable<ContextMenuController> kOutlets;

    Ref<NSArray> m_topLevelObjects;
    Ref<NSMenu> _generalMenu;
    Ref<NSMenu> _selectMenu;
    Ref<NSMenu> _selectExportableMenu;
    Ref<NSMenu> _textMenu;
    Ref<NSMenu> _paletteEditMenu;
    Ref<NSMenu> _zoomMenu;
    Ref<NSMenu> _sliceMenu;
    Ref<NSMenu> _advancedTextMenu;
};

// The name of the nib the controller loads.
inline constexpr const char* kContextMenuNibName = "ContextMenu";
