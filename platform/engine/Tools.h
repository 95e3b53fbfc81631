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

VELMIRA_TOOL_CLASS(ViewTool, Tool, 0)
VELMIRA_TOOL_CLASS(SelectTool, Tool, 1)
// Not a SelectTool: callers test SelectTool first and must tell the two apart.
VELMIRA_TOOL_CLASS(SelectExportableTool, Tool, 143)
VELMIRA_TOOL_CLASS(NodeTool, Tool, 3)
VELMIRA_TOOL_CLASS(ShapeNodeTool, Tool, 4)
VELMIRA_TOOL_CLASS(TransformTool, Tool, 5)
VELMIRA_TOOL_CLASS(ZoomTool, Tool, 140)
VELMIRA_TOOL_CLASS(SliceTool, Tool, 144)
// The text tool; what is selected in the text it edits.
class TextTool : public Tool {
public:
    explicit TextTool(ToolID id = 122) : Tool(id) {}

    // The selected text field, its text flow and language, and whether the
    // caret is on the field; all empty when no field is selected.
    Kernel::Counted<const Story::FormattableFieldGlyph> m_selectedField;
    Kernel::JailCounted<TextFlow> m_selectedFieldFlow;
    Kernel::Counted<const Story::Language> m_selectedFieldLanguage;
    bool m_onField = false;
};
VELMIRA_TOOL_CLASS(FillToolBase, Tool, 33)
VELMIRA_TOOL_CLASS(FillTool, FillToolBase, 52)

// A text tool for tables; its context-menu requests carry the table index.
class TableTextTool : public TextTool {
public:
    explicit TableTextTool(ToolID id = 231) : TextTool(id) {}

    class ContextMenuData : public ContextMenuAdditionalData {
    public:
        explicit ContextMenuData(std::int32_t tableIndex) : m_tableIndex(tableIndex) {}
        std::int32_t m_tableIndex;
    };
};

// The tool that places a file's content; holds the dropper that does it.
class PlaceTool : public Tool {
public:
    explicit PlaceTool(ToolID id = 126) : Tool(id) {}
    AssetDropper& GetAssetDropper() { return m_dropper; }
    const AssetDropper& GetAssetDropper() const { return m_dropper; }

private:
    AssetDropper m_dropper;
};

class DevelopTool : public Tool {
public:
    enum Mode : std::int32_t { Mode0 = 0, Mode1, Mode2, Mode3, Mode4, Mode5, Mode6, Mode7, Mode8 };
    explicit DevelopTool(ToolID id = 103) : Tool(id) {}
    Mode GetMode() const { return m_mode; }
    // Journalled: the mode is the tool's visible state.
    void SetMode(Mode mode);

private:
    Mode m_mode = Mode0;
};

class LiquifyTool : public Tool {
public:
    enum Mode : std::int32_t { Mode0 = 0, Mode1, Mode2, Mode3, Mode4, Mode5, Mode6, Mode7, Mode8, Mode9, Mode10, Mode11 };
    explicit LiquifyTool(ToolID id = 93) : Tool(id) {}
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
    explicit RefineSelectionTool(ToolID id = 426) : Tool(id) {}
    bool IsRefiningMask() const { return m_refiningMask; }
    void SetRefiningMask(bool refining);

private:
    bool m_refiningMask = true;
};

