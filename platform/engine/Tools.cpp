// Tool operations, tool names and the place tool's dropper.
#include "platform/engine/Tools.h"

#include <map>

#include "platform/engine/AffineTool.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/EngineUIFace.h"
#include "platform/kernel/Journal.h"

using platform::Journal;

namespace {

const std::map<ToolID, const char*>& ToolNames()
{
    static const std::map<ToolID, const char*> names{
        {0, "View Tool"}, {1, "Move Tool"}, {2, "Artboard Tool"}, {3, "Node Tool"}, {4, "Shape Node Tool"},
        {5, "Transform Tool"}, {7, "Rectangle Tool"}, {8, "Ellipse Tool"}, {9, "Rounded Rectangle Tool"},
        {30, "Pencil Tool"}, {31, "Pen Tool"}, {33, "Gradient Tool"}, {35, "Transparency Tool"},
        {36, "Paint Brush Tool"}, {38, "Red Eye Tool"}, {39, "Smudge Tool"}, {41, "Colour Picker Tool"},
        {42, "Erase Brush Tool"}, {43, "Background Erase Tool"}, {44, "Dodge Brush Tool"},
        {45, "Burn Brush Tool"}, {46, "Sponge Brush Tool"}, {48, "Clone Brush Tool"}, {51, "Flood Select Tool"},
        {52, "Fill Tool"}, {83, "Blur Brush Tool"}, {92, "Liquify Push Tool"}, {93, "Liquify Forward Tool"},
        {94, "Liquify Line Tool"}, {95, "Liquify Twirl Tool"}, {96, "Liquify Pinch Tool"},
        {97, "Liquify Turbulence Tool"}, {98, "Liquify Clone Tool"}, {99, "Liquify Reconstruct Tool"},
        {100, "Liquify Freeze Tool"}, {101, "Liquify Thaw Tool"}, {102, "Develop Overlay Tool"},
        {103, "Develop View Tool"}, {104, "Develop Zoom Tool"}, {105, "Develop Red Eye Tool"},
        {106, "Develop Blemish Tool"}, {107, "Develop Brush Tool"}, {108, "Develop Erase Tool"},
        {109, "Develop Gradient Tool"}, {110, "Develop Crop Tool"}, {111, "Develop Clone Tool"},
        {112, "Sharpen Brush Tool"}, {113, "Median Brush Tool"}, {114, "Inpainting Brush Tool"},
        {115, "Patch Tool"}, {122, "Artistic Text Tool"}, {123, "Frame Text Tool"}, {125, "Contour Tool"},
        {126, "Place Tool"}, {127, "Rectangular Marquee Tool"}, {128, "Elliptical Marquee Tool"},
        {129, "Column Marquee Tool"}, {130, "Row Marquee Tool"}, {131, "Freehand Selection Tool"},
        {132, "Selection Brush Tool"}, {133, "Erase Pixel Tool"}, {134, "Magic Wand Tool"},
        {140, "Zoom Tool"}, {141, "Vector Brush Tool"}, {143, "Select Exportable Tool"}, {144, "Slice Tool"},
        {145, "Page Tool"}, {146, "Colour Sampler Tool"}, {148, "Crop Tool"}, {154, "Liquify View Tool"},
        {155, "Liquify Zoom Tool"}, {159, "Develop White Balance Tool"}, {198, "Export View Tool"},
        {199, "Export Zoom Tool"}, {200, "Liquify Mesh Tool"}, {231, "Table Tool"}, {236, "Fill Area Tool"},
        {242, "Isometric Pen Tool"}, {243, "Isometric Line Tool"}, {244, "Isometric Shape Tool"},
        {245, "Isometric Grid Tool"}, {255, "Knife Tool"}, {256, "Shape Builder Tool"}, {260, "Measure Tool"},
        {400, "Gaussian Blur Tool"}, {401, "Camera Shake Blur Tool"}, {402, "Vignette Tool"},
        {403, "Remove Vignette Tool"}, {404, "High Pass Tool"}, {405, "Frequency Separation Tool"},
        {406, "Median Blur Tool"}, {407, "Dust and Scratches Tool"}, {408, "Shear Tool"},
        {409, "Bilateral Blur Tool"}, {410, "Perlin Noise Tool"}, {411, "Perspective Tool"},
        {412, "Pinch Punch Tool"}, {413, "Ripple Tool"}, {414, "Lens Distortion Tool"},
        {415, "Lens Correction Tool"}, {416, "Box Blur Tool"}, {417, "Halftone Tool"}, {418, "Maximum Tool"},
        {419, "Minimum Tool"}, {420, "Haze Removal Tool"}, {421, "Noise Reduction Tool"},
        {422, "FFT Denoise Tool"}, {423, "Pixelate Tool"}, {424, "Clarity Tool"},
        {425, "Select Sampled Colour Tool"}, {426, "Refine Selection Tool"}, {427, "Feather Selection Tool"},
        {428, "Smooth Selection Tool"}, {429, "Defringe Tool"}, {430, "Displacement Map Tool"},
        {431, "Mirror Tool"}, {432, "Matte Tool"}, {433, "Pixel Fill Tool"}, {434, "Custom Blur Tool"},
        {435, "Shadows and Highlights Tool"}, {436, "Mesh Warp Tool"}, {450, "Lens Blur Tool"},
        {451, "Diffuse Glow Tool"}, {452, "Motion Blur Tool"}, {453, "Emboss Tool"}, {454, "Radial Blur Tool"},
        {455, "Zoom Blur Tool"}, {456, "Twirl Tool"}, {457, "Deform Tool"}, {458, "Sphere Tool"},
        {459, "Equations Tool"}, {460, "Procedural Texture Tool"}, {461, "Add Noise Tool"},
        {462, "Diffuse Tool"}, {463, "Unsharp Mask Tool"}, {464, "Grow Shrink Selection Tool"},
        {465, "Outline Selection Tool"}, {466, "Depth of Field Tool"}, {467, "Field Blur Tool"},
        {468, "Z Map Blur Tool"}, {469, "Apply Image Tool"}, {470, "Fade Tool"}, {471, "Lighting Tool"},
        {472, "Voronoi Tool"}, {473, "Remove Background Tool"}, {474, "Affine Tool"},
    };
    return names;
}

}  // namespace

