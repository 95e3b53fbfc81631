// Test access to the steps and flags of the unit child's test sequence; included by tests only.
#pragma once

#include "regression/Regression.h"

struct RegressionTestAccess {
    static Kernel::String FindBaselinePath(const Regression& regression) { return regression.FindBaselinePath(); }
    static void DeleteImages(const Regression& regression) { regression.DeleteImages(); }
    // What the render-time and memory thresholds do when they record a value.
    static void SetMetadataChanged(Regression& regression) { regression.m_metadataChanged = 1; }
};
