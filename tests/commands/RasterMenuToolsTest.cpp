// The raster menu's tool activations: each action's tool class, the walk of the tool list, refine selection's
// extra step, the cast memo across classes, and tool counts.
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/AffineTool.h"
#include "platform/kernel/Journal.h"
#include "tests/commands/RasterMenuTranscription.h"
#include "tests/commands/RasterMenuWorld.h"

namespace {

// For a polymorphic Tool, typeid of the reference yields the object's dynamic class, so only an
// object of exactly T matches: a DerivedGaussianTool fails IsExactly<GaussianTool>. The bindings
// use this to pick out of the standard tool list the one tool an action must make current. The
// controller's own walk is looser and also accepts subclasses, as the second test shows.
template <class T>
bool IsExactly(const Tool& tool)
{
    return typeid(tool) == typeid(T);
}

// One tool action: the selector sent to the raster menu, and the predicate naming the class of
// tool that action must hand to the view. kToolBindings must name each Tools-family action of
// kRows exactly once, which the first test checks.
struct ToolBinding {
    const char* selector;
    // An instantiation of IsExactly<T>, held as a plain function pointer so that the table stays a
    // constant vector of aggregates.
    bool (*isClass)(const Tool&);
};

// Written out from the two binding tables of the tool actions, not taken from the controller.
const std::vector<ToolBinding> kToolBindings{
    {"gaussianBlur:", IsExactly<GaussianTool>},
    {"cameraShakeBlur:", IsExactly<CameraShakeBlurTool>},
    {"vignette:", IsExactly<VignetteTool>},
    {"removeVignette:", IsExactly<RemoveVignetteTool>},
    {"highPass:", IsExactly<HighPassTool>},
    {"frequencySeparation:", IsExactly<FrequencySeparationTool>},
    {"medianBlur:", IsExactly<MedianTool>},
    {"dustAndScratch:", IsExactly<DustAndScratchesTool>},
    {"shear:", IsExactly<ShearTool>},
    {"bilateralBlur:", IsExactly<BilateralTool>},
    {"perlianNoise:", IsExactly<PerlinNoiseTool>},
    {"perspective:", IsExactly<PerspectiveTool>},
    {"pinchPunch:", IsExactly<PinchPunchTool>},
    {"ripple:", IsExactly<RippleTool>},
    {"lensDistortion:", IsExactly<LensDistortionTool>},
    {"lensCorrection:", IsExactly<LensCorrectionTool>},
    {"box:", IsExactly<BoxTool>},
    {"halftone:", IsExactly<HalftoneTool>},
    {"maximum:", IsExactly<MaximumTool>},
    {"minimum:", IsExactly<MinimumTool>},
    {"hazeRemoval:", IsExactly<HazeRemovalTool>},
    {"denoise:", IsExactly<NoiseReductionTool>},
    {"fftDenoise:", IsExactly<FFTDenoiseTool>},
    {"pixelate:", IsExactly<PixelateTool>},
    {"clarity:", IsExactly<NewClarityTool>},
    {"selectSampledColour:", IsExactly<SelectSampledColourTool>},
    {"refineSelection:", IsExactly<RefineSelectionTool>},
    {"featherSelection:", IsExactly<FeatherSelectionTool>},
    {"smoothSelection:", IsExactly<SmoothSelectionTool>},
    {"defringe:", IsExactly<DefringeTool>},
    {"displacementMap:", IsExactly<DisplacementMapTool>},
    {"mirror:", IsExactly<MirrorTool>},
    {"matte:", IsExactly<MatteTool>},
    {"fill:", IsExactly<RasterFillTool>},
    {"customBlur:", IsExactly<CustomBlurTool>},
    {"shadowsHighlights:", IsExactly<NewShadowsHighlightsTool>},
    {"meshWarp:", IsExactly<MeshWarpTool>},
    {"lensBlur:", IsExactly<RasterTools::LensBlurTool>},
    {"diffuseGlow:", IsExactly<RasterTools::DiffuseGlowTool>},
    {"motionBlur:", IsExactly<RasterTools::MotionBlurTool>},
    {"emboss:", IsExactly<RasterTools::EmbossTool>},
    {"radialBlur:", IsExactly<RasterTools::RadialBlurTool>},
    {"zoomBlur:", IsExactly<RasterTools::ZoomBlurTool>},
    {"twirl:", IsExactly<RasterTools::TwirlTool>},
    {"deform:", IsExactly<RasterTools::DeformTool>},
    {"sphere:", IsExactly<RasterTools::SphereTool>},
    {"equations:", IsExactly<RasterTools::EquationTransformTool>},
    {"proceduralTexture:", IsExactly<RasterTools::ProceduralTextureTool>},
    {"addNoise:", IsExactly<RasterTools::NoiseTool>},
    {"diffuse:", IsExactly<RasterTools::DiffuseTool>},
    {"unsharpMask:", IsExactly<RasterTools::UnsharpMaskTool>},
    {"growShrinkSelection:", IsExactly<RasterTools::GrowShrinkSelectionTool>},
    {"outlineSelection:", IsExactly<RasterTools::OutlineSelectionTool>},
    {"depthOfField:", IsExactly<RasterTools::DepthOfFieldTool>},
    {"fieldBlur:", IsExactly<RasterTools::FieldBlurTool>},
    {"zMapBlur:", IsExactly<RasterTools::ZMapBlurTool>},
    {"applyImage:", IsExactly<RasterTools::ApplyImageTool>},
    {"fade:", IsExactly<RasterTools::RasterFadeRewindTool>},
    {"lighting:", IsExactly<RasterTools::LightingTool>},
    {"affine:", IsExactly<RasterTools::AffineTool>},
    {"voronoi:", IsExactly<RasterTools::VoronoiTool>},
    {"removeAstroBackground:", IsExactly<RasterTools::AstroRemoveBackgroundTool>},
};

// A Gaussian tool of a class of its own, derived from GaussianTool.
class DerivedGaussianTool : public GaussianTool {};

// The exact journal line the view writes when it is handed a tool. It is called with null to build
// the line for a switch to no tool, which the tests expect whenever no tool of the class is found.
std::string ToolSwitchLine(const Tool* tool) { return "UIFramework DocumentView.setCurrentTool(" + DescribeTool(tool) + ")"; }
// The journal line for switching mask refining off on the given tool. refineSelection: writes it
// ahead of its switch line.
std::string RefiningOffLine(const Tool* tool) { return "engine Tool.SetRefiningMask(" + DescribeTool(tool) + ", false)"; }

// Fixture over rastermenu::World, whose document, view, controller and raster menu the tests
// drive. The three counted tools are members so that they outlive any list that holds them during
// a test.
class RasterToolActivation : public rastermenu::World {
protected:
    // Sends the action and answers the journal lines it caused.
    std::vector<std::string> Choose(const char* selector)
    {
        // Marks the journal's length before the action. Only the lines the action itself adds are
        // then returned, so lines written during setup by Show or SetTools never count.
        const std::size_t start = platform::Journal::Instance().Size();
        // A false return, meaning the selector was not handled, fails with the selector named. The
        // lines are still collected, so the caller's comparison also reports.
        EXPECT_TRUE(raster->performSelector(sel(selector), nullptr)) << selector;
        return platform::Journal::Instance().LinesSince(start);
    }
    // Replaces the document's tool list; null makes an empty slot.
    void SetTools(std::initializer_list<Kernel::Counted<Tool>> tools)
    {
        // Emptied directly, which drops the standard tools, so that each test controls every slot
        // and its order.
        document->m_tools.clear();
        // Slots keep the order given, and index 0 is the front of the walk.
        for (const Kernel::Counted<Tool>& tool : tools) document->AddTool(tool);
    }

