// The raster persona's menu-bar command target: its actions, its separator outlet and its menu validation.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "commands/RasterMenuActionList.h"
#include "platform/appkit/NSMenuItem.h"
#include "platform/objc/ActionTable.h"
#include "platform/uiframework/MenuBarController.h"

// The groups the actions belong to; a family's hand-written actions live in a source file of its own.
enum class RasterMenuFamily { Layers, Tools, Edits, Document };

// Made by the UI framework from its class name; the raster menu's items reach
// it through the responder chain.
class MenuBarRasterController : public MenuBarController {
public:
    using Actions = ActionTable<MenuBarRasterController>;

    bool init() { return MenuBarController::init(); }

    // The actions; each ignores its sender, the chosen item.
#define VELMIRA_DECLARE_RASTER_ACTION(member, ...) void member(NSObject* sender);
    VELMIRA_RASTER_MENU_ACTIONS(VELMIRA_DECLARE_RASTER_ACTION)
#undef VELMIRA_DECLARE_RASTER_ACTION

    // Whether the item can run now; on the way it titles Fade and Repeat, shows or hides Repeat with its
    // separator and the Liquify item, and ticks save-with-history. Other items get the base's answer.
    bool validateMenuItem(NSMenuItem* item) override;

    bool respondsToSelector(SEL s) const override;
    bool performSelector(SEL s, NSObject* sender) override;
    bool connectOutlet(std::string_view name, NSObject* value, objc::Connect mode) override;

    // The separator shown and hidden with the Repeat item, connected from the nib.
    NSMenuItem* secretSeparator() const { return m_secretSeparator.get(); }
    void setSecretSeparator(NSMenuItem* item) { m_secretSeparator = Ref<NSMenuItem>(item); }

    // The family of one of its actions; nothing for any other selector.
    static std::optional<RasterMenuFamily> familyOf(SEL s);

protected:
    friend struct objc::Alloc;
    MenuBarRasterController() = default;

private:
    static const Actions kActions;
    static const OutletTable<MenuBarRasterController> kOutlets;

    Ref<NSMenuItem> m_secretSeparator;
};
