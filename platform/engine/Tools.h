// The document's tools: the Tool base with its operations and every tool class tested by type.
#pragma once

#include <cstdint>

#include "platform/engine/ContextMenuRequest.h"
#include "platform/engine/Selection.h"
#include "platform/engine/Story.h"
#include "platform/engine/ToolID.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

// A tool of a document. The answers of its queries are the state the
// document left it in (set through the Set... members); the operations that
// act on the document are journalled (library "engine").
class Tool : public virtual Kernel::Countable {
public:
    explicit Tool(ToolID id) : m_toolID(id) {}
    ~Tool() override = default;

    ToolID GetToolID() const { return m_toolID; }
    Kernel::LocalisedString GetDescription() const { return GetToolIDDescription(m_toolID); }

    bool CanEnqueueCommands() const { return m_canEnqueueCommands; }
    // Makes the canvas ask the tool for its cursor again.
    void ForceCursorInvalidate();

    virtual bool IsEditingText() const { return m_editingText; }
    // Told before and after a context menu of the tool is shown.
    virtual void PostContextMenuFirst();
    virtual void PostContextMenuSecond();
    virtual bool CanSetSelectionBox() const { return m_canSetSelectionBox; }
    // Answers whether it did (only when it can).
    virtual bool SetSelectionBox();
    virtual bool CanDelete(bool all) const;
    // Answers whether it deleted (only when it can).
    virtual bool Delete(bool all);

    void SetCanEnqueueCommands(bool can) { m_canEnqueueCommands = can; }
    void SetEditingText(bool editing) { m_editingText = editing; }
    void SetCanSetSelectionBox(bool can) { m_canSetSelectionBox = can; }
    void SetCanDelete(bool can) { m_canDelete = can; }

protected:
    void Record(const char* operation, std::initializer_list<std::string> arguments = {}) const;

private:
    ToolID m_toolID;
    bool m_canEnqueueCommands = true;
    bool m_editingText = false;
    bool m_canSetSelectionBox = false;
    bool m_canDelete = false;
};

// "tool#N" for the journal, "empty" for none.
std::string DescribeTool(const Tool* tool);

// Places an object (a file's node) into the document when the place tool is used.
class AssetDropper {
public:
    // Keeps the node and the style sheet until the next object replaces them.
    void SetObject(Kernel::Counted<Node> node, Kernel::Counted<const Story::StyleSheet> styleSheet);
    const Kernel::Counted<Node>& GetObject() const { return m_node; }
    const Kernel::Counted<const Story::StyleSheet>& GetStyleSheet() const { return m_styleSheet; }

private:
    Kernel::Counted<Node> m_node;
    Kernel::Counted<const Story::StyleSheet> m_styleSheet;
};

// A tool class with its default number; every one can be subclassed.
#define VELMIRA_TOOL_CLASS(Name, Base, defaultID)                  \
    class Name : public Base {                                    \
    public:                                                       \
        explicit Name(ToolID id = defaultID) : Base(id) {}        \
    };

VELMIRA_TOOL_CLASS(ViewTool, Tool, ToolNumber::View)
VELMIRA_TOOL_CLASS(SelectTool, Tool, ToolNumber::Move)
// Not a SelectTool: callers test SelectTool first and must tell the two apart.
VELMIRA_TOOL_CLASS(SelectExportableTool, Tool, ToolNumber::SelectExportable)
VELMIRA_TOOL_CLASS(NodeTool, Tool, ToolNumber::Node)
VELMIRA_TOOL_CLASS(ShapeNodeTool, Tool, ToolNumber::ShapeNode)
VELMIRA_TOOL_CLASS(TransformTool, Tool, ToolNumber::Transform)
VELMIRA_TOOL_CLASS(ZoomTool, Tool, ToolNumber::Zoom)
VELMIRA_TOOL_CLASS(SliceTool, Tool, ToolNumber::Slice)
// The text tool; what is selected in the text it edits.
class TextTool : public Tool {
public:
    explicit TextTool(ToolID id = ToolNumber::ArtisticText) : Tool(id) {}

    // The selected text field, its text flow and language, and whether the
    // caret is on the field; all empty when no field is selected.
    Kernel::Counted<const Story::FormattableFieldGlyph> m_selectedField;
    Kernel::JailCounted<TextFlow> m_selectedFieldFlow;
    Kernel::Counted<const Story::Language> m_selectedFieldLanguage;
    bool m_onField = false;
};
VELMIRA_TOOL_CLASS(FillToolBase, Tool, ToolNumber::Gradient)
VELMIRA_TOOL_CLASS(FillTool, FillToolBase, ToolNumber::Fill)

