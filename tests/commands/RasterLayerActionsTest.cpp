// The raster menu's layer family: each action's one call with the view's tool, what follows it, the counts of
// everything it holds (also when the call throws) and the new-pattern dialog.
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "commands/RasterAdjustmentDefaults.h"
#include "platform/appkit/ModalResponder.h"
#include "platform/engine/testing/DocumentEngineTesting.h"
#include "platform/kernel/Journal.h"
#include "platform/raster/FormatCode.h"
#include "platform/raster/testing/ICCManagerTesting.h"
#include "tests/commands/RasterMenuTranscription.h"
#include "tests/commands/RasterMenuWorld.h"

namespace {

// The ids of objects made afresh for every record (cubes, gradients) depend on addresses: compared as "#?".
std::string MaskFreshHandles(std::string line)
{
    // Each "cube#" or "gradient#" followed by digits becomes "cube#?" or "gradient#?"; for
    // example, "cube#1234" becomes "cube#?". The search resumes one character past the kind, which
    // is safe on the now shorter line.
    for (std::string_view kind : {"cube#", "gradient#"}) {
        for (std::size_t at = line.find(kind); at != std::string::npos; at = line.find(kind, at + 1)) {
            const std::size_t digits = at + kind.size();
            std::size_t end = digits;
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
            line.replace(digits, end - digits, "?");
        }
    }
    return line;
}

// `Make` is a compile-time callable, so each row can store a plain function pointer. For example,
// RecordText<ad::Exposure> journals the record that ad::Exposure() returns.
template <auto Make>
std::string RecordText()
{
    return EngineJournal::Describe(Make());
}

// This names what the journal shows after the call: nothing, the adjustments panel, or the liquify
// workspace switch. Dialog means the dialog's modal run replaces the call altogether.
enum class Then { Nothing, Panel, Liquify, Dialog };

struct LayerRow {
    const char* selector;
    const char* function;        // of RasterBaseTarget; null for the dialog
    // This is a function pointer, so a record is described afresh each time a line is built,
    // giving fresh cube and gradient ids that are then masked.
    std::string (*record)();     // the record passed after the tool, or null
    const char* rest;            // the arguments after the tool (and the record)
    Then then;
};

namespace ad = adjustmentdefaults;

// There is one row per Layers-family action, which the LayerRows test checks. The rest strings are
// appended exactly as the journal writes the trailing arguments.
const LayerRow kLayerRows[] = {
    {"addRasterLayer:", "EnqueueAddRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addPatternRasterLayer:", nullptr, nullptr, "", Then::Dialog},
    {"addPatternRasterLayerFromSelection:", "EnqueueAddPatternRasterNodeFromSelectionWithTool", nullptr, "", Then::Nothing},
    {"addFillRasterLayer:", "EnqueueAddFillRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addGroupLayer:", "EnqueueAddGroupNodeWithTool", nullptr, ", null", Then::Nothing},
    {"addMotionBlurFilterRasterLayer:", "EnqueueAddMotionBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addGaussianBlurFilterRasterLayer:", "EnqueueAddGaussianBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addMeshWarpFilterRasterLayer:", "EnqueueAddMeshWarpFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addMaximumBlurFilterRasterLayer:", "EnqueueAddMaximumBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addMinimumBlurFilterRasterLayer:", "EnqueueAddMinimumBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addBoxBlurFilterRasterLayer:", "EnqueueAddBoxBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addNoiseFilterRasterLayer:", "EnqueueAddNoiseFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addLightingFilterRasterLayer:", "EnqueueAddLightingFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addRippleFilterRasterLayer:", "EnqueueAddRippleFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addDepthOfFieldFilterRasterLayer:", "EnqueueAddDepthOfFieldFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addClarityFilterRasterLayer:", "EnqueueAddClarityFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addBilateralBlurFilterRasterLayer:", "EnqueueAddBilateralBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addUnsharpMaskFilterRasterLayer:", "EnqueueAddUnsharpMaskFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addMedianBlurFilterRasterLayer:", "EnqueueAddMedianBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addDustAndScratchesFilterRasterLayer:", "EnqueueAddDustAndScratchesFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addDiffuseGlowFilterRasterLayer:", "EnqueueAddDiffuseGlowFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addDisplacementMapFilterRasterLayer:", "EnqueueAddDisplacementMapFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addSphericalFilterRasterLayer:", "EnqueueAddSphericalFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addVignetteFilterRasterLayer:", "EnqueueAddVignetteFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addLensBlurFilterRasterLayer:", "EnqueueAddLensBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addRadialBlurFilterRasterLayer:", "EnqueueAddRadialBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addTwirlFilterRasterLayer:", "EnqueueAddTwirlFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addHighPassFilterRasterLayer:", "EnqueueAddHighPassFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addDiffuseFilterRasterLayer:", "EnqueueAddDiffuseFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addPinchPunchFilterRasterLayer:", "EnqueueAddPinchPunchFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addLensDistortionFilterRasterLayer:", "EnqueueAddLensDistortionFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addDenoiseFilterRasterLayer:", "EnqueueAddNoiseReductionFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addDefringeFilterRasterLayer:", "EnqueueAddDefringeFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addProceduralTextureFilterRasterLayer:", "EnqueueAddProceduralTextureFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addShadowsHighlightsFilterRasterLayer:", "EnqueueAddShadowsHighlightsFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addFieldBlurFilterRasterLayer:", "EnqueueAddFieldBlurFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addPerspectiveFilterRasterLayer:", "EnqueueAddPerspectiveFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addHalftoneFilterRasterLayer:", "EnqueueAddHalftoneFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addVoronoiFilterRasterLayer:", "EnqueueAddVoronoiFilterRasterNodeWithTool", nullptr, "", Then::Nothing},
    {"addLiquifyFilterRasterLayer:", "EnqueueAddLiquifyFilterRasterNodeWithTool", nullptr, "", Then::Liquify},
    {"addExposureAdjustmentRasterLayer:", "EnqueueAddExposureAdjustmentRasterNodeWithTool", &RecordText<ad::Exposure>, ", -1, 37", Then::Panel},
    {"addLUT3DAdjustmentRasterLayer:", "EnqueueAddLUT3DAdjustmentRasterNodeWithTool", &RecordText<ad::LUT3D>, ", -1, 37", Then::Panel},
    {"addOCIOAdjustmentRasterLayer:", "EnqueueAddOCIOAdjustmentRasterNodeWithTool", &RecordText<ad::OCIO>, ", -1, 37", Then::Panel},
    {"addPosteriseAdjustmentRasterLayer:", "EnqueueAddPosteriseAdjustmentRasterNodeWithTool", &RecordText<ad::Posterise>, ", -1, 37", Then::Panel},
    {"addThresholdAdjustmentRasterLayer:", "EnqueueAddThresholdAdjustmentRasterNodeWithTool", &RecordText<ad::Threshold>, ", -1, 37", Then::Panel},
    {"addInvertAdjustmentRasterLayer:", "EnqueueAddInvertAdjustmentRasterNodeWithTool", nullptr, ", -1, 37", Then::Nothing},
    {"addLevelsAdjustmentRasterLayer:", "EnqueueAddLevelsAdjustmentRasterNodeWithTool", &RecordText<ad::Levels>, ", 0, -1, 37", Then::Panel},
    {"addCurvesAdjustmentRasterLayer:", "EnqueueAddCurvesAdjustmentRasterNodeWithTool", &RecordText<ad::Curves>, ", 0, -1, 37", Then::Panel},
    {"addBrightnessContrastAdjustmentRasterLayer:", "EnqueueAddBrightnessContrastAdjustmentRasterNodeWithTool",
     &RecordText<ad::BrightnessContrast>, ", -1, 37", Then::Panel},
    {"addHSLShiftAdjustmentRasterLayer:", "EnqueueAddHSLShiftAdjustmentRasterNodeWithTool", &RecordText<ad::HSLShift>, ", -1, 37", Then::Panel},
    {"addRecolourAdjustmentRasterLayer:", "EnqueueAddRecolourAdjustmentRasterNodeWithTool", &RecordText<ad::Recolour>, ", -1, 37", Then::Panel},
    {"addVibranceAdjustmentRasterLayer:", "EnqueueAddVibranceAdjustmentRasterNodeWithTool", &RecordText<ad::Vibrance>, ", -1, 37", Then::Panel},
    {"addWhiteBalanceAdjustmentRasterLayer:", "EnqueueAddWhiteBalanceAdjustmentRasterNodeWithTool", &RecordText<ad::WhiteBalance>, ", -1, 37",
     Then::Panel},
    {"addColourBalanceAdjustmentRasterLayer:", "EnqueueAddColourBalanceAdjustmentRasterNodeWithTool", &RecordText<ad::ColourBalance>,
     ", -1, 37", Then::Panel},
    {"addChannelMixerAdjustmentRasterLayer:", "EnqueueAddChannelMixerAdjustmentRasterNodeWithTool", &RecordText<ad::ChannelMixer>,
     ", 0, -1, 37", Then::Panel},
    {"addBlackAndWhiteAdjustmentRasterLayer:", "EnqueueAddBlackAndWhiteAdjustmentRasterNodeWithTool", &RecordText<ad::BlackAndWhite>,
     ", -1, 37", Then::Panel},
    {"addSoftProofAdjustmentRasterLayer:", "EnqueueAddSoftProofAdjustmentRasterNodeWithTool", &RecordText<ad::SoftProof>, ", -1, 37", Then::Panel},
    {"addGradientMapAdjustmentRasterLayer:", "EnqueueAddGradientMapAdjustmentRasterNodeWithTool", &RecordText<ad::GradientMap>, ", -1, 37",
     Then::Panel},
    {"addSelectiveColourAdjustmentRasterLayer:", "EnqueueAddSelectiveColourAdjustmentRasterNodeWithTool", &RecordText<ad::SelectiveColour>,
     ", -1, 37", Then::Panel},
    {"addShadowsHighlightsAdjustmentRasterLayer:", "EnqueueAddShadowsHighlightsAdjustmentRasterNodeWithTool",
     &RecordText<ad::ShadowsHighlights>, ", -1, 37", Then::Panel},
    {"addPhotoFilterAdjustmentRasterLayer:", "EnqueueAddLensFilterAdjustmentRasterNodeWithTool", &RecordText<ad::PhotoFilter>, ", -1, 37",
     Then::Panel},
    {"addSplitToningAdjustmentRasterLayer:", "EnqueueAddSplitToningAdjustmentRasterNodeWithTool", &RecordText<ad::SplitToning>, ", -1, 37",
     Then::Panel},
    {"addNormalsAdjustmentRasterLayer:", "EnqueueAddNormalsAdjustmentRasterNodeWithTool", &RecordText<ad::Normals>, ", -1, 37", Then::Panel},
};

// The dialog's modal run is expected only while an application object exists.
constexpr const char* kPatternDialogLine =
    "AppKit NSApplication.runModalForWindow({title=\"New Pattern Layer\", message=\"\", buttons=[], types=[]}, {response=0, paths=[]})";

// A record, when present, is inserted after the tool and followed by `rest`. For example,
// addGroupLayer: with tool T expects EnqueueAddGroupNodeWithTool(T, null). The whole line is
// masked like the journal lines it is compared with.
std::string CallLine(const LayerRow& row, const std::string& tool)
{
    return MaskFreshHandles("Tessaron RasterBaseTarget::" + std::string(row.function) + "(" + tool +
                            (row.record ? ", " + row.record() : std::string()) + row.rest + ")");
}

// What the action journals: the call, then the panel or the persona switch; or the dialog's modal run.
std::vector<std::string> ExpectedLines(const LayerRow& row, const std::string& tool, bool withApplication)
{
    // Dialog rows journal no function call; without an application they journal not even the modal
    // run.
    if (row.then == Then::Dialog) return withApplication ? std::vector<std::string>{kPatternDialogLine} : std::vector<std::string>{};
    std::vector<std::string> lines{CallLine(row, tool)};
    if (row.then == Then::Panel) lines.push_back("UIFramework AppPanelManager.showAdjustmentsPanel()");
    // Liquify still makes its call without an application, but the workspace switch needs one.
    if (row.then == Then::Liquify && withApplication) lines.push_back("UIFramework AppController.setupWorkspaceByUID('liqu')");
    return lines;
}

class LayerActions : public rastermenu::World {
protected:
    // The lines the action journals, leaving out what the persona switch itself goes on to do.
    std::vector<std::string> Perform(const char* selector)
    {
        // This is the journal position before the action; unlike the document fixture, nothing is
        // drained from the main queue.
        const std::size_t start = platform::Journal::Instance().Size();
        EXPECT_TRUE(raster->performSelector(sel(selector), nullptr)) << selector;
        std::vector<std::string> lines;
        for (const std::string& line : platform::Journal::Instance().LinesSince(start))
            if (!line.starts_with("UIFramework WorkspaceInfo.") && !line.starts_with("Tessaron Application::") &&
                !line.starts_with("UIFramework AppController.menuMissing"))
                lines.push_back(MaskFreshHandles(line));
        return lines;
    }
};

TEST(LayerRows, NameEveryTranscribedLayerActionOnce)
{
    // Every Layers-family action must have exactly one row, so a new menu action without a row
    // fails here.
    EXPECT_TRUE(rastermenu::NamesEachActionOnce(kLayerRows, &LayerRow::selector, RasterMenuFamily::Layers));
}

TEST_F(LayerActions, EachCallsItsOneFunctionWithTheViewsToolOrAnEmptyHandleAndThenWhatFollowsIt)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    const std::string tool = DescribeTool(view->currentTool().Get());
    ASSERT_NE(tool, "empty");
    enum class Mode { View, NoView, NoApplication };
    // The modes run in order and build on each other: NoView closes the only view, and
    // NoApplication runs with it still closed.
    for (Mode mode : {Mode::View, Mode::NoView, Mode::NoApplication}) {
        if (mode == Mode::NoView) controller->closeCurrentDocument();
        // This asserts a view is current only in View mode, confirming that one close left none.
        ASSERT_EQ(controller->getCurrentView() != nullptr, mode == Mode::View);
        // Without the shared application, the dialog and the workspace switch are skipped, while
        // the calls still happen.
        if (mode == Mode::NoApplication) appkit::testing::SetSharedApplication(nullptr);
        for (const LayerRow& row : kLayerRows)
            EXPECT_EQ(Perform(row.selector), ExpectedLines(row, mode == Mode::View ? tool : "empty", mode != Mode::NoApplication))
                << row.selector << " mode " << int(mode);
        // The application is restored after every mode, so the next test starts with it in place.
        appkit::testing::SetSharedApplication(app.get());
    }
}

