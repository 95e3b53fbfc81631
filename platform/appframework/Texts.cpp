// The app framework's texts and tool groups.
#include "platform/appframework/Texts.h"

#include <array>
#include <map>
#include <mutex>

#include "platform/appframework/testing/AppFrameworkTesting.h"

namespace {

// Every tool here is its own general tool (each has its own shortcut entries),
// but for what tests set.
struct GeneralToolMap {
    // Every reader and writer of the map takes this lock first, so tests may change the mapping
    // while other threads ask for general tools.
    std::mutex lock;
    // Holds only tools whose general tool differs from themselves; a tool with no entry stands for
    // itself.
    std::map<ToolID, ToolID> general;
};

GeneralToolMap& GeneralTools()
{
    // Made on first use and never deleted, so lookups still work while other static objects are
    // being destroyed at exit.
    static GeneralToolMap* map = new GeneralToolMap;
    return *map;
}

}  // namespace

namespace appframework::testing {

void SetGeneralToolID(ToolID tool, ToolID general)
{
    std::lock_guard<std::mutex> hold(GeneralTools().lock);
    // Mapping a tool to itself erases its entry instead of storing it, which keeps the map holding
    // only tools that differ from their general tool.
    if (tool == general) GeneralTools().general.erase(tool);
    else GeneralTools().general[tool] = general;
}

void ClearGeneralToolIDs()
{
    std::lock_guard<std::mutex> hold(GeneralTools().lock);
    GeneralTools().general.clear();
}

}  // namespace appframework::testing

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
    // Indexed by the blend mode's integer value, so position i names the mode whose value is i;
    // for example, value 3 gives "Multiply".
    static const std::array<const char*, 32> names{
        "Normal", "Darken", "Darker Colour", "Multiply", "Colour Burn", "Linear Burn", "Lighten", "Lighter Colour",
        "Screen", "Colour Dodge", "Add", "Overlay", "Soft Light", "Hard Light", "Vivid Light", "Pin Light",
        "Linear Light", "Hard Mix", "Difference", "Exclusion", "Subtract", "Divide", "Hue", "Saturation",
        "Luminosity", "Colour", "Average", "Negation", "Reflect", "Glow", "Contrast Negate", "Erase"};
    // Widened to a signed 64-bit value so that negative values are caught before indexing; any
    // value outside 0 to 31 returns an empty string.
    const auto index = static_cast<std::int64_t>(mode);
    if (index < 0 || index >= std::int64_t(names.size())) return {};
    return Kernel::LocalisedString(names[std::size_t(index)]);
}

ToolID GetGeneralToolID(ToolID tool)
{
    std::lock_guard<std::mutex> hold(GeneralTools().lock);
    // With no entry the tool itself is returned, so unmapped tools need no entry in the map.
    auto it = GeneralTools().general.find(tool);
    return it == GeneralTools().general.end() ? tool : it->second;
}

bool FieldFormatController::IsFormattable(Kernel::Counted<const Story::FormattableFieldGlyph> glyph)
{
    // An empty handle answers false without asking the glyph.
    return glyph && glyph->IsFormattable();
}

}  // namespace Tessaron
