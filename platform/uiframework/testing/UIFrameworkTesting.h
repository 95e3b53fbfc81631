// Test hooks of the UI framework: its settings, and initialisers and managers made to fail.
#pragma once

#include "platform/uiframework/ApplicationSettings.h"

namespace uiframework::testing {

// The settings the base Application answers from; change them before asking.
ApplicationSettings& CurrentApplicationSettings();

// Makes every WorkspaceInfo initialiser fail (nil) while set.
void SetWorkspaceInitFails(bool fails);
// Makes the initialiser of every modal dialog's window controller fail (nil) while set.
void SetModalWindowControllerInitFails(bool fails);

// Makes AppPanelManager::standardPanelManager answer nil while set, as a
// framework without its panels (or after the application is gone) would.
void SetPanelManagerAbsent(bool absent);

}  // namespace uiframework::testing
