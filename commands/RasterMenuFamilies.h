// The action tables of the raster menu's families. Each is defined in its family's source file and
// listed in MenuBarRasterController::familyActions once the family is built.
#pragma once

#include "commands/MenuBarRasterController.h"

const MenuBarRasterController::Actions& RasterLayerActions();     // layers, live filter and adjustment layers
const MenuBarRasterController::Actions& RasterToolActions();      // tool activation
const MenuBarRasterController::Actions& RasterEditActions();      // selections, masks, merges and one-shot operations
const MenuBarRasterController::Actions& RasterDocumentActions();  // document commands, sheets and panels
