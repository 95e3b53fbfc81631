// The raster menu-bar target: its action families, its outlet and its registration.
#include "commands/MenuBarRasterController.h"

#include <unordered_map>

#include "commands/RasterMenuFamilies.h"

const OutletTable<MenuBarRasterController> MenuBarRasterController::kOutlets{
    {"m_secretSeparator", &MenuBarRasterController::setSecretSeparator},
};

std::optional<RasterMenuFamily> MenuBarRasterController::familyOf(SEL s)
{
    static const std::unordered_map<SEL, RasterMenuFamily> families{
#define VELMIRA_RASTER_ACTION_FAMILY(member, family) {sel(#member ":"), RasterMenuFamily::family},
        VELMIRA_RASTER_MENU_ACTIONS(VELMIRA_RASTER_ACTION_FAMILY)
#undef VELMIRA_RASTER_ACTION_FAMILY
    };
    const auto found = families.find(s);
    if (found == families.end()) return std::nullopt;
    return found->second;
}

const MenuBarRasterController::Actions* MenuBarRasterController::familyActions(RasterMenuFamily family)
{
    // A family is built by defining its table (RasterMenuFamilies.h) and answering it here.
    switch (family) {
    case RasterMenuFamily::Layers: return &RasterLayerActions();
    case RasterMenuFamily::Tools: return &RasterToolActions();
    case RasterMenuFamily::Edits: return &RasterEditActions();
    case RasterMenuFamily::Document: return &RasterDocumentActions();
    }
    return nullptr;
}

namespace {

const MenuBarRasterController::Actions* TableFor(SEL s)
{
    const std::optional<RasterMenuFamily> family = MenuBarRasterController::familyOf(s);
    return family ? MenuBarRasterController::familyActions(*family) : nullptr;
}

}  // namespace

bool MenuBarRasterController::respondsToSelector(SEL s) const
{
    const Actions* actions = TableFor(s);
    return (actions && actions->contains(s)) || MenuBarController::respondsToSelector(s);
}

bool MenuBarRasterController::performSelector(SEL s, NSObject* sender)
{
    const Actions* actions = TableFor(s);
    return (actions && actions->perform(*this, s, sender)) || MenuBarController::performSelector(s, sender);
}

bool MenuBarRasterController::connectOutlet(std::string_view name, NSObject* value, objc::Connect mode)
{
    return kOutlets.connect(*this, name, value, mode) || MenuBarController::connectOutlet(name, value, mode);
}
