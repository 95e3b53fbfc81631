// The blend-mode shortcuts several persona tables share.
#include <cstdint>
#include <optional>

#include "appshell/Localisation.h"
#include "commands/KeyboardAcceleratorPopulator.h"
#include "platform/appframework/Texts.h"
#include "platform/appkit/NSEvent.h"
#include "platform/engine/AdjustmentParams.h"
#include "platform/kernel/FourCharacterCode.h"
#include "platform/uiframework/Managers.h"
#include "platform/uiframework/NSMakeString.h"

namespace {

// Registers the default blend-mode shortcuts on the view commands, all under one category. Shift
// with = and - steps to the next and previous mode. Each table entry then binds its action, with
// Shift+Option and its letter when it has one. Titles come from each mode's display text rather
// than from the action name.
constexpr std::uint32_t kBlendCategory = Kernel::FourCharacterCode("blen");
// Every lettered mode shortcut uses Shift and Option together.
constexpr NSUInteger kShiftOption = NSEventModifierFlagShift | NSEventModifierFlagOption;

using Mode = Renderer::FillBlendMode::BlendMode;

// One mode entry; a null key is an entry without one. The list's order is the
// shortcut editor's, not the order of the modes.
struct ModeKey {
    // Selector name sent to the view commands.
    const char* action;
    // A single lowercase letter; the 22 letters in the table are all distinct.
    const char* key;
    Mode mode;
};

// 32 entries: 22 with a letter and 10 without.
constexpr ModeKey kModeKeys[] = {
    {"setToNormalBlendMode:", "n", Mode::Normal},
    {"setToDarkenBlendMode:", "k", Mode::Darken},
    {"setToMultiplyBlendMode:", "m", Mode::Multiply},
    {"setToColourBurnBlendMode:", "b", Mode::ColourBurn},
    {"setToLinearBurnBlendMode:", "a", Mode::LinearBurn},
    {"setToDarkerColorBlendMode:", nullptr, Mode::DarkerColor},
    {"setToLightenBlendMode:", "g", Mode::Lighten},
    {"setToScreenBlendMode:", "s", Mode::Screen},
    {"setToColourDodgeBlendMode:", "d", Mode::ColourDodge},
    {"setToAddBlendMode:", "w", Mode::Add},
    {"setToLighterColorBlendMode:", nullptr, Mode::LighterColor},
    {"setToOverlayBlendMode:", "o", Mode::Overlay},
    {"setToSoftLightBlendMode:", "f", Mode::SoftLight},
    {"setToHardLightBlendMode:", "h", Mode::HardLight},
    {"setToVividLightBlendMode:", "v", Mode::VividLight},
    {"setToLinearLightBlendMode:", "j", Mode::LinearLight},
    {"setToPinLightBlendMode:", "z", Mode::PinLight},
    {"setToHardMixBlendMode:", "l", Mode::HardMix},
    {"setToDifferenceBlendMode:", "e", Mode::Difference},
    {"setToExclusionBlendMode:", "x", Mode::Exclusion},
    {"setToSubtractBlendMode:", nullptr, Mode::Subtract},
    {"setToDivideBlendMode:", nullptr, Mode::Divide},
    {"setToHueBlendMode:", "u", Mode::Hue},
    {"setToSaturationBlendMode:", "t", Mode::Saturation},
    {"setToColourBlendMode:", "c", Mode::Colour},
    {"setToLuminosityBlendMode:", "y", Mode::Luminosity},
    {"setToAverageBlendMode:", nullptr, Mode::Average},
    {"setToNegationBlendMode:", nullptr, Mode::Negation},
    {"setToReflectBlendMode:", nullptr, Mode::Reflect},
    {"setToGlowBlendMode:", nullptr, Mode::Glow},
    {"setToContrastInvertBlendMode:", nullptr, Mode::ContrastInvert},
    {"setToEraseBlendMode:", nullptr, Mode::Erase},
};

}  // namespace

void ToolsKeyboardAcceleratorPopulator::registerDefaultBlendModeKeys()
{
    // The target of every shortcut registered here.
    NSObject* viewCommands = CommandControllerManager::GetInstance()->viewCommands();
    const NSString context("Accelerator key");

    // The stepping shortcuts use Shift alone, unlike the per-mode ones.
    registerKey(NSString("="), NSEventModifierFlagShift, sel("setToNextBlendMode:"), viewCommands,
                LocalisedStringWithContext(NSString("Next Blend Mode"), context), nullptr, kBlendCategory);
    registerKey(NSString("-"), NSEventModifierFlagShift, sel("setToPreviousBlendMode:"), viewCommands,
                LocalisedStringWithContext(NSString("Previous Blend Mode"), context), nullptr, kBlendCategory);

    for (const ModeKey& row : kModeKeys) {
        // The title follows the mode's display text, so it stays right even if the table's order
        // changes.
        const NSString title = NSMakeString(Tessaron::UIBlendModes::GetText(row.mode));
        // Entries without a letter are still registered by selector, so they get a title and
        // category but no default key.
        if (row.key)
            registerKey(NSString(row.key), kShiftOption, sel(row.action), viewCommands, title, nullptr, kBlendCategory);
        else
            registerSelector(sel(row.action), viewCommands, title, nullptr, kBlendCategory);
    }
}