Kernel::LocalisedString GetToolIDDescription(ToolID tool)
{
    const auto& names = ToolNames();
    auto it = names.find(tool);
    if (it != names.end()) return Kernel::LocalisedString(it->second);
    return Kernel::LocalisedString("Tool " + std::to_string(tool));
}

std::string DescribeTool(const Tool* tool)
{
    return Journal::Handle("tool", tool);
}

void Tool::Record(const char* operation, std::initializer_list<std::string> arguments) const
{
    std::vector<std::string> args{DescribeTool(this)};
    args.insert(args.end(), arguments.begin(), arguments.end());
    Journal::Instance().Add("engine", std::string("Tool.") + operation, std::move(args));
}

void Tool::ForceCursorInvalidate() { Record("ForceCursorInvalidate"); }
void Tool::PostContextMenuFirst() { Record("PostContextMenuFirst"); }
void Tool::PostContextMenuSecond() { Record("PostContextMenuSecond"); }

bool Tool::SetSelectionBox()
{
    Record("SetSelectionBox");
    return m_canSetSelectionBox;
}

bool Tool::CanDelete(bool) const { return m_canDelete; }

bool Tool::Delete(bool all)
{
    Record("Delete", {Journal::Bool(all)});
    return m_canDelete;
}

void DevelopTool::SetMode(Mode mode)
{
    m_mode = mode;
    Record("SetMode", {Journal::Number(int(mode))});
}

void LiquifyTool::SetMode(Mode mode)
{
    m_mode = mode;
    Record("SetMode", {Journal::Number(int(mode))});
}

void LiquifyTool::ResetMask() { Record("ResetMask"); }
void LiquifyTool::FillMask() { Record("FillMask"); }
void LiquifyTool::InvertMask() { Record("InvertMask"); }

void RefineSelectionTool::SetRefiningMask(bool refining)
{
    m_refiningMask = refining;
    Record("SetRefiningMask", {Journal::Bool(refining)});
}

void AssetDropper::SetObject(Kernel::Counted<Node> node, Kernel::Counted<const Story::StyleSheet> styleSheet)
{
    Journal::Instance().Add("engine", "AssetDropper.SetObject",
                            {Journal::Handle("node", node.Get()), Journal::Handle("stylesheet", styleSheet.Get())});
    m_node = std::move(node);
    m_styleSheet = std::move(styleSheet);
}

void AddStandardTools(DocumentController& document)
{
    if (!document.m_tools.empty()) return;
    std::map<ToolID, Kernel::Counted<Tool>> tools;
    auto add = [&](Tool* tool) { tools.emplace(tool->GetToolID(), Kernel::Counted<Tool>(tool)); };
    add(new ViewTool); add(new SelectTool); add(new SelectExportableTool); add(new NodeTool); add(new ShapeNodeTool);
    add(new TransformTool); add(new ZoomTool); add(new SliceTool); add(new TextTool); add(new FillToolBase);
    add(new FillTool); add(new TableTextTool); add(new PlaceTool); add(new DevelopTool); add(new LiquifyTool);
    add(new RefineSelectionTool);
    add(new GaussianTool); add(new CameraShakeBlurTool); add(new VignetteTool); add(new RemoveVignetteTool);
    add(new HighPassTool); add(new FrequencySeparationTool); add(new MedianTool); add(new DustAndScratchesTool);
    add(new ShearTool); add(new BilateralTool); add(new PerlinNoiseTool); add(new PerspectiveTool);
    add(new PinchPunchTool); add(new RippleTool); add(new LensDistortionTool); add(new LensCorrectionTool);
    add(new BoxTool); add(new HalftoneTool); add(new MaximumTool); add(new MinimumTool); add(new HazeRemovalTool);
    add(new NoiseReductionTool); add(new FFTDenoiseTool); add(new PixelateTool); add(new NewClarityTool);
    add(new SelectSampledColourTool); add(new FeatherSelectionTool); add(new SmoothSelectionTool);
    add(new DefringeTool); add(new DisplacementMapTool); add(new MirrorTool); add(new MatteTool);
    add(new RasterFillTool); add(new CustomBlurTool); add(new NewShadowsHighlightsTool); add(new MeshWarpTool);
    using namespace RasterTools;
    add(new LensBlurTool); add(new DiffuseGlowTool); add(new MotionBlurTool); add(new EmbossTool);
    add(new RadialBlurTool); add(new ZoomBlurTool); add(new TwirlTool); add(new DeformTool); add(new SphereTool);
    add(new EquationTransformTool); add(new ProceduralTextureTool); add(new NoiseTool); add(new DiffuseTool);
    add(new UnsharpMaskTool); add(new GrowShrinkSelectionTool); add(new OutlineSelectionTool);
    add(new DepthOfFieldTool); add(new FieldBlurTool); add(new ZMapBlurTool); add(new ApplyImageTool);
    add(new RasterFadeRewindTool); add(new LightingTool); add(new VoronoiTool); add(new AstroRemoveBackgroundTool);
    add(new AffineTool(&document));
    for (const auto& [id, name] : ToolNames())
        if (!tools.count(id)) tools.emplace(id, Kernel::MakeCounted<Tool>(id));
    for (auto& [id, tool] : tools) document.AddTool(tool);
}
