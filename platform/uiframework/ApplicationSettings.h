// The framework's settings that the base Application answers its queries from.
#pragma once

#include "platform/appkit/Geometry.h"
#include "platform/objc/Object.h"

namespace uiframework {

struct ApplicationSettings {
    bool supportVectoralExport = true;
    bool allowAdvancedOstraneFeatures = true;
    bool allowPictureFrames = true;
    bool supportsCapsLockToolCursors = true;
    bool prefersCollectedDuplicateNodes = true;
    NSInteger build = 2;
    Ref<NSObject> compatibleReleaseApp;
};

}  // namespace uiframework
