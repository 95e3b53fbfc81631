// The raster menu's actions in declaration order, one row each: X(member, Family, Body, Call, Rules).
// - member: the action; its selector is the member's name with a colon.
// - Family: the group of actions it belongs to (Layers, Tools, Edits, Document).
// - Body: how the action is made from Call:
//     Tool          makes the document's first tool of class Call the view's tool;
//     ToolCall      calls RasterBaseTarget::Call with the view's tool, or an empty handle without a view;
//     ViewToolCall  the same, but only with a view;
//     RangeMask     as ViewToolCall, with a completion that brings the live mask panel up;
//     Adjustment    Call is (target function, record defaults): a new adjustment layer from the record;
//     Command       Call is (command class, its arguments): a new command queued for the view's document;
//     Fill          queues a raster fill of the fill mode Call for the view's document;
//     Own           written by hand in its family's file (Call is _).
// - Rules: the menu validation rules that name it, in chain order (Base: none, the base class answers); a member
//   of the filter group names after Filter the group's own rule that singles it out, if any.
#pragma once

// Expands X once per row, in the order listed, and each caller supplies its own X. In the
// validation file, X turns each row's Rules into an entry keyed by the selector "member:", and
// rows whose Rules is Base get no entry. The Rules expression is evaluated inside namespace rule,
// so `Filter | OffOnCMYK` is 1u<<12 | 1u<<17. rule::First keeps the lowest bit, which here is
// Filter. For `FftDenoise | Filter`, First picks FftDenoise: the macro-recording test runs, then
// the filter group. A Call that contains commas must stay in parentheses so that X still receives
// five arguments.
#define VELMIRA_RASTER_MENU_ACTIONS(X) \
    X(addRasterLayer, Layers, ToolCall, EnqueueAddRasterNodeWithTool, CanEnqueue) \
    X(addPatternRasterLayer, Layers, Own, _, Base) \
    X(addPatternRasterLayerFromSelection, Layers, ToolCall, EnqueueAddPatternRasterNodeFromSelectionWithTool, Base) \
    X(addFillRasterLayer, Layers, ToolCall, EnqueueAddFillRasterNodeWithTool, Base) \
    X(addGroupLayer, Layers, Own, _, CanEnqueue) \
    X(addMotionBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddMotionBlurFilterRasterNodeWithTool, Base) \
    X(addGaussianBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddGaussianBlurFilterRasterNodeWithTool, Base) \
    X(addMeshWarpFilterRasterLayer, Layers, ToolCall, EnqueueAddMeshWarpFilterRasterNodeWithTool, Base) \
    X(addMaximumBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddMaximumBlurFilterRasterNodeWithTool, Base) \
    X(addMinimumBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddMinimumBlurFilterRasterNodeWithTool, Base) \
    X(addBoxBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddBoxBlurFilterRasterNodeWithTool, Base) \
    X(addNoiseFilterRasterLayer, Layers, ToolCall, EnqueueAddNoiseFilterRasterNodeWithTool, Base) \
    X(addLightingFilterRasterLayer, Layers, ToolCall, EnqueueAddLightingFilterRasterNodeWithTool, Base) \
    X(addRippleFilterRasterLayer, Layers, ToolCall, EnqueueAddRippleFilterRasterNodeWithTool, Base) \
    X(addDepthOfFieldFilterRasterLayer, Layers, ToolCall, EnqueueAddDepthOfFieldFilterRasterNodeWithTool, Base) \
    X(addClarityFilterRasterLayer, Layers, ToolCall, EnqueueAddClarityFilterRasterNodeWithTool, Base) \
    X(addBilateralBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddBilateralBlurFilterRasterNodeWithTool, OffOnFloat) \
    X(addUnsharpMaskFilterRasterLayer, Layers, ToolCall, EnqueueAddUnsharpMaskFilterRasterNodeWithTool, Base) \
    X(addMedianBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddMedianBlurFilterRasterNodeWithTool, OffOnFloat) \
    X(addDustAndScratchesFilterRasterLayer, Layers, ToolCall, EnqueueAddDustAndScratchesFilterRasterNodeWithTool, OffOnFloat) \
    X(addDiffuseGlowFilterRasterLayer, Layers, ToolCall, EnqueueAddDiffuseGlowFilterRasterNodeWithTool, Base) \
    X(addDisplacementMapFilterRasterLayer, Layers, ToolCall, EnqueueAddDisplacementMapFilterRasterNodeWithTool, Base) \
    X(addSphericalFilterRasterLayer, Layers, ToolCall, EnqueueAddSphericalFilterRasterNodeWithTool, Base) \
    X(addVignetteFilterRasterLayer, Layers, ToolCall, EnqueueAddVignetteFilterRasterNodeWithTool, Base) \
    X(addLensBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddLensBlurFilterRasterNodeWithTool, Base) \
    X(addRadialBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddRadialBlurFilterRasterNodeWithTool, Base) \
    X(addTwirlFilterRasterLayer, Layers, ToolCall, EnqueueAddTwirlFilterRasterNodeWithTool, Base) \
    X(addHighPassFilterRasterLayer, Layers, ToolCall, EnqueueAddHighPassFilterRasterNodeWithTool, Base) \
    X(addDiffuseFilterRasterLayer, Layers, ToolCall, EnqueueAddDiffuseFilterRasterNodeWithTool, Base) \
    X(addPinchPunchFilterRasterLayer, Layers, ToolCall, EnqueueAddPinchPunchFilterRasterNodeWithTool, Base) \
    X(addLensDistortionFilterRasterLayer, Layers, ToolCall, EnqueueAddLensDistortionFilterRasterNodeWithTool, Base) \
    X(addDenoiseFilterRasterLayer, Layers, ToolCall, EnqueueAddNoiseReductionFilterRasterNodeWithTool, Base) \
    X(addDefringeFilterRasterLayer, Layers, ToolCall, EnqueueAddDefringeFilterRasterNodeWithTool, Base) \
    X(addProceduralTextureFilterRasterLayer, Layers, ToolCall, EnqueueAddProceduralTextureFilterRasterNodeWithTool, Base) \
    X(addShadowsHighlightsFilterRasterLayer, Layers, ToolCall, EnqueueAddShadowsHighlightsFilterRasterNodeWithTool, Base) \
    X(addFieldBlurFilterRasterLayer, Layers, ToolCall, EnqueueAddFieldBlurFilterRasterNodeWithTool, Base) \
    X(addPerspectiveFilterRasterLayer, Layers, ToolCall, EnqueueAddPerspectiveFilterRasterNodeWithTool, Base) \
    X(addHalftoneFilterRasterLayer, Layers, ToolCall, EnqueueAddHalftoneFilterRasterNodeWithTool, Base) \
    X(addVoronoiFilterRasterLayer, Layers, ToolCall, EnqueueAddVoronoiFilterRasterNodeWithTool, Base) \
    X(addLiquifyFilterRasterLayer, Layers, Own, _, Liquify) \
    X(addExposureAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddExposureAdjustmentRasterNodeWithTool, Exposure), CanEnqueue) \
    X(addLUT3DAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddLUT3DAdjustmentRasterNodeWithTool, LUT3D), CanEnqueue) \
    X(addOCIOAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddOCIOAdjustmentRasterNodeWithTool, OCIO), CanEnqueue) \
    X(addPosteriseAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddPosteriseAdjustmentRasterNodeWithTool, Posterise), CanEnqueue) \
    X(addThresholdAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddThresholdAdjustmentRasterNodeWithTool, Threshold), CanEnqueue) \
    X(addInvertAdjustmentRasterLayer, Layers, Own, _, CanEnqueue) \
    X(addLevelsAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddLevelsAdjustmentRasterNodeWithTool, Levels), CanEnqueue) \
    X(addCurvesAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddCurvesAdjustmentRasterNodeWithTool, Curves), CanEnqueue) \
    X(addBrightnessContrastAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddBrightnessContrastAdjustmentRasterNodeWithTool, BrightnessContrast), CanEnqueue) \
    X(addHSLShiftAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddHSLShiftAdjustmentRasterNodeWithTool, HSLShift), CanEnqueue) \
    X(addRecolourAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddRecolourAdjustmentRasterNodeWithTool, Recolour), CanEnqueue) \
    X(addVibranceAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddVibranceAdjustmentRasterNodeWithTool, Vibrance), CanEnqueue) \
    X(addWhiteBalanceAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddWhiteBalanceAdjustmentRasterNodeWithTool, WhiteBalance), CanEnqueue) \
    X(addColourBalanceAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddColourBalanceAdjustmentRasterNodeWithTool, ColourBalance), CanEnqueue) \
    X(addChannelMixerAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddChannelMixerAdjustmentRasterNodeWithTool, ChannelMixer), CanEnqueue) \
    X(addBlackAndWhiteAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddBlackAndWhiteAdjustmentRasterNodeWithTool, BlackAndWhite), CanEnqueue) \
    X(addSoftProofAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddSoftProofAdjustmentRasterNodeWithTool, SoftProof), CanEnqueue) \
    X(addGradientMapAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddGradientMapAdjustmentRasterNodeWithTool, GradientMap), CanEnqueue) \
    X(addSelectiveColourAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddSelectiveColourAdjustmentRasterNodeWithTool, SelectiveColour), CanEnqueue) \
    X(addShadowsHighlightsAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddShadowsHighlightsAdjustmentRasterNodeWithTool, ShadowsHighlights), CanEnqueue) \
    X(addPhotoFilterAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddLensFilterAdjustmentRasterNodeWithTool, PhotoFilter), CanEnqueue) \
    X(addSplitToningAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddSplitToningAdjustmentRasterNodeWithTool, SplitToning), CanEnqueue) \
    X(addNormalsAdjustmentRasterLayer, Layers, Adjustment, (EnqueueAddNormalsAdjustmentRasterNodeWithTool, Normals), Base) \
    X(gaussianBlur, Tools, Tool, GaussianTool, Filter) \
    X(cameraShakeBlur, Tools, Tool, CameraShakeBlurTool, Filter) \
    X(vignette, Tools, Tool, VignetteTool, Filter) \
    X(removeVignette, Tools, Tool, RemoveVignetteTool, Filter | OffOnCMYK) \
    X(highPass, Tools, Tool, HighPassTool, Filter) \
    X(frequencySeparation, Tools, Tool, FrequencySeparationTool, Filter | OffWithOrphans) \
    X(medianBlur, Tools, Tool, MedianTool, Filter | OffOnFloat) \
    X(dustAndScratch, Tools, Tool, DustAndScratchesTool, Filter | OffOnFloat) \
    X(shear, Tools, Tool, ShearTool, Filter) \
    X(bilateralBlur, Tools, Tool, BilateralTool, Filter | OffOnFloat) \
    X(perlianNoise, Tools, Tool, PerlinNoiseTool, Filter) \
    X(perspective, Tools, Tool, PerspectiveTool, Filter) \
    X(pinchPunch, Tools, Tool, PinchPunchTool, Filter) \
    X(ripple, Tools, Tool, RippleTool, Filter) \
    X(lensDistortion, Tools, Tool, LensDistortionTool, Filter) \
    X(lensCorrection, Tools, Tool, LensCorrectionTool, Filter) \
    X(box, Tools, Tool, BoxTool, Filter) \
    X(halftone, Tools, Tool, HalftoneTool, Filter) \
    X(maximum, Tools, Tool, MaximumTool, Filter) \
    X(minimum, Tools, Tool, MinimumTool, Filter) \
    X(hazeRemoval, Tools, Tool, HazeRemovalTool, Filter) \
    X(denoise, Tools, Tool, NoiseReductionTool, Filter) \
    X(fftDenoise, Tools, Tool, FFTDenoiseTool, FftDenoise | Filter) \
    X(pixelate, Tools, Tool, PixelateTool, Filter) \
    X(clarity, Tools, Tool, NewClarityTool, Filter) \
    X(selectSampledColour, Tools, Tool, SelectSampledColourTool, SampledColour) \
    X(refineSelection, Tools, Own, _, Refiner) \
    X(featherSelection, Tools, Tool, FeatherSelectionTool, Refiner) \
    X(smoothSelection, Tools, Tool, SmoothSelectionTool, Refiner) \
    X(defringe, Tools, Tool, DefringeTool, Filter | OffOnGreyOrCMYK) \
    X(displacementMap, Tools, Tool, DisplacementMapTool, Filter) \
    X(mirror, Tools, Tool, MirrorTool, Filter) \
    X(matte, Tools, Tool, MatteTool, Filter) \
    X(fill, Tools, Tool, RasterFillTool, Filter) \
    X(customBlur, Tools, Tool, CustomBlurTool, Filter) \
    X(shadowsHighlights, Tools, Tool, NewShadowsHighlightsTool, Filter) \
    X(meshWarp, Tools, Tool, MeshWarpTool, Filter) \
    X(lensBlur, Tools, Tool, RasterTools::LensBlurTool, Filter) \
    X(diffuseGlow, Tools, Tool, RasterTools::DiffuseGlowTool, Filter) \
    X(motionBlur, Tools, Tool, RasterTools::MotionBlurTool, Filter) \
    X(emboss, Tools, Tool, RasterTools::EmbossTool, Filter) \
    X(radialBlur, Tools, Tool, RasterTools::RadialBlurTool, Filter) \
    X(zoomBlur, Tools, Tool, RasterTools::ZoomBlurTool, Filter) \
    X(twirl, Tools, Tool, RasterTools::TwirlTool, Filter) \
    X(deform, Tools, Tool, RasterTools::DeformTool, Filter) \
    X(sphere, Tools, Tool, RasterTools::SphereTool, Filter) \
    X(equations, Tools, Tool, RasterTools::EquationTransformTool, Filter) \
    X(proceduralTexture, Tools, Tool, RasterTools::ProceduralTextureTool, Filter) \
    X(addNoise, Tools, Tool, RasterTools::NoiseTool, Filter) \
    X(diffuse, Tools, Tool, RasterTools::DiffuseTool, Filter) \
    X(unsharpMask, Tools, Tool, RasterTools::UnsharpMaskTool, Filter) \
    X(growShrinkSelection, Tools, Tool, RasterTools::GrowShrinkSelectionTool, Refiner) \
    X(outlineSelection, Tools, Tool, RasterTools::OutlineSelectionTool, Refiner) \
    X(depthOfField, Tools, Tool, RasterTools::DepthOfFieldTool, Filter) \
    X(fieldBlur, Tools, Tool, RasterTools::FieldBlurTool, Filter) \
    X(zMapBlur, Tools, Tool, RasterTools::ZMapBlurTool, Filter) \
    X(applyImage, Tools, Tool, RasterTools::ApplyImageTool, Filter) \
    X(fade, Tools, Tool, RasterTools::RasterFadeRewindTool, Fade) \
    X(lighting, Tools, Tool, RasterTools::LightingTool, Filter) \
    X(affine, Tools, Tool, RasterTools::AffineTool, Filter) \
    X(voronoi, Tools, Tool, RasterTools::VoronoiTool, Filter) \
    X(removeAstroBackground, Tools, Tool, RasterTools::AstroRemoveBackgroundTool, Filter | RGBAOnly) \
    X(mergeVisible, Edits, ToolCall, EnqueueMergeVisibleWithTool, Base) \
    X(mergeDown, Edits, ToolCall, EnqueueMergeDownWithTool, MergeDown) \
    X(mergeSelected, Edits, ToolCall, EnqueueMergeSelectedWithTool, MergeSelected) \
    X(rasterSelectionFromObject, Edits, ToolCall, EnqueueRasterSelectionFromObjectWithTool, Base) \
    X(rasterSelectionFromObjectIntensity, Edits, ToolCall, EnqueueRasterSelectionFromObjectIntensityWithTool, Base) \
    X(rasterSelectionFromObjectAndDelete, Edits, ToolCall, EnqueueRasterSelectionFromObjectAndDeleteWithTool, Base) \
    X(reselect, Edits, ToolCall, EnqueueRasterReselectWithTool, Reselect) \
    X(addMaskRasterLayer, Edits, ViewToolCall, EnqueueAddMaskRasterNodeWithTool, Base) \
    X(addCompoundMaskRasterLayer, Edits, ViewToolCall, EnqueueAddCompoundMaskRasterNodeWithTool, Base) \
    X(addEmptyMaskRasterLayer, Edits, ViewToolCall, EnqueueAddEmptyMaskRasterNodeWithTool, Base) \
    X(addHueRangeMaskRasterLayer, Edits, RangeMask, EnqueueAddHueRangeMaskRasterNodeWithTool, Base) \
    X(addIntensityRangeMaskRasterLayer, Edits, RangeMask, EnqueueAddIntensityRangeMaskRasterNodeWithTool, Base) \
    X(addBandpassMaskRasterLayer, Edits, RangeMask, EnqueueAddBandpassMaskRasterNodeWithTool, Base) \
    X(maskToBelow, Edits, Own, _, MaskToBelow) \
    X(addScope, Edits, Own, _, Base) \
    X(edgeDetect, Edits, ToolCall, DetectEdges, Filter) \
    X(horizontalEdgeDetect, Edits, ToolCall, DetectHorizontalEdges, Filter) \
    X(verticalEdgeDetect, Edits, ToolCall, DetectVerticalEdges, Filter) \
    X(deinterlaceEven, Edits, ToolCall, DeinterlaceEven, Filter) \
    X(deinterlaceOdd, Edits, ToolCall, DeinterlaceOdd, Filter) \
    X(autoLevels, Edits, ToolCall, ApplyAutoLevels, Filter) \
    X(autoContrast, Edits, ToolCall, ApplyAutoContrast, Filter) \
    X(autoColours, Edits, ToolCall, ApplyAutoColours, Filter) \
    X(autoWhiteBalance, Edits, ToolCall, ApplyAutoWhiteBalance, Filter) \
    X(paperErase, Edits, ToolCall, EraseWhitePaper, Filter) \
    X(invert, Edits, ToolCall, Invert, Filter | CanInvert) \
    X(chromaticAberration, Edits, ToolCall, ChromaticAberration, Filter | CanChromaticAberration) \
    X(rectangularToPolar, Edits, ToolCall, RectangularToPolar, Filter) \
    X(polarToRectangular, Edits, ToolCall, PolarToRectangular, Filter) \
    X(refineMask, Edits, ToolCall, RefineMask, RefineMask) \
    X(average, Edits, ToolCall, ApplyAverageBlur, Filter) \
    X(monoDither, Edits, ToolCall, MonochromeDither, Filter) \
    X(websafeDither, Edits, ToolCall, WebSafeDither, Filter) \
    X(solarise, Edits, ToolCall, Solarise, Filter) \
    X(saveSelectionAsSpare, Edits, ToolCall, SaveSelectionAsSpareChannel, Base) \
    X(removeWhiteMatte, Edits, ToolCall, RemoveWhiteMatte, Filter) \
    X(removeBlackMatte, Edits, ToolCall, RemoveBlackMatte, Filter) \
    X(premultiply, Edits, ToolCall, PreMultiply, Base) \
    X(postdivide, Edits, ToolCall, PostDivide, Base) \
    X(linearFit, Edits, ToolCall, LinearFit, Filter | RGBAOnly) \
    X(fillPrimary, Document, Fill, FillCommandModePrimary, Filter) \
    X(fillSecondary, Document, Fill, FillCommandModeSecondary, Filter) \
    X(flatten, Document, Command, (Commands::FlattenCommand), Flatten) \
    X(showAllText, Document, Command, (ShowAllTextCommand, true), Base) \
    X(hideAllText, Document, Command, (ShowAllTextCommand, false), Base) \
    X(repeat, Document, Own, _, Repeat) \
    X(setTransformFocalPoint, Document, Own, _, Base) \
    X(exportCube, Document, Own, _, Base) \
    X(addDocumentSnapshot, Document, Own, _, Base) \
    X(saveWithHistory, Document, Own, _, SaveWithHistory) \
    X(saveSelection, Document, Own, _, Base) \
    X(loadSelection, Document, Own, _, Base) \
    X(convertTo360, Document, ToolCall, EnqueueConvertToEquirectangularProjection, AddLiveProjection) \
    X(convertToPerspective, Document, ToolCall, EnqueueConvertToPerspectiveProjection, AddLiveProjection) \
    X(convertFrom360, Document, ToolCall, EnqueueRemoveProjection, RemoveLiveProjection) \
    X(editLiveProjection, Document, ViewToolCall, EditLiveProjection, EditLiveProjection)
