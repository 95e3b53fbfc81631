// Test hooks of the UI framework: the answers the base Application takes from settings.
#pragma once

#include "platform/appkit/Geometry.h"
#include "platform/objc/Object.h"

namespace uiframework::testing {

struct ApplicationSettings {
    bool supportVectoralExport = true;
    bool allowAdvancedOstraneFeatures = true;
    bool allowPictureFrames = true;
    bool supportsCapsLockToolCursors = true;
    bool prefersCollectedDuplicateNodes = true;
    NSInteger build = 2;
    Ref<NSObject> compatibleReleaseApp;
};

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