    const Kernel::Counted<GaussianTool> gaussian = Kernel::MakeCounted<GaussianTool>();
    // derived is a GaussianTool by inheritance but not by exact class, which tells the
    // controller's "is a" walk apart from IsExactly.
    const Kernel::Counted<DerivedGaussianTool> derived = Kernel::MakeCounted<DerivedGaussianTool>();
    const Kernel::Counted<VignetteTool> vignette = Kernel::MakeCounted<VignetteTool>();
};

// Guards against the hand-written binding table drifting from the transcription. A Tools-family
// action missing here, or a selector beyond them, fails with its name.
TEST(ToolBindings, NameEveryTranscribedToolActionOnce)
{
    EXPECT_TRUE(rastermenu::NamesEachActionOnce(kToolBindings, &ToolBinding::selector, RasterMenuFamily::Tools));
}

TEST_F(RasterToolActivation, EachActionMakesTheDocumentsToolOfItsClassCurrentAndKeepsOnlyTheViewsCount)
{
    // Runs every binding against the document's standard tool list as World leaves it.
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    for (const ToolBinding& binding : kToolBindings) {
        SCOPED_TRACE(binding.selector);
        // Finds the single tool of exactly the binding's class. Two such tools would make the
        // expected current tool ambiguous, and none would leave it undefined, so both cases fail
        // the test.
        const Tool* expected = nullptr;
        for (const Tool* tool : document->m_tools)
            if (tool && binding.isClass(*tool)) {
                EXPECT_EQ(expected, nullptr) << "the standard tools hold two of the class";
                expected = tool;
            }
        ASSERT_NE(expected, nullptr);

        // Clearing the current tool first releases the view's reference to the previous
        // iteration's tool. The counts taken next are then a baseline in which the view holds
        // nothing.
        view->setCurrentTool(nullptr);
        // Reference count of each non-null slot before the action. A tool listed twice simply
        // overwrites its own entry.
        std::map<const Tool*, int> counts;
        for (const Tool* tool : document->m_tools)
            if (tool) counts[tool] = tool->GetRefCount();

        const std::vector<std::string> lines = Choose(binding.selector);
        // refineSelection: alone writes two lines, refining off and then the switch. Every other
        // action writes only the switch.
        if (IsExactly<RefineSelectionTool>(*expected))
            EXPECT_EQ(lines, (std::vector<std::string>{RefiningOffLine(expected), ToolSwitchLine(expected)}));
        else
            EXPECT_EQ(lines, std::vector<std::string>{ToolSwitchLine(expected)});
        EXPECT_EQ(view->currentTool().Get(), expected);
        // Only the view keeps a reference: the one it was handed.
        for (const auto& [tool, count] : counts) EXPECT_EQ(tool->GetRefCount(), count + (tool == expected ? 1 : 0)) << DescribeTool(tool);
    }
}

// Uses hand-made lists to show the controller's walk from the front. Null slots and tools of
// another class are passed over. The first tool that is of the class, exactly or by derivation, is
// handed to the view.
TEST_F(RasterToolActivation, TheWalkSkipsEmptySlotsAndTheFrontToolOfTheClassWins)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);

    // No tools at all: the view is told once, with no tool.
    SetTools({});
    // With an empty list the walk ends at once, yet the view still gets exactly one switch line,
    // naming no tool.
    EXPECT_EQ(Choose("gaussianBlur:"), std::vector<std::string>{ToolSwitchLine(nullptr)});
    EXPECT_FALSE(view->currentTool());

    // Walk: slots 0 and 1 are null, slot 2 is a vignette of the wrong class, slot 3 is null, and
    // slot 4 is the Gaussian, which is handed over.
    SetTools({nullptr, nullptr, vignette, nullptr, gaussian});
    EXPECT_EQ(Choose("gaussianBlur:"), std::vector<std::string>{ToolSwitchLine(gaussian.Get())});
    EXPECT_EQ(view->currentTool(), gaussian);
    // Already current: the view is told again.
    EXPECT_EQ(Choose("gaussianBlur:"), std::vector<std::string>{ToolSwitchLine(gaussian.Get())});

    // A derived tool in front of the exact class is an X too, and the nearer one.
    SetTools({nullptr, derived, gaussian});
    // Slot 0 is null and slot 1 holds the derived tool, which already counts as a Gaussian, so the
    // exact GaussianTool at slot 2 is never reached.
    EXPECT_EQ(Choose("gaussianBlur:"), std::vector<std::string>{ToolSwitchLine(derived.Get())});
    SetTools({gaussian, derived});
    // With the order reversed the exact class stands in front and is taken, so the choice goes by
    // position, not by exactness.
    EXPECT_EQ(Choose("gaussianBlur:"), std::vector<std::string>{ToolSwitchLine(gaussian.Get())});

    // No tool of the class: the view gets no tool.
    SetTools({derived, nullptr});
    // Neither slot holds a vignette, since the derived tool is only a Gaussian. The view is
    // therefore handed null, which clears the Gaussian made current by the step before.
    EXPECT_EQ(Choose("vignette:"), std::vector<std::string>{ToolSwitchLine(nullptr)});
    EXPECT_FALSE(view->currentTool());
}

