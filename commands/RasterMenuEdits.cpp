// The raster menu's edits written by hand: the mask to below and the scope; the merges, selections, masks and
// one-shot operations are made from their rows.
#include "commands/CurrentDocumentLookups.h"
#include "commands/DocumentCommandQueue.h"
#include "commands/MenuBarRasterController.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/engine/UICommands.h"

void MenuBarRasterController::maskToBelow(NSObject*)
{
    DocumentView* view = CurrentDocumentView();
    if (!view) return;
    Ref<DocumentView> holdView(view);
    Tessaron::CommonBaseTarget::MaskToBelow(ViewDocument(view), false);
}

// Queues a new, selected group for the document (an empty handle without a view: the engine drops it).
void MenuBarRasterController::addScope(NSObject*)
{
    DocumentView* view = CurrentDocumentView();
    Ref<DocumentView> holdView(view);
    const Kernel::Counted<Node> node(Kernel::MakeCounted<SelectionGroupNode>());
    const Kernel::Counted<AddChildNodesCommand> command = Kernel::MakeCounted<AddChildNodesCommand>(
        true, NodeChildListTypeChildren, false, true, false, Kernel::Counted<Geometry::CurveDbl>(), Kernel::Counted<const Selection>(),
        InsertionModeDefault, 0, false);
    command->AddNode(node);
    command->m_selectAddedNodes = true;
    QueueDocumentCommand(command, view);
}
