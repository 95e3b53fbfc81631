// The unit child's fixed test sequence on one unit document, and its assertion trap.
#pragma once

#include <cstdint>

#include "platform/engine/Forward.h"
#include "platform/engine/RegressionFileStoreItem.h"
#include "platform/kernel/Assert.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"
#include "platform/raster/AnyBitmap.h"
#include "regression/RegressionOptions.h"
#include "regression/RenderComparison.h"

class TestScope;

// One object per child: constructed after the engine is up, Run once, then
// destroyed (which closes the document) before the engine shuts down. While it
// lives it receives the kernel's assertions, so that an assertion inside a test
// fails that test.
class Regression : public Kernel::AssertTrap {
public:
    // Reads the flags update, create, nodump, rendertimes and hardware.
    Regression(const Kernel::String& unitPath, const RegressionOptions& options);
    ~Regression() override;

    // The whole sequence; true when the unit passed.
    bool Run();

    void OnAssert(const char* file, const char* expression, int line) override;

    // Loads a document file on the calling thread; null when loading failed.
    static Kernel::Counted<DocumentController> LoadUnitDocument(const Kernel::String& path);

private:
    friend struct RegressionTestAccess;

    // Steps of the sequence (Regression.cpp).
    bool LoadUnit();
    bool SaveReloadTest();
    bool UndoRedoTest();
    void MacroTest();
    void TilestoreTest();
    void TeardownTest();
    // Runs one command on the document to completion: queued and waited for,
    // or directly, as the command answers.
    void ExecuteCommand(Kernel::Counted<DocumentCommand> command);
    // The comparison step of the tests after undo and redo, macro playback and
    // tile-store optimisation: compares with GetComparisonBaseline; a failure
    // fails the test and sets the render-failed flag. True when it passed.
    bool ComparisonTest(const char* name, const char* suffix);

    // Baselines, metadata and old images (RegressionBaselines.cpp).
    Kernel::String FindBaselinePath() const;
    // When "Find Baseline" fails on something at a baseline's path that is not
    // a file (a folder, a FIFO), says so on standard error.
    void ExplainMissingBaseline() const;
    bool LoadBaseline(const Kernel::String& path);
    bool CreateBaseline(bool withPostRedo);
    void DeleteImages() const;
    void LoadMetadata(const Kernel::String& path);
    bool SaveMetadata(const Kernel::String& path);

    // Render comparison, render time and raster memory (RenderComparison.cpp).
    // `document` null stands for the unit's document and is set to it.
    bool RenderAndCompare(const Kernel::Counted<RegressionRender>& baseline, RenderComparison& result,
                          const Kernel::String& suffix, Kernel::Counted<DocumentController>& document);
    bool CompareSpread(const Kernel::Counted<Raster::AnyBitmap>& current, const Kernel::Counted<Raster::AnyBitmap>& baseline,
                       RenderComparison& result, const Kernel::String& suffix,
                       const Kernel::Counted<DocumentController>& document);
    // Below 0: the baseline's main render; otherwise that wanted snapshot's.
    Kernel::Counted<RegressionRender> GetBaselineRender(int index) const;
    // The post-redo render when the baseline has one (said in `test`), else the main render.
    Kernel::Counted<RegressionRender> GetComparisonBaseline(const TestScope& test) const;
    void SnapshotTests();
    void RenderTest();
    void RasterMemoryTest();
    // The metadata key, followed by " (hardware)" when the hardware flag is set.
    Kernel::String HardwareKey(const Kernel::String& key) const;
    // The render-time rule against the key's stored value; false when no
    // metadata is loaded or the render became slower (a FAIL line in `test`).
    bool CheckRenderTime(const TestScope& test, const Kernel::String& key, std::uint64_t renderTimeMs);

    std::uint8_t m_renderFailed = 0;      // a render comparison failed: later ones are skipped
    std::uint8_t m_comparisonFailed = 0;  // some comparison found differing spreads or pixels
    std::uint8_t m_update;
    std::uint8_t m_create;
    std::uint8_t m_metadataChanged = 0;   // a metadata value was added or replaced
    std::uint8_t m_nodump;
    std::uint8_t m_rendertimes;
    std::uint8_t m_hardware;
    Kernel::String m_unitPath;    // exactly as given; every companion file is named from it
    Kernel::String m_reloadPath;  // the saved copy, once it reloaded
    Kernel::Counted<DocumentController> m_document;
    Kernel::Counted<RegressionBaselineFileStoreItem> m_baseline;
    Kernel::Counted<RegressionMetadataFileStoreItem> m_metadata;
};
