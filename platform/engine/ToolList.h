// The engine's tools, one line each: X(name, number, class, user-visible name). The class is the one a
// document's standard tool set makes for that number; `Tool` makes a plain tool. Numbers never change.
#pragma once

// Each line expands as X(name, number, class, text). ToolID.h turns the lines into ToolNumber
// constants, and Tools.cpp turns them into the name map and the tools AddStandardTools makes, in
// line order. A number missing here, such as 6, is not listed and is described as "Tool 6". The
// class must take a ToolID in its constructor and derive from Tool. RasterTools::AffineTool is the
// exception: it is built from the document instead. A repeated name does not compile, and for a
// repeated number the map keeps the first text.
#define VELMIRA_TOOLS(X) \
    X(View, 0, ViewTool, "View Tool") \
    X(Move, 1, SelectTool, "Move Tool") \
    X(Artboard, 2, Tool, "Artboard Tool") \
    X(Node, 3, NodeTool, "Node Tool") \
    X(ShapeNode, 4, ShapeNodeTool, "Shape Node Tool") \
    X(Transform, 5, TransformTool, "Transform Tool") \
    X(Rectangle, 7, Tool, "Rectangle Tool") \
    X(Ellipse, 8, Tool, "Ellipse Tool") \
    X(RoundedRectangle, 9, Tool, "Rounded Rectangle Tool") \
    X(Pencil, 30, Tool, "Pencil Tool") \
    X(Pen, 31, Tool, "Pen Tool") \
    X(Gradient, 33, FillToolBase, "Gradient Tool") \
    X(Transparency, 35, Tool, "Transparency Tool") \
    X(PaintBrush, 36, Tool, "Paint Brush Tool") \
    X(RedEye, 38, Tool, "Red Eye Tool") \
    X(Smudge, 39, Tool, "Smudge Tool") \
    X(ColourPicker, 41, Tool, "Colour Picker Tool") \
    X(EraseBrush, 42, Tool, "Erase Brush Tool") \
    X(BackgroundErase, 43, Tool, "Background Erase Tool") \
    X(DodgeBrush, 44, Tool, "Dodge Brush Tool") \
    X(BurnBrush, 45, Tool, "Burn Brush Tool") \
    X(SpongeBrush, 46, Tool, "Sponge Brush Tool") \
    X(CloneBrush, 48, Tool, "Clone Brush Tool") \
    X(FloodSelect, 51, Tool, "Flood Select Tool") \
    X(Fill, 52, FillTool, "Fill Tool") \
    X(BlurBrush, 83, Tool, "Blur Brush Tool") \
    X(LiquifyPush, 92, Tool, "Liquify Push Tool") \
    X(LiquifyForward, 93, LiquifyTool, "Liquify Forward Tool") \
    X(LiquifyLine, 94, Tool, "Liquify Line Tool") \
    X(LiquifyTwirl, 95, Tool, "Liquify Twirl Tool") \
    X(LiquifyPinch, 96, Tool, "Liquify Pinch Tool") \
    X(LiquifyTurbulence, 97, Tool, "Liquify Turbulence Tool") \
    X(LiquifyClone, 98, Tool, "Liquify Clone Tool") \
    X(LiquifyReconstruct, 99, Tool, "Liquify Reconstruct Tool") \
    X(LiquifyFreeze, 100, Tool, "Liquify Freeze Tool") \
    X(LiquifyThaw, 101, Tool, "Liquify Thaw Tool") \
    X(DevelopOverlay, 102, Tool, "Develop Overlay Tool") \
    X(DevelopView, 103, DevelopTool, "Develop View Tool") \
    X(DevelopZoom, 104, Tool, "Develop Zoom Tool") \
    X(DevelopRedEye, 105, Tool, "Develop Red Eye Tool") \
    X(DevelopBlemish, 106, Tool, "Develop Blemish Tool") \
    X(DevelopBrush, 107, Tool, "Develop Brush Tool") \
    X(DevelopErase, 108, Tool, "Develop Erase Tool") \
    X(DevelopGradient, 109, Tool, "Develop Gradient Tool") \
    X(DevelopCrop, 110, Tool, "Develop Crop Tool") \
    X(DevelopClone, 111, Tool, "Develop Clone Tool") \
    X(SharpenBrush, 112, Tool, "Sharpen Brush Tool") \
    X(MedianBrush, 113, Tool, "Median Brush Tool") \
    X(InpaintingBrush, 114, Tool, "Inpainting Brush Tool") \
    X(Patch, 115, Tool, "Patch Tool") \
    X(ArtisticText, 122, TextTool, "Artistic Text Tool") \
    X(FrameText, 123, Tool, "Frame Text Tool") \
    X(Contour, 125, Tool, "Contour Tool") \
    X(Place, 126, PlaceTool, "Place Tool") \
    X(RectangularMarquee, 127, Tool, "Rectangular Marquee Tool") \
    X(EllipticalMarquee, 128, Tool, "Elliptical Marquee Tool") \
    X(ColumnMarquee, 129, Tool, "Column Marquee Tool") \
    X(RowMarquee, 130, Tool, "Row Marquee Tool") \
    X(FreehandSelection, 131, Tool, "Freehand Selection Tool") \
    X(SelectionBrush, 132, Tool, "Selection Brush Tool") \
    X(ErasePixel, 133, Tool, "Erase Pixel Tool") \
    X(MagicWand, 134, Tool, "Magic Wand Tool") \
    X(Zoom, 140, ZoomTool, "Zoom Tool") \
    X(VectorBrush, 141, Tool, "Vector Brush Tool") \
    X(SelectExportable, 143, SelectExportableTool, "Select Exportable Tool") \
    X(Slice, 144, SliceTool, "Slice Tool") \
    X(Page, 145, Tool, "Page Tool") \
    X(ColourSampler, 146, Tool, "Colour Sampler Tool") \
    X(Crop, 148, Tool, "Crop Tool") \
    X(LiquifyView, 154, Tool, "Liquify View Tool") \
    X(LiquifyZoom, 155, Tool, "Liquify Zoom Tool") \
    X(DevelopWhiteBalance, 159, Tool, "Develop White Balance Tool") \
    X(ExportView, 198, Tool, "Export View Tool") \
    X(ExportZoom, 199, Tool, "Export Zoom Tool") \
    X(LiquifyMesh, 200, Tool, "Liquify Mesh Tool") \
    X(Table, 231, TableTextTool, "Table Tool") \
    X(FillArea, 236, Tool, "Fill Area Tool") \
    X(IsometricPen, 242, Tool, "Isometric Pen Tool") \
    X(IsometricLine, 243, Tool, "Isometric Line Tool") \
    X(IsometricShape, 244, Tool, "Isometric Shape Tool") \
    X(IsometricGrid, 245, Tool, "Isometric Grid Tool") \
    X(Knife, 255, Tool, "Knife Tool") \
    X(ShapeBuilder, 256, Tool, "Shape Builder Tool") \
    X(Measure, 260, Tool, "Measure Tool") \
    X(GaussianBlur, 400, GaussianTool, "Gaussian Blur Tool") \
    X(CameraShakeBlur, 401, CameraShakeBlurTool, "Camera Shake Blur Tool") \
    X(Vignette, 402, VignetteTool, "Vignette Tool") \
    X(RemoveVignette, 403, RemoveVignetteTool, "Remove Vignette Tool") \
    X(HighPass, 404, HighPassTool, "High Pass Tool") \
    X(FrequencySeparation, 405, FrequencySeparationTool, "Frequency Separation Tool") \
    X(MedianBlur, 406, MedianTool, "Median Blur Tool") \
    X(DustAndScratches, 407, DustAndScratchesTool, "Dust and Scratches Tool") \
    X(Shear, 408, ShearTool, "Shear Tool") \
    X(BilateralBlur, 409, BilateralTool, "Bilateral Blur Tool") \
    X(PerlinNoise, 410, PerlinNoiseTool, "Perlin Noise Tool") \
    X(Perspective, 411, PerspectiveTool, "Perspective Tool") \
    X(PinchPunch, 412, PinchPunchTool, "Pinch Punch Tool") \
    X(Ripple, 413, RippleTool, "Ripple Tool") \
    X(LensDistortion, 414, LensDistortionTool, "Lens Distortion Tool") \
    X(LensCorrection, 415, LensCorrectionTool, "Lens Correction Tool") \
    X(BoxBlur, 416, BoxTool, "Box Blur Tool") \
    X(Halftone, 417, HalftoneTool, "Halftone Tool") \
    X(Maximum, 418, MaximumTool, "Maximum Tool") \
    X(Minimum, 419, MinimumTool, "Minimum Tool") \
    X(HazeRemoval, 420, HazeRemovalTool, "Haze Removal Tool") \
    X(NoiseReduction, 421, NoiseReductionTool, "Noise Reduction Tool") \
    X(FFTDenoise, 422, FFTDenoiseTool, "FFT Denoise Tool") \
    X(Pixelate, 423, PixelateTool, "Pixelate Tool") \
    X(Clarity, 424, NewClarityTool, "Clarity Tool") \
    X(SelectSampledColour, 425, SelectSampledColourTool, "Select Sampled Colour Tool") \
    X(RefineSelection, 426, RefineSelectionTool, "Refine Selection Tool") \
    X(FeatherSelection, 427, FeatherSelectionTool, "Feather Selection Tool") \
    X(SmoothSelection, 428, SmoothSelectionTool, "Smooth Selection Tool") \
    X(Defringe, 429, DefringeTool, "Defringe Tool") \
    X(DisplacementMap, 430, DisplacementMapTool, "Displacement Map Tool") \
    X(Mirror, 431, MirrorTool, "Mirror Tool") \
    X(Matte, 432, MatteTool, "Matte Tool") \
    X(PixelFill, 433, RasterFillTool, "Pixel Fill Tool") \
    X(CustomBlur, 434, CustomBlurTool, "Custom Blur Tool") \
    X(ShadowsAndHighlights, 435, NewShadowsHighlightsTool, "Shadows and Highlights Tool") \
    X(MeshWarp, 436, MeshWarpTool, "Mesh Warp Tool") \
    X(LensBlur, 450, RasterTools::LensBlurTool, "Lens Blur Tool") \
    X(DiffuseGlow, 451, RasterTools::DiffuseGlowTool, "Diffuse Glow Tool") \
    X(MotionBlur, 452, RasterTools::MotionBlurTool, "Motion Blur Tool") \
    X(Emboss, 453, RasterTools::EmbossTool, "Emboss Tool") \
    X(RadialBlur, 454, RasterTools::RadialBlurTool, "Radial Blur Tool") \
    X(ZoomBlur, 455, RasterTools::ZoomBlurTool, "Zoom Blur Tool") \
    X(Twirl, 456, RasterTools::TwirlTool, "Twirl Tool") \
    X(Deform, 457, RasterTools::DeformTool, "Deform Tool") \
    X(Sphere, 458, RasterTools::SphereTool, "Sphere Tool") \
    X(Equations, 459, RasterTools::EquationTransformTool, "Equations Tool") \
    X(ProceduralTexture, 460, RasterTools::ProceduralTextureTool, "Procedural Texture Tool") \
    X(AddNoise, 461, RasterTools::NoiseTool, "Add Noise Tool") \
    X(Diffuse, 462, RasterTools::DiffuseTool, "Diffuse Tool") \
    X(UnsharpMask, 463, RasterTools::UnsharpMaskTool, "Unsharp Mask Tool") \
    X(GrowShrinkSelection, 464, RasterTools::GrowShrinkSelectionTool, "Grow Shrink Selection Tool") \
    X(OutlineSelection, 465, RasterTools::OutlineSelectionTool, "Outline Selection Tool") \
    X(DepthOfField, 466, RasterTools::DepthOfFieldTool, "Depth of Field Tool") \
    X(FieldBlur, 467, RasterTools::FieldBlurTool, "Field Blur Tool") \
    X(ZMapBlur, 468, RasterTools::ZMapBlurTool, "Z Map Blur Tool") \
    X(ApplyImage, 469, RasterTools::ApplyImageTool, "Apply Image Tool") \
    X(Fade, 470, RasterTools::RasterFadeRewindTool, "Fade Tool") \
    X(Lighting, 471, RasterTools::LightingTool, "Lighting Tool") \
    X(Voronoi, 472, RasterTools::VoronoiTool, "Voronoi Tool") \
    X(RemoveBackground, 473, RasterTools::AstroRemoveBackgroundTool, "Remove Background Tool") \
    X(Affine, 474, RasterTools::AffineTool, "Affine Tool")