// Shows that refineSelection: turns mask refining off on the tool it found before telling the
// view, on every choice. It also shows that nothing is turned off when no refine tool is found.
TEST_F(RasterToolActivation, RefineSelectionSwitchesMaskRefiningOffFirstAndOnlyOnAToolFound)
{
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    auto refine = Kernel::MakeCounted<RefineSelectionTool>();
    SetTools({nullptr, refine});
    // A fresh RefineSelectionTool is asserted to start with refining on, so that the off switch
    // made by the action can be seen.
    ASSERT_TRUE(refine->IsRefiningMask());

    // Both lines must come in this order; a reversed order fails the comparison.
    const std::vector<std::string> twice{RefiningOffLine(refine.Get()), ToolSwitchLine(refine.Get())};
    EXPECT_EQ(Choose("refineSelection:"), twice);
    EXPECT_FALSE(refine->IsRefiningMask());
    // Current already, and refining switched on meanwhile: switched off again before the view is told.
    refine->SetRefiningMask(true);
    // Choosing an already current tool again repeats both lines rather than skipping either.
    EXPECT_EQ(Choose("refineSelection:"), twice);
    EXPECT_FALSE(refine->IsRefiningMask());
    EXPECT_EQ(view->currentTool(), refine);

    // Only a Gaussian is listed, so no refine tool is found: no refining line is written, only a
    // switch to null.
    SetTools({Kernel::MakeCounted<GaussianTool>()});
    EXPECT_EQ(Choose("refineSelection:"), std::vector<std::string>{ToolSwitchLine(nullptr)});
}

