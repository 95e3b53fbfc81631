// The raster menu's tool activation written by hand; the other tool actions are made from their rows.
#include "commands/DocumentTools.h"
#include "commands/MenuBarRasterController.h"

// The refine-selection tool becomes current with mask refining already off.
void MenuBarRasterController::refineSelection(NSObject*)
{
    ActivateDocumentToolOfClass<RefineSelectionTool>([](RefineSelectionTool& tool) { tool.SetRefiningMask(false); });
}
