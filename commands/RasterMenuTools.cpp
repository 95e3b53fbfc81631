// The raster menu's tool activations: each action makes the document's first tool of its class current.
#include "commands/DocumentTools.h"
#include "commands/RasterMenuFamilies.h"
#include "platform/engine/AffineTool.h"

// X(member, tool class); refineSelection has a step of its own and is defined apart.
#define VELMIRA_RASTER_TOOL_BINDINGS(X) \
    X(gaussianBlur, GaussianTool) \
    X(cameraShakeBlur, CameraShakeBlurTool) \
    X(vignette, VignetteTool) \
    X(removeVignette, RemoveVignetteTool) \
    X(highPass, HighPassTool) \
    X(frequencySeparation, FrequencySeparationTool) \
    X(medianBlur, MedianTool) \
    X(dustAndScratch, DustAndScratchesTool) \
    X(shear, ShearTool) \
    X(bilateralBlur, BilateralTool) \
    X(perlianNoise, PerlinNoiseTool) \
    X(perspective, PerspectiveTool) \
    X(pinchPunch, PinchPunchTool) \
    X(ripple, RippleTool) \
    X(lensDistortion, LensDistortionTool) \
    X(lensCorrection, LensCorrectionTool) \
    X(box, BoxTool) \
    X(halftone, HalftoneTool) \
    X(maximum, MaximumTool) \
    X(minimum, MinimumTool) \
    X(hazeRemoval, HazeRemovalTool) \
    X(denoise, NoiseReductionTool) \
    X(fftDenoise, FFTDenoiseTool) \
    X(pixelate, PixelateTool) \
    X(clarity, NewClarityTool) \
    X(selectSampledColour, SelectSampledColourTool) \
    X(featherSelection, FeatherSelectionTool) \
    X(smoothSelection, SmoothSelectionTool) \
    X(defringe, DefringeTool) \
    X(displacementMap, DisplacementMapTool) \
    X(mirror, MirrorTool) \
    X(matte, MatteTool) \
    X(fill, RasterFillTool) \
    X(customBlur, CustomBlurTool) \
    X(shadowsHighlights, NewShadowsHighlightsTool) \
    X(meshWarp, MeshWarpTool) \
    X(lensBlur, RasterTools::LensBlurTool) \
    X(diffuseGlow, RasterTools::DiffuseGlowTool) \
    X(motionBlur, RasterTools::MotionBlurTool) \
    X(emboss, RasterTools::EmbossTool) \
    X(radialBlur, RasterTools::RadialBlurTool) \
    X(zoomBlur, RasterTools::ZoomBlurTool) \
    X(twirl, RasterTools::TwirlTool) \
    X(deform, RasterTools::DeformTool) \
    X(sphere, RasterTools::SphereTool) \
    X(equations, RasterTools::EquationTransformTool) \
    X(proceduralTexture, RasterTools::ProceduralTextureTool) \
    X(addNoise, RasterTools::NoiseTool) \
    X(diffuse, RasterTools::DiffuseTool) \
    X(unsharpMask, RasterTools::UnsharpMaskTool) \
    X(growShrinkSelection, RasterTools::GrowShrinkSelectionTool) \
    X(outlineSelection, RasterTools::OutlineSelectionTool) \
    X(depthOfField, RasterTools::DepthOfFieldTool) \
    X(fieldBlur, RasterTools::FieldBlurTool) \
    X(zMapBlur, RasterTools::ZMapBlurTool) \
    X(applyImage, RasterTools::ApplyImageTool) \
    X(fade, RasterTools::RasterFadeRewindTool) \
    X(lighting, RasterTools::LightingTool) \
    X(affine, RasterTools::AffineTool) \
    X(voronoi, RasterTools::VoronoiTool) \
    X(removeAstroBackground, RasterTools::AstroRemoveBackgroundTool)

#define VELMIRA_DEFINE_TOOL_ACTION(member, ToolClass) \
    void MenuBarRasterController::member(NSObject*) { ActivateDocumentToolOfClass<ToolClass>(); }
VELMIRA_RASTER_TOOL_BINDINGS(VELMIRA_DEFINE_TOOL_ACTION)
#undef VELMIRA_DEFINE_TOOL_ACTION

// The refine-selection tool becomes current with mask refining already off.
void MenuBarRasterController::refineSelection(NSObject*)
{
    ActivateDocumentToolOfClass<RefineSelectionTool>([](RefineSelectionTool& tool) { tool.SetRefiningMask(false); });
}

const MenuBarRasterController::Actions& RasterToolActions()
{
    static const MenuBarRasterController::Actions actions{
#define VELMIRA_TOOL_ACTION_ENTRY(member, ToolClass) {#member ":", &MenuBarRasterController::member},
        VELMIRA_RASTER_TOOL_BINDINGS(VELMIRA_TOOL_ACTION_ENTRY)
#undef VELMIRA_TOOL_ACTION_ENTRY
        {"refineSelection:", &MenuBarRasterController::refineSelection},
    };
    return actions;
}

#undef VELMIRA_RASTER_TOOL_BINDINGS