// The raster filter tools of the document.
VELMIRA_TOOL_CLASS(GaussianTool, Tool, 400)
VELMIRA_TOOL_CLASS(CameraShakeBlurTool, Tool, 401)
VELMIRA_TOOL_CLASS(VignetteTool, Tool, 402)
VELMIRA_TOOL_CLASS(RemoveVignetteTool, Tool, 403)
VELMIRA_TOOL_CLASS(HighPassTool, Tool, 404)
VELMIRA_TOOL_CLASS(FrequencySeparationTool, Tool, 405)
VELMIRA_TOOL_CLASS(MedianTool, Tool, 406)
VELMIRA_TOOL_CLASS(DustAndScratchesTool, Tool, 407)
VELMIRA_TOOL_CLASS(ShearTool, Tool, 408)
VELMIRA_TOOL_CLASS(BilateralTool, Tool, 409)
VELMIRA_TOOL_CLASS(PerlinNoiseTool, Tool, 410)
VELMIRA_TOOL_CLASS(PerspectiveTool, Tool, 411)
VELMIRA_TOOL_CLASS(PinchPunchTool, Tool, 412)
VELMIRA_TOOL_CLASS(RippleTool, Tool, 413)
VELMIRA_TOOL_CLASS(LensDistortionTool, Tool, 414)
VELMIRA_TOOL_CLASS(LensCorrectionTool, Tool, 415)
VELMIRA_TOOL_CLASS(BoxTool, Tool, 416)
VELMIRA_TOOL_CLASS(HalftoneTool, Tool, 417)
VELMIRA_TOOL_CLASS(MaximumTool, Tool, 418)
VELMIRA_TOOL_CLASS(MinimumTool, Tool, 419)
VELMIRA_TOOL_CLASS(HazeRemovalTool, Tool, 420)
VELMIRA_TOOL_CLASS(NoiseReductionTool, Tool, 421)
VELMIRA_TOOL_CLASS(FFTDenoiseTool, Tool, 422)
VELMIRA_TOOL_CLASS(PixelateTool, Tool, 423)
VELMIRA_TOOL_CLASS(NewClarityTool, Tool, 424)
VELMIRA_TOOL_CLASS(SelectSampledColourTool, Tool, 425)
VELMIRA_TOOL_CLASS(FeatherSelectionTool, Tool, 427)
VELMIRA_TOOL_CLASS(SmoothSelectionTool, Tool, 428)
VELMIRA_TOOL_CLASS(DefringeTool, Tool, 429)
VELMIRA_TOOL_CLASS(DisplacementMapTool, Tool, 430)
VELMIRA_TOOL_CLASS(MirrorTool, Tool, 431)
VELMIRA_TOOL_CLASS(MatteTool, Tool, 432)
// Not a FillTool: the fill tool of the toolbar is found as the first FillTool.
VELMIRA_TOOL_CLASS(RasterFillTool, Tool, 433)
VELMIRA_TOOL_CLASS(CustomBlurTool, Tool, 434)
VELMIRA_TOOL_CLASS(NewShadowsHighlightsTool, Tool, 435)
VELMIRA_TOOL_CLASS(MeshWarpTool, Tool, 436)

// The raster tools library's filter tools.
namespace RasterTools {
VELMIRA_TOOL_CLASS(LensBlurTool, Tool, 450)
VELMIRA_TOOL_CLASS(DiffuseGlowTool, Tool, 451)
VELMIRA_TOOL_CLASS(MotionBlurTool, Tool, 452)
VELMIRA_TOOL_CLASS(EmbossTool, Tool, 453)
VELMIRA_TOOL_CLASS(RadialBlurTool, Tool, 454)
VELMIRA_TOOL_CLASS(ZoomBlurTool, Tool, 455)
VELMIRA_TOOL_CLASS(TwirlTool, Tool, 456)
VELMIRA_TOOL_CLASS(DeformTool, Tool, 457)
VELMIRA_TOOL_CLASS(SphereTool, Tool, 458)
VELMIRA_TOOL_CLASS(EquationTransformTool, Tool, 459)
VELMIRA_TOOL_CLASS(ProceduralTextureTool, Tool, 460)
VELMIRA_TOOL_CLASS(NoiseTool, Tool, 461)
VELMIRA_TOOL_CLASS(DiffuseTool, Tool, 462)
VELMIRA_TOOL_CLASS(UnsharpMaskTool, Tool, 463)
VELMIRA_TOOL_CLASS(GrowShrinkSelectionTool, Tool, 464)
VELMIRA_TOOL_CLASS(OutlineSelectionTool, Tool, 465)
VELMIRA_TOOL_CLASS(DepthOfFieldTool, Tool, 466)
VELMIRA_TOOL_CLASS(FieldBlurTool, Tool, 467)
VELMIRA_TOOL_CLASS(ZMapBlurTool, Tool, 468)
VELMIRA_TOOL_CLASS(ApplyImageTool, Tool, 469)
VELMIRA_TOOL_CLASS(RasterFadeRewindTool, Tool, 470)
VELMIRA_TOOL_CLASS(LightingTool, Tool, 471)
VELMIRA_TOOL_CLASS(VoronoiTool, Tool, 472)
VELMIRA_TOOL_CLASS(AstroRemoveBackgroundTool, Tool, 473)
}  // namespace RasterTools
#undef VELMIRA_TOOL_CLASS

class DocumentController;

// Gives a document one tool of every kind above plus a plain tool for each
// other numbered tool, in number order. A document that has tools keeps them.
void AddStandardTools(DocumentController& document);