// Every count an action may change, in a view whose tool is current and with both proofing profiles there.
class LayerCounts : public LayerActions {
protected:
    void SetUp() override
    {
        LayerActions::SetUp();
        view = Show();
        ASSERT_NE(view, nullptr);
        // A CMYK proofing profile is installed so its count is among those watched; TearDown
        // forgets it.
        Raster::testing::SetDefaultCMYKProfile(cmyk);
    }
    void TearDown() override
    {
        Raster::testing::ForgetDefaultCMYKProfile();
        LayerActions::TearDown();
    }
    // The counts are returned in a fixed order and compared as a whole vector, so a change in any
    // one of them fails the comparison.
    std::vector<std::int64_t> Now() const
    {
        return {view->currentTool()->GetRefCount() - 1, view->GetRefCount(), curves->GetRefCount(), cmyk->GetRefCount(),
                rgb->GetRefCount(), engine::testing::LiveColourCubes(), engine::testing::LiveGradients()};
    }

    DocumentView* view = nullptr;
    const Kernel::Counted<Geometry::SplineProfile> curves = Geometry::Spline::GetDefaultProfile(0);
    // This profile carries only a name, enough to be counted while installed as the default CMYK
    // profile.
    const Kernel::Counted<Raster::ICCProfile> cmyk = Kernel::MakeCounted<Raster::ICCProfile>(nullptr, Kernel::String("Proof CMYK"));
    // This is the default profile for the RGBA8 format; the test asserts it exists before relying
    // on its count.
    const Kernel::Counted<Raster::ICCProfile> rgb = Raster::ICCManager::GetInstance()->GetDefaultProfileForFormat(Raster::kFormatRGBA8);
};

