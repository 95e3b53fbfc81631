// The current document view, looked up afresh through the application controller by every command.
#pragma once

#include "platform/uiframework/AppController.h"
#include "platform/uiframework/Document.h"

// Null without an application controller or a current view.
inline DocumentView* CurrentDocumentView()
{
    AppController* controller = AppController::controller();
    return controller ? controller->getCurrentView() : nullptr;
}
