// The raster menu's actions as its validation groups them, each with the family whose actions describe it, and
// the format rules and filter-group states that disable single items, written out by hand (not derived from the
// controller's action list) so that the list, the nib and the validation are each checked against it. Every
// count of actions the tests need is taken from here.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands/MenuBarRasterController.h"
#include "tests/support/NameSets.h"

// Families by name in test messages.
inline void PrintTo(RasterMenuFamily family, std::ostream* out)
{
    constexpr const char* kNames[] = {"Layers", "Tools", "Edits", "Document"};
    *out << kNames[static_cast<int>(family)];
}

namespace rastermenu {

// How an item is validated.
enum class Rule {
    CanEnqueue,        // the view's canEnqueueCommands
    Refiner,           // canEnqueueCommands and a pixel selection that selects something
    ToolQuery,         // the app framework's query with the view's tool
    DocumentQuery,     // the app framework's query with the view's document
    SampledColour,     // the selection holds a raster layer
    SaveWithHistory,   // enabled with a view, ticked after the document
    FormatLayer,       // off on format 9, else the base's answer
    Filter,            // the filter group
    Fade,
    Repeat,
    Flatten,           // the current spread's layer list is empty
    Liquify,           // shown after the product, then canEnqueueCommands
    Base,              // MenuBarController's answer
};

using F = RasterMenuFamily;

struct Row {
    const char* selector;
    Rule rule;
    const char* query;  // the deciding app-framework query, or null
    F family;
};

inline constexpr const char* kApplyFilter = "RasterBaseTarget::CanApplyFilter";

inline constexpr Row kRows[] = {
    {"addRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addGroupLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"growShrinkSelection:", Rule::Refiner, nullptr, F::Tools},
    {"outlineSelection:", Rule::Refiner, nullptr, F::Tools},
    {"refineSelection:", Rule::Refiner, nullptr, F::Tools},
    {"featherSelection:", Rule::Refiner, nullptr, F::Tools},
    {"smoothSelection:", Rule::Refiner, nullptr, F::Tools},
    {"editLiveProjection:", Rule::ToolQuery, "RasterBaseTarget::CanEditLiveProjection", F::Document},
    {"convertTo360:", Rule::ToolQuery, "RasterBaseTarget::CanAddLiveProjection", F::Document},
    {"convertToPerspective:", Rule::ToolQuery, "RasterBaseTarget::CanAddLiveProjection", F::Document},
    {"convertFrom360:", Rule::ToolQuery, "RasterBaseTarget::CanRemoveLiveProjection", F::Document},
    {"selectSampledColour:", Rule::SampledColour, nullptr, F::Tools},
    {"refineMask:", Rule::ToolQuery, "RasterBaseTarget::CanRefineMask", F::Edits},
    {"maskToBelow:", Rule::DocumentQuery, "CommonBaseTarget::CanMaskToBelow", F::Edits},
    {"reselect:", Rule::ToolQuery, "RasterBaseTarget::CanReselect", F::Edits},
    {"saveWithHistory:", Rule::SaveWithHistory, nullptr, F::Document},
    {"addMedianBlurFilterRasterLayer:", Rule::FormatLayer, nullptr, F::Layers},
    {"addBilateralBlurFilterRasterLayer:", Rule::FormatLayer, nullptr, F::Layers},
    {"addDustAndScratchesFilterRasterLayer:", Rule::FormatLayer, nullptr, F::Layers},
    {"gaussianBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"lensBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"cameraShakeBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"vignette:", Rule::Filter, kApplyFilter, F::Tools},
    {"halftone:", Rule::Filter, kApplyFilter, F::Tools},
    {"voronoi:", Rule::Filter, kApplyFilter, F::Tools},
    {"removeVignette:", Rule::Filter, kApplyFilter, F::Tools},
    {"diffuseGlow:", Rule::Filter, kApplyFilter, F::Tools},
    {"highPass:", Rule::Filter, kApplyFilter, F::Tools},
    {"frequencySeparation:", Rule::Filter, kApplyFilter, F::Tools},
    {"motionBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"emboss:", Rule::Filter, kApplyFilter, F::Tools},
    {"radialBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"zoomBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"medianBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"dustAndScratch:", Rule::Filter, kApplyFilter, F::Tools},
    {"bilateralBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"twirl:", Rule::Filter, kApplyFilter, F::Tools},
    {"perlianNoise:", Rule::Filter, kApplyFilter, F::Tools},
    {"perspective:", Rule::Filter, kApplyFilter, F::Tools},
    {"deform:", Rule::Filter, kApplyFilter, F::Tools},
    {"pinchPunch:", Rule::Filter, kApplyFilter, F::Tools},
    {"sphere:", Rule::Filter, kApplyFilter, F::Tools},
    {"ripple:", Rule::Filter, kApplyFilter, F::Tools},
    {"lensDistortion:", Rule::Filter, kApplyFilter, F::Tools},
    {"lensCorrection:", Rule::Filter, kApplyFilter, F::Tools},
    {"equations:", Rule::Filter, kApplyFilter, F::Tools},
    {"proceduralTexture:", Rule::Filter, kApplyFilter, F::Tools},
    {"box:", Rule::Filter, kApplyFilter, F::Tools},
    {"maximum:", Rule::Filter, kApplyFilter, F::Tools},
    {"minimum:", Rule::Filter, kApplyFilter, F::Tools},
    {"edgeDetect:", Rule::Filter, kApplyFilter, F::Edits},
    {"deinterlaceEven:", Rule::Filter, kApplyFilter, F::Edits},
    {"deinterlaceOdd:", Rule::Filter, kApplyFilter, F::Edits},
    {"autoLevels:", Rule::Filter, kApplyFilter, F::Edits},
    {"autoContrast:", Rule::Filter, kApplyFilter, F::Edits},
    {"autoColours:", Rule::Filter, kApplyFilter, F::Edits},
    {"autoWhiteBalance:", Rule::Filter, kApplyFilter, F::Edits},
    {"shear:", Rule::Filter, kApplyFilter, F::Tools},
    {"paperErase:", Rule::Filter, kApplyFilter, F::Edits},
    {"removeWhiteMatte:", Rule::Filter, kApplyFilter, F::Edits},
    {"removeBlackMatte:", Rule::Filter, kApplyFilter, F::Edits},
    {"horizontalEdgeDetect:", Rule::Filter, kApplyFilter, F::Edits},
    {"verticalEdgeDetect:", Rule::Filter, kApplyFilter, F::Edits},
    {"denoise:", Rule::Filter, kApplyFilter, F::Tools},
    {"fftDenoise:", Rule::Filter, kApplyFilter, F::Tools},
    {"addNoise:", Rule::Filter, kApplyFilter, F::Tools},
    {"diffuse:", Rule::Filter, kApplyFilter, F::Tools},
    {"rectangularToPolar:", Rule::Filter, kApplyFilter, F::Edits},
    {"polarToRectangular:", Rule::Filter, kApplyFilter, F::Edits},
    {"pixelate:", Rule::Filter, kApplyFilter, F::Tools},
    {"unsharpMask:", Rule::Filter, kApplyFilter, F::Tools},
    {"clarity:", Rule::Filter, kApplyFilter, F::Tools},
    {"depthOfField:", Rule::Filter, kApplyFilter, F::Tools},
    {"fieldBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"zMapBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"chromaticAberration:", Rule::Filter, "RasterBaseTarget::CanChromaticAberration", F::Edits},
    {"defringe:", Rule::Filter, kApplyFilter, F::Tools},
    {"displacementMap:", Rule::Filter, kApplyFilter, F::Tools},
    {"average:", Rule::Filter, kApplyFilter, F::Edits},
    {"matte:", Rule::Filter, kApplyFilter, F::Tools},
    {"fill:", Rule::Filter, kApplyFilter, F::Tools},
    {"fillPrimary:", Rule::Filter, kApplyFilter, F::Document},
    {"fillSecondary:", Rule::Filter, kApplyFilter, F::Document},
    {"monoDither:", Rule::Filter, kApplyFilter, F::Edits},
    {"websafeDither:", Rule::Filter, kApplyFilter, F::Edits},
    {"customBlur:", Rule::Filter, kApplyFilter, F::Tools},
    {"solarise:", Rule::Filter, kApplyFilter, F::Edits},
    {"mirror:", Rule::Filter, kApplyFilter, F::Tools},
    {"applyImage:", Rule::Filter, kApplyFilter, F::Tools},
    {"lighting:", Rule::Filter, kApplyFilter, F::Tools},
    {"affine:", Rule::Filter, kApplyFilter, F::Tools},
    {"invert:", Rule::Filter, "RasterBaseTarget::CanInvert", F::Edits},
    {"shadowsHighlights:", Rule::Filter, kApplyFilter, F::Tools},
    {"removeAstroBackground:", Rule::Filter, kApplyFilter, F::Tools},
    {"linearFit:", Rule::Filter, kApplyFilter, F::Edits},
    {"meshWarp:", Rule::Filter, kApplyFilter, F::Tools},
    {"hazeRemoval:", Rule::Filter, kApplyFilter, F::Tools},
    {"fade:", Rule::Fade, nullptr, F::Tools},
    {"repeat:", Rule::Repeat, nullptr, F::Document},
    {"mergeDown:", Rule::ToolQuery, "RasterBaseTarget::CanMergeDown", F::Edits},
    {"mergeSelected:", Rule::ToolQuery, "RasterBaseTarget::CanMergeSelected", F::Edits},
    {"flatten:", Rule::Flatten, nullptr, F::Document},
    {"addExposureAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addInvertAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addPosteriseAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addThresholdAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addLevelsAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addCurvesAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addBrightnessContrastAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addHSLShiftAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addRecolourAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addVibranceAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addWhiteBalanceAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addColourBalanceAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addChannelMixerAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addBlackAndWhiteAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addSoftProofAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addGradientMapAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addSelectiveColourAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addShadowsHighlightsAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addPhotoFilterAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addLUT3DAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addOCIOAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addSplitToningAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers},
    {"addLiquifyFilterRasterLayer:", Rule::Liquify, nullptr, F::Layers},
    {"addPatternRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addPatternRasterLayerFromSelection:", Rule::Base, nullptr, F::Layers},
    {"addFillRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addNormalsAdjustmentRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addMotionBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addGaussianBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addMeshWarpFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addMaximumBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addMinimumBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addBoxBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addNoiseFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addLightingFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addRippleFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addDepthOfFieldFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addClarityFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addUnsharpMaskFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addDiffuseGlowFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addDisplacementMapFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addSphericalFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addVignetteFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addLensBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addRadialBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addTwirlFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addHighPassFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addDiffuseFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addPinchPunchFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addLensDistortionFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addDenoiseFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addDefringeFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addProceduralTextureFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addShadowsHighlightsFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addFieldBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addPerspectiveFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addHalftoneFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"addVoronoiFilterRasterLayer:", Rule::Base, nullptr, F::Layers},
    {"mergeVisible:", Rule::Base, nullptr, F::Edits},
    {"rasterSelectionFromObject:", Rule::Base, nullptr, F::Edits},
    {"rasterSelectionFromObjectIntensity:", Rule::Base, nullptr, F::Edits},
    {"rasterSelectionFromObjectAndDelete:", Rule::Base, nullptr, F::Edits},
    {"addScope:", Rule::Base, nullptr, F::Edits},
    {"addMaskRasterLayer:", Rule::Base, nullptr, F::Edits},
    {"addCompoundMaskRasterLayer:", Rule::Base, nullptr, F::Edits},
    {"addHueRangeMaskRasterLayer:", Rule::Base, nullptr, F::Edits},
    {"addIntensityRangeMaskRasterLayer:", Rule::Base, nullptr, F::Edits},
    {"addBandpassMaskRasterLayer:", Rule::Base, nullptr, F::Edits},
    {"addEmptyMaskRasterLayer:", Rule::Base, nullptr, F::Edits},
    {"setTransformFocalPoint:", Rule::Base, nullptr, F::Document},
    {"exportCube:", Rule::Base, nullptr, F::Document},
    {"addDocumentSnapshot:", Rule::Base, nullptr, F::Document},
    {"showAllText:", Rule::Base, nullptr, F::Document},
    {"hideAllText:", Rule::Base, nullptr, F::Document},
    {"saveSelectionAsSpare:", Rule::Base, nullptr, F::Edits},
    {"saveSelection:", Rule::Base, nullptr, F::Document},
    {"loadSelection:", Rule::Base, nullptr, F::Document},
    {"premultiply:", Rule::Base, nullptr, F::Edits},
    {"postdivide:", Rule::Base, nullptr, F::Edits},
};

// A set of pixel-format codes, one bit each.
constexpr std::uint32_t Formats(std::initializer_list<std::uint32_t> codes)
{
    std::uint32_t set = 0;
    for (std::uint32_t code : codes) set |= 1u << code;
    return set;
}

// The formats on which an item is disabled, whatever else would enable it.
struct FormatRule {
    const char* selector;
    std::uint32_t off;
};

inline constexpr FormatRule kFormatRules[] = {
    {"addMedianBlurFilterRasterLayer:", Formats({9})},
    {"addBilateralBlurFilterRasterLayer:", Formats({9})},
    {"addDustAndScratchesFilterRasterLayer:", Formats({9})},
    {"medianBlur:", Formats({9})},
    {"dustAndScratch:", Formats({9})},
    {"bilateralBlur:", Formats({9})},
    {"defringe:", Formats({2, 3, 4})},
    {"removeVignette:", Formats({4})},
    {"removeAstroBackground:", ~Formats({0, 1, 9})},
    {"linearFit:", ~Formats({0, 1, 9})},
};

// Members of the filter group that a state of their own disables.
inline constexpr const char* kOffWithOrphansSelected[] = {"frequencySeparation:"};
inline constexpr const char* kOffWhileRecordingAMacro[] = {"fftDenoise:"};

template <class Selectors>
bool Names(const Selectors& selectors, std::string_view selector)
{
    for (const char* listed : selectors)
        if (listed == selector) return true;
    return false;
}

// The formats on which `selector` is disabled by a format rule; none for an item without one.
inline std::uint32_t OffFormats(std::string_view selector)
{
    for (const FormatRule& rule : kFormatRules)
        if (rule.selector == selector) return rule.off;
    return 0;
}

// Passes when the rows of a family's behaviour table, by the selector each names, hold every action of that
// family once and nothing else; otherwise names the actions missing and those beyond.
template <class Table, class Selector>
::testing::AssertionResult NamesEachActionOnce(const Table& table, Selector selectorOf, RasterMenuFamily family)
{
    std::vector<std::string> named, transcribed;
    for (const auto& row : table) named.emplace_back(std::invoke(selectorOf, row));
    for (const Row& row : kRows)
        if (row.family == family) transcribed.emplace_back(row.selector);
    return TestSupport::SameNames(named, transcribed);
}

}  // namespace rastermenu