// Covers the two early exits: a view whose document has no controller, and no view at all.
TEST_F(RasterToolActivation, WithoutADocumentTheViewGetsNoToolAndWithoutAViewNothingHappens)
{
    // A fresh Document shown this way yields a view without a document controller, which the next
    // assertion makes sure of.
    DocumentView* bare = controller->showDocument(New<Document>());
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->unsafeDocumentController(), nullptr);
    // Even refineSelection: writes no refining line here, since no tool is found, only the switch
    // to null.
    EXPECT_EQ(Choose("refineSelection:"), std::vector<std::string>{ToolSwitchLine(nullptr)});
    EXPECT_EQ(Choose("affine:"), std::vector<std::string>{ToolSwitchLine(nullptr)});

    controller->closeCurrentDocument();
    ASSERT_EQ(controller->getCurrentView(), nullptr);
    // With no current view every action still reports itself handled, as Choose expects, but
    // writes no journal line at all.
    for (const ToolBinding& binding : kToolBindings) EXPECT_EQ(Choose(binding.selector), std::vector<std::string>{}) << binding.selector;
}

TEST_F(RasterToolActivation, InterleavedClassesOverChangingToolListsAlwaysFindTheirOwnTool)
{
    // The cast's memo keeps the last class tested per target class; switching
    // targets and lists between activations must never let one class's answer
    // stand for another's.
    DocumentView* view = Show();
    ASSERT_NE(view, nullptr);
    auto lensBlur = Kernel::MakeCounted<RasterTools::LensBlurTool>();
    auto affine = Kernel::MakeCounted<RasterTools::AffineTool>(nullptr);
    const std::vector<Kernel::Counted<Tool>> first{vignette, gaussian, lensBlur, affine};
    // Holds the same tools as first in other slots, with derived where first has gaussian.
    // gaussianBlur: must therefore find derived in this list and gaussian in first.
    const std::vector<Kernel::Counted<Tool>> second{affine, derived, lensBlur, vignette};
    // Starts with the tool the step before it found, now tested for another class.
    const std::vector<Kernel::Counted<Tool>> third{gaussian, vignette};

    struct Step {
        const std::vector<Kernel::Counted<Tool>>* tools;
        const char* selector;
        const Tool* expected;
    };
    // Consecutive steps change the target class, the list, or both. Example: after
    // first/gaussianBlur: finds gaussian at slot 1, third/vignette: begins by testing that same
    // gaussian against VignetteTool and must pass over it to the vignette at slot 1.
    const Step steps[] = {
        {&first, "gaussianBlur:", gaussian.Get()}, {&third, "vignette:", vignette.Get()},
        {&second, "vignette:", vignette.Get()},    {&second, "gaussianBlur:", derived.Get()},
        {&first, "vignette:", vignette.Get()},     {&first, "affine:", affine.Get()},
        {&second, "lensBlur:", lensBlur.Get()},    {&second, "affine:", affine.Get()},
        {&first, "gaussianBlur:", gaussian.Get()}, {&first, "lensBlur:", lensBlur.Get()},
        {&second, "gaussianBlur:", derived.Get()}, {&third, "gaussianBlur:", gaussian.Get()},
    };
    // A second pass makes the first step also run after the last one (gaussian found for
    // GaussianTool in third), rather than only from a fresh start.
    for (int round = 0; round < 2; ++round) {
        for (const Step& step : steps) {
            document->m_tools.clear();
            // Raw pointers go straight into m_tools. The Counted vectors above keep every tool
            // alive for the whole test.
            for (const Kernel::Counted<Tool>& tool : *step.tools) document->m_tools.push_back(tool.Get());
            EXPECT_EQ(Choose(step.selector), std::vector<std::string>{ToolSwitchLine(step.expected)}) << step.selector;
            EXPECT_EQ(view->currentTool().Get(), step.expected) << step.selector;
        }
    }
    // Releases the view's reference and empties the list before lensBlur and affine, owned by
    // locals, are released at the end of the body. The document's list then names none of them
    // afterwards.
    view->setCurrentTool(nullptr);
    document->m_tools.clear();
}

}  // namespace
