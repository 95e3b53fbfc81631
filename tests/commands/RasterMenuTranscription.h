// The raster menu's actions as its validation groups them, each with the family whose actions describe it and
// the title and place of its item in the nib, the nib's other items, and the format rules and filter-group states
// that disable single items, written out by hand (not derived from the controller's action list or the nib) so
// that the list, the nib and the validation are each checked against it. Every count of actions the tests need is
// taken from here.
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
    // Indexed by the family's underlying value, so the names must stay in the order of
    // RasterMenuFamily's values for each value to print its own name.
    constexpr const char* kNames[] = {"Layers", "Tools", "Edits", "Document"};
    *out << kNames[static_cast<int>(family)];
}

namespace rastermenu {

// How an item is validated.
enum class Rule {
    // Used by Add Pixel Layer, Add Group and every New Adjustment item except Normals, which is
    // Base.
    CanEnqueue,        // the view's canEnqueueCommands
    // Used only by the five selection actions of the Tools family: grow/shrink, outline, refine,
    // feather and smooth.
    Refiner,           // canEnqueueCommands and a pixel selection that selects something
    // Each ToolQuery row names the query it depends on in Row::query, for example the three
    // projection items that share CanAddLiveProjection and CanRemoveLiveProjection.
    ToolQuery,         // the app framework's query with the view's tool
    // Used only by maskToBelow:.
    DocumentQuery,     // the app framework's query with the view's document
    // Used only by selectSampledColour:.
    SampledColour,     // the selection holds a raster layer
    SaveWithHistory,   // enabled with a view, ticked after the document
    // Its rows are the three live-filter items that kFormatRules also lists with Formats({9}).
    FormatLayer,       // off on format 9, else the base's answer
    // Filter rows span the Tools, Edits and Document families, so the rule does not follow the
    // family.
    Filter,            // the filter group
    Fade,
    Repeat,
    // Used only by flatten:.
    Flatten,           // the current spread's layer list is empty
    // Used only by addLiquifyFilterRasterLayer:.
    Liquify,           // shown after the product, then canEnqueueCommands
    // The largest group: live filters, masks, selection files, text visibility and other items
    // left to the base controller.
    Base,              // MenuBarController's answer
};

using F = RasterMenuFamily;

// Menus by their path of titles from the menu bar.
inline constexpr const char* kMenuBar = "";
// The application's own menu, listed in kOtherItems at menu-bar position 1, which holds only the
// quit item.
inline constexpr const char* kApplicationMenu = "Velmira";
inline constexpr const char* kEdit = "Edit";
inline constexpr const char* kLayer = "Layer";
// A submenu's path is its parent's path, then " > ", then its own title, which matches the submenu
// titles given in kOtherItems.
inline constexpr const char* kLayerAdjustment = "Layer > New Adjustment";
inline constexpr const char* kLayerLiveFilter = "Layer > New Live Filter";
inline constexpr const char* kSelect = "Select";
// Filters itself holds only the seven submenus, at positions 1 to 7 in kOtherItems. Every filter
// item sits in one of them.
inline constexpr const char* kFilters = "Filters";
inline constexpr const char* kFiltersBlur = "Filters > Blur";
inline constexpr const char* kFiltersSharpen = "Filters > Sharpen";
inline constexpr const char* kFiltersDistort = "Filters > Distort";
inline constexpr const char* kFiltersNoise = "Filters > Noise";
inline constexpr const char* kFiltersDetect = "Filters > Detect";
inline constexpr const char* kFiltersColours = "Filters > Colours";
inline constexpr const char* kFiltersOther = "Filters > Other";
// Holds only the persona switch items of kOtherItems, none of them a row.
inline constexpr const char* kPersona = "Persona";

// Where an item stands: its menu, and its position there counted from 1, separators and submenus included.
struct Place {
    // One of the menu path constants above.
    const char* menu;
    int position;
};

// One raster-menu action: how it is validated, which family's behaviour table must describe it,
// and where its item stands in the nib.
struct Row {
    // The action's selector with its trailing colon, matched by text against behaviour tables,
    // format rules and nib actions.
    const char* selector;
    Rule rule;
    // Null for every rule whose deciding state is not an app-framework query.
    const char* query;  // the deciding app-framework query, or null
    // Chosen independently of the rule. For example, fillPrimary: is validated as a Filter but
    // belongs to the Document family.
    F family;
    const char* title;
    // Place of the item; rows and kOtherItems together are meant to cover each menu's positions
    // once.
    Place place;
};

// Shared by almost every Filter row. chromaticAberration: and invert: name their own query
// instead.
inline constexpr const char* kApplyFilter = "RasterBaseTarget::CanApplyFilter";

// Rows are grouped as the validation groups them, not by menu order. Positions from here and from
// kOtherItems interleave: in Select, rows take 1 to 7 (selectSampledColour: 1, reselect: 2 through
// refineSelection: 7) and 9 to 11, and the separator in kOtherItems takes 8. In Layer, 6, 9, 18,
// 23 and 30 are separators, and 7 and 8 open the New Adjustment and New Live Filter submenus.
inline constexpr Row kRows[] = {
    {"addRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Add Pixel Layer", {kLayer, 1}},
    {"addGroupLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Add Group", {kLayer, 2}},
    {"growShrinkSelection:", Rule::Refiner, nullptr, F::Tools, "Grow Shrink Selection", {kSelect, 3}},
    {"outlineSelection:", Rule::Refiner, nullptr, F::Tools, "Outline Selection", {kSelect, 4}},
    {"refineSelection:", Rule::Refiner, nullptr, F::Tools, "Refine Selection", {kSelect, 7}},
    {"featherSelection:", Rule::Refiner, nullptr, F::Tools, "Feather Selection", {kSelect, 5}},
    {"smoothSelection:", Rule::Refiner, nullptr, F::Tools, "Smooth Selection", {kSelect, 6}},
    {"editLiveProjection:", Rule::ToolQuery, "RasterBaseTarget::CanEditLiveProjection", F::Document, "Edit Live Projection", {kLayer, 34}},
    {"convertTo360:", Rule::ToolQuery, "RasterBaseTarget::CanAddLiveProjection", F::Document, "Convert to 360° Projection", {kLayer, 31}},
    {"convertToPerspective:", Rule::ToolQuery, "RasterBaseTarget::CanAddLiveProjection", F::Document, "Convert to Perspective Projection", {kLayer, 32}},
    {"convertFrom360:", Rule::ToolQuery, "RasterBaseTarget::CanRemoveLiveProjection", F::Document, "Remove Projection", {kLayer, 33}},
    {"selectSampledColour:", Rule::SampledColour, nullptr, F::Tools, "Select Sampled Colour", {kSelect, 1}},
    {"refineMask:", Rule::ToolQuery, "RasterBaseTarget::CanRefineMask", F::Edits, "Refine Mask", {kLayer, 17}},
    {"maskToBelow:", Rule::DocumentQuery, "CommonBaseTarget::CanMaskToBelow", F::Edits, "Mask to Below", {kLayer, 16}},
    {"reselect:", Rule::ToolQuery, "RasterBaseTarget::CanReselect", F::Edits, "Reselect", {kSelect, 2}},
    {"saveWithHistory:", Rule::SaveWithHistory, nullptr, F::Document, "Save with History", {kEdit, 9}},
    {"addMedianBlurFilterRasterLayer:", Rule::FormatLayer, nullptr, F::Layers, "Median Blur", {kLayerLiveFilter, 14}},
    {"addBilateralBlurFilterRasterLayer:", Rule::FormatLayer, nullptr, F::Layers, "Bilateral Blur", {kLayerLiveFilter, 12}},
    {"addDustAndScratchesFilterRasterLayer:", Rule::FormatLayer, nullptr, F::Layers, "Dust and Scratches", {kLayerLiveFilter, 15}},
    {"gaussianBlur:", Rule::Filter, kApplyFilter, F::Tools, "Gaussian Blur", {kFiltersBlur, 1}},
    {"lensBlur:", Rule::Filter, kApplyFilter, F::Tools, "Lens Blur", {kFiltersBlur, 2}},
    {"cameraShakeBlur:", Rule::Filter, kApplyFilter, F::Tools, "Camera Shake Blur", {kFiltersBlur, 3}},
    {"vignette:", Rule::Filter, kApplyFilter, F::Tools, "Vignette", {kFiltersColours, 17}},
    {"halftone:", Rule::Filter, kApplyFilter, F::Tools, "Halftone", {kFiltersOther, 3}},
    {"voronoi:", Rule::Filter, kApplyFilter, F::Tools, "Voronoi", {kFiltersOther, 4}},
    {"removeVignette:", Rule::Filter, kApplyFilter, F::Tools, "Remove Vignette", {kFiltersColours, 18}},
    {"diffuseGlow:", Rule::Filter, kApplyFilter, F::Tools, "Diffuse Glow", {kFiltersBlur, 17}},
    {"highPass:", Rule::Filter, kApplyFilter, F::Tools, "High Pass", {kFiltersSharpen, 3}},
    {"frequencySeparation:", Rule::Filter, kApplyFilter, F::Tools, "Frequency Separation", {kFiltersOther, 1}},
    {"motionBlur:", Rule::Filter, kApplyFilter, F::Tools, "Motion Blur", {kFiltersBlur, 4}},
    {"emboss:", Rule::Filter, kApplyFilter, F::Tools, "Emboss", {kFiltersDetect, 4}},
    {"radialBlur:", Rule::Filter, kApplyFilter, F::Tools, "Radial Blur", {kFiltersBlur, 5}},
    {"zoomBlur:", Rule::Filter, kApplyFilter, F::Tools, "Zoom Blur", {kFiltersBlur, 6}},
    {"medianBlur:", Rule::Filter, kApplyFilter, F::Tools, "Median Blur", {kFiltersBlur, 7}},
    {"dustAndScratch:", Rule::Filter, kApplyFilter, F::Tools, "Dust & Scratch Remover", {kFiltersNoise, 4}},
    {"bilateralBlur:", Rule::Filter, kApplyFilter, F::Tools, "Bilateral Blur", {kFiltersBlur, 8}},
    {"twirl:", Rule::Filter, kApplyFilter, F::Tools, "Twirl", {kFiltersDistort, 1}},
    {"perlianNoise:", Rule::Filter, kApplyFilter, F::Tools, "Perlin Noise", {kFiltersNoise, 6}},
    {"perspective:", Rule::Filter, kApplyFilter, F::Tools, "Perspective", {kFiltersDistort, 6}},
    {"deform:", Rule::Filter, kApplyFilter, F::Tools, "Deform", {kFiltersDistort, 2}},
    {"pinchPunch:", Rule::Filter, kApplyFilter, F::Tools, "Pinch Punch", {kFiltersDistort, 3}},
    {"sphere:", Rule::Filter, kApplyFilter, F::Tools, "Sphere", {kFiltersDistort, 4}},
    {"ripple:", Rule::Filter, kApplyFilter, F::Tools, "Ripple", {kFiltersDistort, 5}},
    {"lensDistortion:", Rule::Filter, kApplyFilter, F::Tools, "Lens Distortion", {kFiltersDistort, 10}},
    {"lensCorrection:", Rule::Filter, kApplyFilter, F::Tools, "Lens Correction", {kFiltersDistort, 11}},
    {"equations:", Rule::Filter, kApplyFilter, F::Tools, "Equations", {kFiltersDistort, 9}},
    {"proceduralTexture:", Rule::Filter, kApplyFilter, F::Tools, "Procedural Texture", {kFiltersOther, 5}},
    {"box:", Rule::Filter, kApplyFilter, F::Tools, "Box Blur", {kFiltersBlur, 9}},
    {"maximum:", Rule::Filter, kApplyFilter, F::Tools, "Maximum Blur", {kFiltersBlur, 10}},
    {"minimum:", Rule::Filter, kApplyFilter, F::Tools, "Minimum Blur", {kFiltersBlur, 11}},
    {"edgeDetect:", Rule::Filter, kApplyFilter, F::Edits, "Edge Detect", {kFiltersDetect, 1}},
    {"deinterlaceEven:", Rule::Filter, kApplyFilter, F::Edits, "Deinterlace Even", {kFiltersOther, 9}},
    {"deinterlaceOdd:", Rule::Filter, kApplyFilter, F::Edits, "Deinterlace Odd", {kFiltersOther, 10}},
    {"autoLevels:", Rule::Filter, kApplyFilter, F::Edits, "Auto Levels", {kFiltersColours, 1}},
    {"autoContrast:", Rule::Filter, kApplyFilter, F::Edits, "Auto Contrast", {kFiltersColours, 2}},
    {"autoColours:", Rule::Filter, kApplyFilter, F::Edits, "Auto Colours", {kFiltersColours, 3}},
    {"autoWhiteBalance:", Rule::Filter, kApplyFilter, F::Edits, "Auto White Balance", {kFiltersColours, 4}},
    {"shear:", Rule::Filter, kApplyFilter, F::Tools, "Shear", {kFiltersDistort, 7}},
    {"paperErase:", Rule::Filter, kApplyFilter, F::Edits, "Paper Erase", {kFiltersColours, 9}},
    {"removeWhiteMatte:", Rule::Filter, kApplyFilter, F::Edits, "Remove White Matte", {kFiltersColours, 10}},
    {"removeBlackMatte:", Rule::Filter, kApplyFilter, F::Edits, "Remove Black Matte", {kFiltersColours, 11}},
    {"horizontalEdgeDetect:", Rule::Filter, kApplyFilter, F::Edits, "Horizontal Edge Detect", {kFiltersDetect, 2}},
    {"verticalEdgeDetect:", Rule::Filter, kApplyFilter, F::Edits, "Vertical Edge Detect", {kFiltersDetect, 3}},
    {"denoise:", Rule::Filter, kApplyFilter, F::Tools, "Denoise", {kFiltersNoise, 1}},
    {"fftDenoise:", Rule::Filter, kApplyFilter, F::Tools, "FFT Denoise", {kFiltersNoise, 2}},
    {"addNoise:", Rule::Filter, kApplyFilter, F::Tools, "Add Noise", {kFiltersNoise, 3}},
    {"diffuse:", Rule::Filter, kApplyFilter, F::Tools, "Diffuse", {kFiltersNoise, 5}},
    {"rectangularToPolar:", Rule::Filter, kApplyFilter, F::Edits, "Rectangular to Polar", {kFiltersDistort, 12}},
    {"polarToRectangular:", Rule::Filter, kApplyFilter, F::Edits, "Polar to Rectangular", {kFiltersDistort, 13}},
    {"pixelate:", Rule::Filter, kApplyFilter, F::Tools, "Pixelate", {kFiltersOther, 2}},
    {"unsharpMask:", Rule::Filter, kApplyFilter, F::Tools, "Unsharp Mask", {kFiltersSharpen, 1}},
    {"clarity:", Rule::Filter, kApplyFilter, F::Tools, "Clarity", {kFiltersSharpen, 2}},
    {"depthOfField:", Rule::Filter, kApplyFilter, F::Tools, "Depth Of Field", {kFiltersBlur, 14}},
    {"fieldBlur:", Rule::Filter, kApplyFilter, F::Tools, "Field Blur", {kFiltersBlur, 15}},
    {"zMapBlur:", Rule::Filter, kApplyFilter, F::Tools, "Z-Map Blur", {kFiltersBlur, 16}},
    {"chromaticAberration:", Rule::Filter, "RasterBaseTarget::CanChromaticAberration", F::Edits, "Chromatic Aberration", {kFiltersColours, 15}},
    {"defringe:", Rule::Filter, kApplyFilter, F::Tools, "Defringe", {kFiltersColours, 14}},
    {"displacementMap:", Rule::Filter, kApplyFilter, F::Tools, "Displacement Map", {kFiltersDistort, 14}},
    {"average:", Rule::Filter, kApplyFilter, F::Edits, "Average Blur", {kFiltersBlur, 12}},
    {"matte:", Rule::Filter, kApplyFilter, F::Tools, "Matte", {kFiltersColours, 16}},
    {"fill:", Rule::Filter, kApplyFilter, F::Tools, "Fill", {kFiltersOther, 11}},
    {"fillPrimary:", Rule::Filter, kApplyFilter, F::Document, "Fill with Primary Colour", {kEdit, 5}},
    {"fillSecondary:", Rule::Filter, kApplyFilter, F::Document, "Fill with Secondary Colour", {kEdit, 6}},
    {"monoDither:", Rule::Filter, kApplyFilter, F::Edits, "Monochrome Dither", {kFiltersColours, 7}},
    {"websafeDither:", Rule::Filter, kApplyFilter, F::Edits, "Web-safe Dither", {kFiltersColours, 8}},
    {"customBlur:", Rule::Filter, kApplyFilter, F::Tools, "Custom Blur", {kFiltersBlur, 13}},
    {"solarise:", Rule::Filter, kApplyFilter, F::Edits, "Solarise", {kFiltersColours, 6}},
    {"mirror:", Rule::Filter, kApplyFilter, F::Tools, "Mirror", {kFiltersDistort, 15}},
    {"applyImage:", Rule::Filter, kApplyFilter, F::Tools, "Apply Image", {kFiltersOther, 7}},
    {"lighting:", Rule::Filter, kApplyFilter, F::Tools, "Lighting", {kFiltersOther, 6}},
    {"affine:", Rule::Filter, kApplyFilter, F::Tools, "Affine", {kFiltersDistort, 8}},
    {"invert:", Rule::Filter, "RasterBaseTarget::CanInvert", F::Edits, "Invert", {kFiltersColours, 5}},
    {"shadowsHighlights:", Rule::Filter, kApplyFilter, F::Tools, "Shadows Highlights", {kFiltersOther, 8}},
    {"removeAstroBackground:", Rule::Filter, kApplyFilter, F::Tools, "Remove Background (Astronomy)", {kFiltersOther, 12}},
    {"linearFit:", Rule::Filter, kApplyFilter, F::Edits, "Linear Fit (Astronomy)", {kFiltersOther, 13}},
    {"meshWarp:", Rule::Filter, kApplyFilter, F::Tools, "Mesh Warp", {kFiltersDistort, 16}},
    {"hazeRemoval:", Rule::Filter, kApplyFilter, F::Tools, "Haze Removal", {kFiltersNoise, 7}},
    {"fade:", Rule::Fade, nullptr, F::Tools, "Fade…", {kEdit, 1}},
    {"repeat:", Rule::Repeat, nullptr, F::Document, "Repeat", {kEdit, 3}},
    {"mergeDown:", Rule::ToolQuery, "RasterBaseTarget::CanMergeDown", F::Edits, "Merge Down", {kLayer, 19}},
    {"mergeSelected:", Rule::ToolQuery, "RasterBaseTarget::CanMergeSelected", F::Edits, "Merge Selected", {kLayer, 20}},
    {"flatten:", Rule::Flatten, nullptr, F::Document, "Flatten", {kLayer, 22}},
    {"addExposureAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Exposure", {kLayerAdjustment, 1}},
    {"addInvertAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Invert", {kLayerAdjustment, 6}},
    {"addPosteriseAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Posterise", {kLayerAdjustment, 4}},
    {"addThresholdAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Threshold", {kLayerAdjustment, 5}},
    {"addLevelsAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Levels", {kLayerAdjustment, 7}},
    {"addCurvesAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Curves", {kLayerAdjustment, 8}},
    {"addBrightnessContrastAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Brightness Contrast", {kLayerAdjustment, 9}},
    {"addHSLShiftAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "HSL", {kLayerAdjustment, 10}},
    {"addRecolourAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Recolour", {kLayerAdjustment, 11}},
    {"addVibranceAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Vibrance", {kLayerAdjustment, 12}},
    {"addWhiteBalanceAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "White Balance", {kLayerAdjustment, 13}},
    {"addColourBalanceAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Colour Balance", {kLayerAdjustment, 14}},
    {"addChannelMixerAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Channel Mixer", {kLayerAdjustment, 15}},
    {"addBlackAndWhiteAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Black and White", {kLayerAdjustment, 16}},
    {"addSoftProofAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Soft Proof", {kLayerAdjustment, 17}},
    {"addGradientMapAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Gradient Map", {kLayerAdjustment, 18}},
    {"addSelectiveColourAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Selective Colour", {kLayerAdjustment, 19}},
    {"addShadowsHighlightsAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Shadows Highlights", {kLayerAdjustment, 20}},
    {"addPhotoFilterAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Photo Filter", {kLayerAdjustment, 21}},
    {"addLUT3DAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "LUT", {kLayerAdjustment, 2}},
    {"addOCIOAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "OCIO", {kLayerAdjustment, 3}},
    {"addSplitToningAdjustmentRasterLayer:", Rule::CanEnqueue, nullptr, F::Layers, "Split Toning", {kLayerAdjustment, 22}},
    {"addLiquifyFilterRasterLayer:", Rule::Liquify, nullptr, F::Layers, "Liquify", {kLayerLiveFilter, 35}},
    {"addPatternRasterLayer:", Rule::Base, nullptr, F::Layers, "New Pattern Layer…", {kLayer, 4}},
    {"addPatternRasterLayerFromSelection:", Rule::Base, nullptr, F::Layers, "New Pattern Layer from Selection", {kLayer, 5}},
    {"addFillRasterLayer:", Rule::Base, nullptr, F::Layers, "Add Fill Layer", {kLayer, 3}},
    {"addNormalsAdjustmentRasterLayer:", Rule::Base, nullptr, F::Layers, "Normals", {kLayerAdjustment, 23}},
    {"addMotionBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Motion Blur", {kLayerLiveFilter, 1}},
    {"addGaussianBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Gaussian Blur", {kLayerLiveFilter, 2}},
    {"addMeshWarpFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Mesh Warp", {kLayerLiveFilter, 3}},
    {"addMaximumBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Maximum Blur", {kLayerLiveFilter, 4}},
    {"addMinimumBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Minimum Blur", {kLayerLiveFilter, 5}},
    {"addBoxBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Box Blur", {kLayerLiveFilter, 6}},
    {"addNoiseFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Noise", {kLayerLiveFilter, 7}},
    {"addLightingFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Lighting", {kLayerLiveFilter, 8}},
    {"addRippleFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Ripple", {kLayerLiveFilter, 9}},
    {"addDepthOfFieldFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Depth Of Field", {kLayerLiveFilter, 10}},
    {"addClarityFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Clarity", {kLayerLiveFilter, 11}},
    {"addUnsharpMaskFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Unsharp Mask", {kLayerLiveFilter, 13}},
    {"addDiffuseGlowFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Diffuse Glow", {kLayerLiveFilter, 16}},
    {"addDisplacementMapFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Displacement Map", {kLayerLiveFilter, 17}},
    {"addSphericalFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Spherical", {kLayerLiveFilter, 18}},
    {"addVignetteFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Vignette", {kLayerLiveFilter, 19}},
    {"addLensBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Lens Blur", {kLayerLiveFilter, 20}},
    {"addRadialBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Radial Blur", {kLayerLiveFilter, 21}},
    {"addTwirlFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Twirl", {kLayerLiveFilter, 22}},
    {"addHighPassFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "High Pass", {kLayerLiveFilter, 23}},
    {"addDiffuseFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Diffuse", {kLayerLiveFilter, 24}},
    {"addPinchPunchFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Pinch Punch", {kLayerLiveFilter, 25}},
    {"addLensDistortionFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Lens Distortion", {kLayerLiveFilter, 26}},
    {"addDenoiseFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Denoise", {kLayerLiveFilter, 27}},
    {"addDefringeFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Defringe", {kLayerLiveFilter, 28}},
    {"addProceduralTextureFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Procedural Texture", {kLayerLiveFilter, 29}},
    {"addShadowsHighlightsFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Shadows Highlights", {kLayerLiveFilter, 30}},
    {"addFieldBlurFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Field Blur", {kLayerLiveFilter, 31}},
    {"addPerspectiveFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Perspective", {kLayerLiveFilter, 32}},
    {"addHalftoneFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Halftone", {kLayerLiveFilter, 33}},
    {"addVoronoiFilterRasterLayer:", Rule::Base, nullptr, F::Layers, "Voronoi", {kLayerLiveFilter, 34}},
    {"mergeVisible:", Rule::Base, nullptr, F::Edits, "Merge Visible", {kLayer, 21}},
    {"rasterSelectionFromObject:", Rule::Base, nullptr, F::Edits, "Selection from Layer", {kLayer, 24}},
    {"rasterSelectionFromObjectIntensity:", Rule::Base, nullptr, F::Edits, "Selection from Layer Intensity", {kLayer, 25}},
    {"rasterSelectionFromObjectAndDelete:", Rule::Base, nullptr, F::Edits, "Selection from Layer and Delete", {kLayer, 26}},
    {"addScope:", Rule::Base, nullptr, F::Edits, "Add Scope", {kLayer, 27}},
    {"addMaskRasterLayer:", Rule::Base, nullptr, F::Edits, "New Mask Layer", {kLayer, 10}},
    {"addCompoundMaskRasterLayer:", Rule::Base, nullptr, F::Edits, "New Compound Mask", {kLayer, 12}},
    {"addHueRangeMaskRasterLayer:", Rule::Base, nullptr, F::Edits, "New Hue Range Mask", {kLayer, 13}},
    {"addIntensityRangeMaskRasterLayer:", Rule::Base, nullptr, F::Edits, "New Luminosity Range Mask", {kLayer, 14}},
    {"addBandpassMaskRasterLayer:", Rule::Base, nullptr, F::Edits, "New Band Pass Mask", {kLayer, 15}},
    {"addEmptyMaskRasterLayer:", Rule::Base, nullptr, F::Edits, "New Empty Mask Layer", {kLayer, 11}},
    {"setTransformFocalPoint:", Rule::Base, nullptr, F::Document, "Set Transform Focal Point", {kLayer, 35}},
    {"exportCube:", Rule::Base, nullptr, F::Document, "Export LUT…", {kLayer, 36}},
    {"addDocumentSnapshot:", Rule::Base, nullptr, F::Document, "Add Snapshot…", {kEdit, 8}},
    {"showAllText:", Rule::Base, nullptr, F::Document, "Show All Text", {kLayer, 28}},
    {"hideAllText:", Rule::Base, nullptr, F::Document, "Hide All Text", {kLayer, 29}},
    {"saveSelectionAsSpare:", Rule::Base, nullptr, F::Edits, "Save Selection as Spare Channel", {kSelect, 9}},
    {"saveSelection:", Rule::Base, nullptr, F::Document, "Save Selection to File…", {kSelect, 10}},
    {"loadSelection:", Rule::Base, nullptr, F::Document, "Load Selection from File…", {kSelect, 11}},
    {"premultiply:", Rule::Base, nullptr, F::Edits, "Premultiply", {kFiltersColours, 12}},
    {"postdivide:", Rule::Base, nullptr, F::Edits, "Post-divide", {kFiltersColours, 13}},
};

// The nib's items that are no action of the raster menu: those that open a submenu, the separators, and the
// items of the application and of the persona switch.
struct Item {
    // Counted in the same way as Row::place, so the two tables share each menu's positions.
    Place place;
    const char* title;             // null for a separator
    const char* action = nullptr;  // null for an item that opens a submenu
};

// A null title marks an Item as a separator, so this name lets those entries read as such.
inline constexpr const char* kSeparator = nullptr;

// Menu-bar positions 1 to 6 are the top menus, and entries with a title and no action open a
// submenu, such as Layer 7 opening the menu whose path is kLayerAdjustment. The entries that do
// have an action are the quit item and the persona switches, none of them a raster-menu action.
inline constexpr Item kOtherItems[] = {
    {{kMenuBar, 1}, "Velmira"},
    {{kApplicationMenu, 1}, "Quit Velmira", "terminate:"},
    {{kMenuBar, 2}, "Edit"},
    {{kEdit, 2}, kSeparator},
    {{kEdit, 4}, kSeparator},
    {{kEdit, 7}, kSeparator},
    {{kMenuBar, 3}, "Layer"},
    {{kLayer, 6}, kSeparator},
    {{kLayer, 7}, "New Adjustment"},
    {{kLayer, 8}, "New Live Filter"},
    {{kLayer, 9}, kSeparator},
    {{kLayer, 18}, kSeparator},
    {{kLayer, 23}, kSeparator},
    {{kLayer, 30}, kSeparator},
    {{kMenuBar, 4}, "Select"},
    {{kSelect, 8}, kSeparator},
    {{kMenuBar, 5}, "Filters"},
    {{kFilters, 1}, "Blur"},
    {{kFilters, 2}, "Sharpen"},
    {{kFilters, 3}, "Distort"},
    {{kFilters, 4}, "Noise"},
    {{kFilters, 5}, "Detect"},
    {{kFilters, 6}, "Colours"},
    {{kFilters, 7}, "Other"},
    {{kMenuBar, 6}, "Persona"},
    {{kPersona, 1}, "Velmira Persona", "drawPersona:"},
    {{kPersona, 2}, "Pixel Persona", "pixelPersona:"},
    {{kPersona, 3}, "Ostrane Persona", "ostranePersona:"},
    {{kPersona, 4}, "Liquify Persona", "liquifyPersona:"},
    {{kPersona, 5}, "Develop Persona", "developPersona:"},
    {{kPersona, 6}, "Tone Mapping Persona", "HDRPersona:"},
    {{kPersona, 7}, "Export Persona", "exportPersona:"},
    {{kPersona, 8}, "Technical Persona", "technicalPersona:"},
    {{kPersona, 9}, "Layout Persona", "layoutPersona:"},
};

// A set of pixel-format codes, one bit each.
constexpr std::uint32_t Formats(std::initializer_list<std::uint32_t> codes)
{
    // The set starts empty, so Formats({}) is 0 and names no format.
    std::uint32_t set = 0;
    // Each code sets bit number code, so every code must be below 32, since shifting 1u by 32 or
    // more is undefined. Example: Formats({2, 3, 4}) is 4 | 8 | 16 = 28.
    for (std::uint32_t code : codes) set |= 1u << code;
    return set;
}

// The formats on which an item is disabled, whatever else would enable it.
struct FormatRule {
    // The selector of a row, matched by text in OffFormats.
    const char* selector;
    // A set bit n means the item is disabled on format code n.
    std::uint32_t off;
};

// A complemented set disables the item on every code except those listed: ~Formats({0, 1, 9}) is
// ~515, which clears only bits 0, 1 and 9. Each selector appears once here, and OffFormats would
// ignore any later entry for the same selector.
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
// Each of these lists holds filter-group selectors, and membership is tested with Names.
inline constexpr const char* kOffWhileRecordingAMacro[] = {"fftDenoise:"};

// Takes any range of const char*, such as the arrays above.
template <class Selectors>
bool Names(const Selectors& selectors, std::string_view selector)
{
    // The listed pointer is converted to a string_view, so text is compared, not addresses, and
    // every entry must be non-null.
    for (const char* listed : selectors)
        if (listed == selector) return true;
    // Returns false for a selector not listed, and always for an empty range.
    return false;
}

// The formats on which `selector` is disabled by a format rule; none for an item without one.
inline std::uint32_t OffFormats(std::string_view selector)
{
    // A linear scan in which the first rule with a matching selector decides.
    for (const FormatRule& rule : kFormatRules)
        if (rule.selector == selector) return rule.off;
    // 0 means no format disables the item; for example, "gaussianBlur:" has no rule. "defringe:"
    // instead answers 28, bits 2 to 4.
    return 0;
}

// Passes when the rows of a family's behaviour table, by the selector each names, hold every action of that
// family once and nothing else; otherwise names the actions missing and those beyond.
template <class Table, class Selector>
::testing::AssertionResult NamesEachActionOnce(const Table& table, Selector selectorOf, RasterMenuFamily family)
{
    // named comes from the behaviour table, and transcribed holds the family's selectors from
    // kRows, each in table order.
    std::vector<std::string> named, transcribed;
    // std::invoke lets selectorOf be a pointer to a data member, such as &ToolBinding::selector,
    // as well as any callable taking a row.
    for (const auto& row : table) named.emplace_back(std::invoke(selectorOf, row));
    for (const Row& row : kRows)
        if (row.family == family) transcribed.emplace_back(row.selector);
    // The verdict and its failure message come from TestSupport::SameNames, applied to the two
    // name lists.
    return TestSupport::SameNames(named, transcribed);
}

}  // namespace rastermenu
