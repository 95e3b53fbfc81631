// Test access to the steps and flags of the unit child's test sequence; included by tests only.
#pragma once

#include "platform/engine/RegressionMetadata.h"
#include "regression/Regression.h"

struct RegressionTestAccess {
    static Kernel::String FindBaselinePath(const Regression& regression) { return regression.FindBaselinePath(); }
    static void DeleteImages(const Regression& regression) { regression.DeleteImages(); }
    // What the render-time and memory thresholds do when they record a value.
    static void SetMetadataChanged(Regression& regression) { regression.m_metadataChanged = 1; }
    static bool MetadataChanged(const Regression& regression) { return regression.m_metadataChanged; }
    static void SetRenderFailed(Regression& regression) { regression.m_renderFailed = 1; }
    // Loads the metadata file at `path`, or starts empty metadata without one.
    static void LoadMetadata(Regression& regression, const Kernel::String& path) { regression.LoadMetadata(path); }
    static Kernel::Counted<RegressionMetadata> Metadata(const Regression& regression)
    {
        return regression.m_metadata ? regression.m_metadata->GetMetadata() : nullptr;
    }
    static Kernel::String HardwareKey(const Regression& regression, const Kernel::String& key)
    {
        return regression.HardwareKey(key);
    }
    static bool CheckRenderTime(Regression& regression, const TestScope& test, const Kernel::String& key,
                                std::uint64_t renderTimeMs)
    {
        return regression.CheckRenderTime(test, key, renderTimeMs);
    }
    static void RasterMemoryTest(Regression& regression) { regression.RasterMemoryTest(); }
};