TEST_F(LayerCounts, EverythingAnActionHoldsIsReleasedAlsoWhenItsFunctionThrowsAndNothingFollowsAThrow)
{
    // Reading `rgb`'s count inside `Now` needs the profile to exist.
    ASSERT_TRUE(rgb);
    const std::string tool = DescribeTool(view->currentTool().Get());
    const std::vector<std::int64_t> start = Now();
    for (const LayerRow& row : kLayerRows) {
        // The dialog row has no function to make throw, so it is skipped.
        if (!row.function) continue;
        // A normal run comes first: it must leave every count as it started.
        Perform(row.selector);
        EXPECT_EQ(Now(), start) << row.selector;

        // Now the row's function throws, so the same action must release what it holds while the
        // exception unwinds.
        appframework::testing::SetThrowingFunction(std::string("RasterBaseTarget::") + row.function);
        const std::size_t before = platform::Journal::Instance().Size();
        EXPECT_THROW(raster->performSelector(sel(row.selector), nullptr), std::runtime_error) << row.selector;
        // The throwing function is reset at once, so the next row's normal run does not throw.
        appframework::testing::SetThrowingFunction("");
        std::vector<std::string> lines = platform::Journal::Instance().LinesSince(before);
        for (std::string& line : lines) line = MaskFreshHandles(line);
        // The call is journaled before it throws, and nothing follows it: no panel and no
        // workspace switch.
        EXPECT_EQ(lines, std::vector<std::string>{CallLine(row, tool)}) << row.selector;
        EXPECT_EQ(Now(), start) << row.selector << " after the throw";
    }
}