// A text tool for tables; its context-menu requests carry the table index.
class TableTextTool : public TextTool {
public:
    explicit TableTextTool(ToolID id = ToolNumber::Table) : TextTool(id) {}

    class ContextMenuData : public ContextMenuAdditionalData {
    public:
        explicit ContextMenuData(std::int32_t tableIndex) : m_tableIndex(tableIndex) {}
        std::int32_t m_tableIndex;
    };
};

// The tool that places a file's content; holds the dropper that does it.
class PlaceTool : public Tool {
public:
    explicit PlaceTool(ToolID id = ToolNumber::Place) : Tool(id) {}
    AssetDropper& GetAssetDropper() { return m_dropper; }
    const AssetDropper& GetAssetDropper() const { return m_dropper; }

private:
    AssetDropper m_dropper;
};

class DevelopTool : public Tool {
public:
    enum Mode : std::int32_t { Mode0 = 0, Mode1, Mode2, Mode3, Mode4, Mode5, Mode6, Mode7, Mode8 };
    explicit DevelopTool(ToolID id = ToolNumber::DevelopView) : Tool(id) {}
    Mode GetMode() const { return m_mode; }
    // Journalled: the mode is the tool's visible state.
    void SetMode(Mode mode);

private:
    Mode m_mode = Mode0;
};

class LiquifyTool : public Tool {
public:
    enum Mode : std::int32_t { Mode0 = 0, Mode1, Mode2, Mode3, Mode4, Mode5, Mode6, Mode7, Mode8, Mode9, Mode10, Mode11 };
    explicit LiquifyTool(ToolID id = ToolNumber::LiquifyForward) : Tool(id) {}
    Mode GetMode() const { return m_mode; }
    void SetMode(Mode mode);
    void ResetMask();
    void FillMask();
    void InvertMask();

private:
    Mode m_mode = Mode0;
};

class RefineSelectionTool : public Tool {
public:
    explicit RefineSelectionTool(ToolID id = ToolNumber::RefineSelection) : Tool(id) {}
    bool IsRefiningMask() const { return m_refiningMask; }
    void SetRefiningMask(bool refining);

private:
    bool m_refiningMask = true;
};

// The raster filter tools of the document.
VELMIRA_TOOL_CLASS(GaussianTool, Tool, ToolNumber::GaussianBlur)
VELMIRA_TOOL_CLASS(CameraShakeBlurTool, Tool, ToolNumber::CameraShakeBlur)
VELMIRA_TOOL_CLASS(VignetteTool, Tool, ToolNumber::Vignette)
VELMIRA_TOOL_CLASS(RemoveVignetteTool, Tool, ToolNumber::RemoveVignette)
VELMIRA_TOOL_CLASS(HighPassTool, Tool, ToolNumber::HighPass)
VELMIRA_TOOL_CLASS(FrequencySeparationTool, Tool, ToolNumber::FrequencySeparation)
VELMIRA_TOOL_CLASS(MedianTool, Tool, ToolNumber::MedianBlur)
VELMIRA_TOOL_CLASS(DustAndScratchesTool, Tool, ToolNumber::DustAndScratches)
VELMIRA_TOOL_CLASS(ShearTool, Tool, ToolNumber::Shear)
VELMIRA_TOOL_CLASS(BilateralTool, Tool, ToolNumber::BilateralBlur)
VELMIRA_TOOL_CLASS(PerlinNoiseTool, Tool, ToolNumber::PerlinNoise)
VELMIRA_TOOL_CLASS(PerspectiveTool, Tool, ToolNumber::Perspective)
VELMIRA_TOOL_CLASS(PinchPunchTool, Tool, ToolNumber::PinchPunch)
VELMIRA_TOOL_CLASS(RippleTool, Tool, ToolNumber::Ripple)
VELMIRA_TOOL_CLASS(LensDistortionTool, Tool, ToolNumber::LensDistortion)
VELMIRA_TOOL_CLASS(LensCorrectionTool, Tool, ToolNumber::LensCorrection)
VELMIRA_TOOL_CLASS(BoxTool, Tool, ToolNumber::BoxBlur)
VELMIRA_TOOL_CLASS(HalftoneTool, Tool, ToolNumber::Halftone)
VELMIRA_TOOL_CLASS(MaximumTool, Tool, ToolNumber::Maximum)
VELMIRA_TOOL_CLASS(MinimumTool, Tool, ToolNumber::Minimum)
VELMIRA_TOOL_CLASS(HazeRemovalTool, Tool, ToolNumber::HazeRemoval)
VELMIRA_TOOL_CLASS(NoiseReductionTool, Tool, ToolNumber::NoiseReduction)
VELMIRA_TOOL_CLASS(FFTDenoiseTool, Tool, ToolNumber::FFTDenoise)
VELMIRA_TOOL_CLASS(PixelateTool, Tool, ToolNumber::Pixelate)
VELMIRA_TOOL_CLASS(NewClarityTool, Tool, ToolNumber::Clarity)
VELMIRA_TOOL_CLASS(SelectSampledColourTool, Tool, ToolNumber::SelectSampledColour)
VELMIRA_TOOL_CLASS(FeatherSelectionTool, Tool, ToolNumber::FeatherSelection)
VELMIRA_TOOL_CLASS(SmoothSelectionTool, Tool, ToolNumber::SmoothSelection)
VELMIRA_TOOL_CLASS(DefringeTool, Tool, ToolNumber::Defringe)
VELMIRA_TOOL_CLASS(DisplacementMapTool, Tool, ToolNumber::DisplacementMap)
VELMIRA_TOOL_CLASS(MirrorTool, Tool, ToolNumber::Mirror)
VELMIRA_TOOL_CLASS(MatteTool, Tool, ToolNumber::Matte)
// Not a FillTool: the fill tool of the toolbar is found as the first FillTool.
VELMIRA_TOOL_CLASS(RasterFillTool, Tool, ToolNumber::PixelFill)
VELMIRA_TOOL_CLASS(CustomBlurTool, Tool, ToolNumber::CustomBlur)
VELMIRA_TOOL_CLASS(NewShadowsHighlightsTool, Tool, ToolNumber::ShadowsAndHighlights)
VELMIRA_TOOL_CLASS(MeshWarpTool, Tool, ToolNumber::MeshWarp)

