// The app framework's texts and tool groups.
#include "platform/appframework/Texts.h"

#include <array>
#include <map>

namespace Tessaron {

Kernel::LocalisedString NodeToolContextToolbarStrings::ConvertSharpMenuTitle() { return "Convert to Sharp"; }
Kernel::LocalisedString NodeToolContextToolbarStrings::ConvertSmoothMenuTitle() { return "Convert to Smooth"; }
Kernel::LocalisedString NodeToolContextToolbarStrings::ConvertSmartMenuTitle() { return "Convert to Smart"; }
Kernel::LocalisedString NodeToolContextToolbarStrings::ActionSplitMenuTitle() { return "Split Curve"; }
Kernel::LocalisedString NodeToolContextToolbarStrings::ActionBreakMenuTitle() { return "Break Curve"; }
Kernel::LocalisedString NodeToolContextToolbarStrings::ActionCloseMenuTitle() { return "Close Curve"; }
Kernel::LocalisedString NodeToolContextToolbarStrings::ActionReverseMenuTitle() { return "Reverse Curve"; }
Kernel::LocalisedString NodeToolContextToolbarStrings::ActionDeleteNodeTitle() { return "Delete Node"; }
Kernel::LocalisedString NodeToolContextToolbarStrings::ActionFitToCurveDeleteNodeTitle() { return "Delete Node and Fit Curve"; }

Kernel::LocalisedString UIBlendModes::GetText(Renderer::FillBlendMode::BlendMode mode)
{
    static const std::array<const char*, 32> names{
        "Normal", "Darken", "Darker Colour", "Multiply", "Colour Burn", "Linear Burn", "Lighten", "Lighter Colour",
        "Screen", "Colour Dodge", "Add", "Overlay", "Soft Light", "Hard Light", "Vivid Light", "Pin Light",
        "Linear Light", "Hard Mix", "Difference", "Exclusion", "Subtract", "Divide", "Hue", "Saturation",
        "Luminosity", "Colour", "Average", "Negation", "Reflect", "Glow", "Contrast Negate", "Erase"};
    const auto index = static_cast<std::int64_t>(mode);
    if (index < 0 || index >= std::int64_t(names.size())) return {};
    return Kernel::LocalisedString(names[std::size_t(index)]);
}

ToolID GetGeneralToolID(ToolID tool)
{
    static const std::map<ToolID, ToolID> groups{
        {8, 7}, {9, 7},                        // the shape tools
        {128, 127}, {129, 127}, {130, 127},    // the marquee tools
        {243, 242}, {244, 242}, {245, 242},    // the isometric tools
        {43, 42}, {133, 42},                   // the erase tools
        {45, 44}, {46, 44},                    // the dodge, burn and sponge brushes
    };
    auto it = groups.find(tool);
    return it == groups.end() ? tool : it->second;
}

bool FieldFormatController::IsFormattable(Kernel::Counted<const Story::FormattableFieldGlyph> glyph)
{
    return glyph && glyph->IsFormattable();
}

}  // namespace Tessaron