// Answers every modal run, keeping the request and a reference to the window it runs.
class PatternWindowWatch : public appkit::ModalResponder {
public:
    // Every run is cancelled, and the request's source is kept so the window can be checked after
    // the action ends.
    appkit::ModalAnswer answer(const appkit::ModalRequest& request) override
    {
        requests.push_back(request);
        // `dynamic_cast` yields null when the source is not a window, and the ASSERT below then
        // fails.
        window = Ref<NSWindow>(dynamic_cast<NSWindow*>(request.source));
        return {NSModalResponseCancel, {}};
    }
    std::vector<appkit::ModalRequest> requests;
    Ref<NSWindow> window;
};

TEST_F(LayerActions, TheNewPatternWindowRunsModallyAndItsControllerAndWindowAreReleasedAfterwards)
{
    PatternWindowWatch watch;
    // The responder is registered by hand here and cleared before the test ends, since `watch`
    // lives only in this test.
    appkit::SetModalResponder(&watch);
    EXPECT_EQ(Perform("addPatternRasterLayer:"), std::vector<std::string>{kPatternDialogLine});
    ASSERT_EQ(watch.requests.size(), 1u);
    // The dialog runs as a modal window, not as an alert or a sheet.
    EXPECT_EQ(watch.requests[0].kind, appkit::ModalRequest::Kind::Window);
    ASSERT_TRUE(watch.window);
    // The watch's reference is the last: the controller that owned the window went with the action's own.
    EXPECT_EQ(watch.window->GetRefCount(), 1);

    // No controller, or no application object to run it: nothing runs.
    uiframework::testing::SetModalWindowControllerInitFails(true);
    // When the controller fails to initialise, nothing runs and nothing is journaled.
    EXPECT_EQ(Perform("addPatternRasterLayer:"), std::vector<std::string>{});
    uiframework::testing::SetModalWindowControllerInitFails(false);
    appkit::testing::SetSharedApplication(nullptr);
    // Without an application object to run the window, there is likewise no modal run.
    EXPECT_EQ(Perform("addPatternRasterLayer:"), std::vector<std::string>{});
    appkit::testing::SetSharedApplication(app.get());
    appkit::SetModalResponder(nullptr);
    // The count is still one, so neither failing path reached the responder.
    EXPECT_EQ(watch.requests.size(), 1u);
}

}  // namespace