// The raster tools library's filter tools.
namespace RasterTools {
VELMIRA_TOOL_CLASS(LensBlurTool, Tool, ToolNumber::LensBlur)
VELMIRA_TOOL_CLASS(DiffuseGlowTool, Tool, ToolNumber::DiffuseGlow)
VELMIRA_TOOL_CLASS(MotionBlurTool, Tool, ToolNumber::MotionBlur)
VELMIRA_TOOL_CLASS(EmbossTool, Tool, ToolNumber::Emboss)
VELMIRA_TOOL_CLASS(RadialBlurTool, Tool, ToolNumber::RadialBlur)
VELMIRA_TOOL_CLASS(ZoomBlurTool, Tool, ToolNumber::ZoomBlur)
VELMIRA_TOOL_CLASS(TwirlTool, Tool, ToolNumber::Twirl)
VELMIRA_TOOL_CLASS(DeformTool, Tool, ToolNumber::Deform)
VELMIRA_TOOL_CLASS(SphereTool, Tool, ToolNumber::Sphere)
VELMIRA_TOOL_CLASS(EquationTransformTool, Tool, ToolNumber::Equations)
VELMIRA_TOOL_CLASS(ProceduralTextureTool, Tool, ToolNumber::ProceduralTexture)
VELMIRA_TOOL_CLASS(NoiseTool, Tool, ToolNumber::AddNoise)
VELMIRA_TOOL_CLASS(DiffuseTool, Tool, ToolNumber::Diffuse)
VELMIRA_TOOL_CLASS(UnsharpMaskTool, Tool, ToolNumber::UnsharpMask)
VELMIRA_TOOL_CLASS(GrowShrinkSelectionTool, Tool, ToolNumber::GrowShrinkSelection)
VELMIRA_TOOL_CLASS(OutlineSelectionTool, Tool, ToolNumber::OutlineSelection)
VELMIRA_TOOL_CLASS(DepthOfFieldTool, Tool, ToolNumber::DepthOfField)
VELMIRA_TOOL_CLASS(FieldBlurTool, Tool, ToolNumber::FieldBlur)
VELMIRA_TOOL_CLASS(ZMapBlurTool, Tool, ToolNumber::ZMapBlur)
VELMIRA_TOOL_CLASS(ApplyImageTool, Tool, ToolNumber::ApplyImage)
VELMIRA_TOOL_CLASS(RasterFadeRewindTool, Tool, ToolNumber::Fade)
VELMIRA_TOOL_CLASS(LightingTool, Tool, ToolNumber::Lighting)
VELMIRA_TOOL_CLASS(VoronoiTool, Tool, ToolNumber::Voronoi)
VELMIRA_TOOL_CLASS(AstroRemoveBackgroundTool, Tool, ToolNumber::RemoveBackground)
}  // namespace RasterTools
#undef VELMIRA_TOOL_CLASS

class DocumentController;

// Gives a document the listed tools, each of its listed class, in number
// order. A document that has tools keeps them.
void AddStandardTools(DocumentController& document);
