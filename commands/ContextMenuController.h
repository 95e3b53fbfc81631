// The canvas context menu's controller: owns the menus of the "ContextMenu" nib and answers the UI framework's requests.
#pragma once

#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSController.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NSMenuItem.h"
#include "platform/kernel/Counted.h"
#include "platform/objc/ActionTable.h"
#include "platform/uiframework/Protocols.h"

class DocumentView;
class Node;

class ContextMenuController : public NSController, public ContextMenuDelegate, public NSMenuItemValidation {
public:
    // Loads the nib "ContextMenu" with the controller as its owner, which
    // connects the eight menus; a nib that cannot be loaded leaves them empty.
    bool init();

    // Answers a right click: by the request's kind, the selection menu, a
    // table or curve-node menu popped up at the pointer, a table panel, or
    // nothing. Returns once a shown menu has closed.
    void showContextMenu(ContextMenuRequestObject* request) override;

    // The menu that fits the current tool and text state; nil for none.
    Ref<NSMenu> getContextMenuForSelectionInView(DocumentView* view);
    // The text menu's spelling and look-up actions.
    void doSpellingChange(NSObject* sender);
    void lookupWord(NSObject* sender);

    // The node picker.
    void addNodeChildren(Kernel::JailCounted<Node> node, NSMenu* menu);
    void addNode(Kernel::JailCounted<Node> node, NSMenu* menu);
    void showNodesMenu(NSObject* sender);

    // The menus' actions; each takes the chosen item.
    void pointlessPreflightSubMenuSelector(NSObject* sender);
    void setPreflightComment(NSObject* sender);
    void clearPreflightComment(NSObject* sender);
    void doFrameProperties(NSObject* sender);
    void doScaleToMaxFit(NSObject* sender);
    void doScaleToMinFit(NSObject* sender);
    void doStretchToFit(NSObject* sender);
    void doNoneFit(NSObject* sender);
    void doSizeFrameToContent(NSObject* sender);
    void doAnchorToCentre(NSObject* sender);
    void doCreateObjectStyle(NSObject* sender);
    void doEditFilterEffects(NSObject* sender);
    void doSetSelectionBox(NSObject* sender);
    void doConvertToCurves(NSObject* sender);
    void doConvertToPictureFrame(NSObject* sender);
    void doConvertToTextFrame(NSObject* sender);
    void addToSwatchesFromBrushInterface(NSObject* sender);
    void addToSwatchesFromLineStyleInterface(NSObject* sender);
    void addToSwatchesFromBrushAndLine(NSObject* sender);
    void addToSwatchesFromBrushInterfaceAsGlobal(NSObject* sender);
    void addToSwatchesFromLineStyleInterfaceAsGlobal(NSObject* sender);
    void addToSwatchesFromBrushAndLineAsGlobal(NSObject* sender);
    void moveSelectionToNewVectorLayer(NSObject* sender);
    void doEditTransparency(NSObject* sender);
    void openFieldEditor(NSObject* sender);
    void convertTextToField(NSObject* sender);
    void openAnchorProperties(NSObject* sender);
    void expandFields(NSObject* sender);
    void deleteNodeOnCurve(NSObject* sender);
    void deleteFitToCurveNodeOnCurve(NSObject* sender);

    // Whether a menu item aimed at the controller can be chosen now.
    bool validateMenuItem(NSMenuItem* item) override;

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
    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;

protected:
    friend struct objc::Alloc;
    ContextMenuController() = default;
    ~ContextMenuController() override;

private:
    static const OutletTable<ContextMenuController> kOutlets;
    // The actions of the menus built here (spelling, look-up, node picker) and of the nib's items.
    static const ActionTable<ContextMenuController> kChoiceActions;
    static const ActionTable<ContextMenuController> kMenuActions;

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
