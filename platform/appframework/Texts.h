// The app framework's texts and tool groups: node-tool menu titles, blend-mode names, general tools, field formats.
#pragma once

#include "platform/engine/AdjustmentParams.h"
#include "platform/engine/Story.h"
#include "platform/engine/ToolID.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

namespace Tessaron {

// Titles of the node tool's curve-node commands.
struct NodeToolContextToolbarStrings {
    static Kernel::LocalisedString ConvertSharpMenuTitle();
    static Kernel::LocalisedString ConvertSmoothMenuTitle();
    static Kernel::LocalisedString ConvertSmartMenuTitle();
    static Kernel::LocalisedString ActionSplitMenuTitle();
    static Kernel::LocalisedString ActionBreakMenuTitle();
    static Kernel::LocalisedString ActionCloseMenuTitle();
    static Kernel::LocalisedString ActionReverseMenuTitle();
    static Kernel::LocalisedString ActionDeleteNodeTitle();
    static Kernel::LocalisedString ActionFitToCurveDeleteNodeTitle();
};

struct UIBlendModes {
    // The name of a layer blend mode (0 to 31); "" for any other value.
    static Kernel::LocalisedString GetText(Renderer::FillBlendMode::BlendMode mode);
};

// The tool that stands for a group of tools on the toolbar (the marquee
// tools stand for the rectangular one, and so on); most tools stand for themselves.
ToolID GetGeneralToolID(ToolID tool);

struct FieldFormatController {
    // Whether the field's format can be edited; false for no field.
    static bool IsFormattable(Kernel::Counted<const Story::FormattableFieldGlyph> glyph);
};

}  // namespace Tessaron
