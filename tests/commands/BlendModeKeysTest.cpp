// The shared blend-mode shortcuts: the 34 entries in order, their keys, titles and target, and a key press reaching the view commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "commands/KeyboardAcceleratorPopulator.h"
#include "platform/appframework/Texts.h"
#include "platform/kernel/Journal.h"
#include "platform/uiframework/KeyEquivalentData.h"
#include "platform/uiframework/Managers.h"
#include "tests/commands/ModifierMasks.h"
#include "tests/support/ResourcesFolder.h"

namespace {

using namespace TestKeys;
constexpr std::uint32_t kBlend = 0x626C656E;  // 'blen'

// One expected shortcut entry. kRows lists the entries in the order the populator must register
// them, and the first test compares them by index.
struct Row {
    const char* action;
    const char* key;  // "" for an entry without a key
    NSUInteger mask;
    int mode;         // the mode whose name is the title; -1 for a stepping key
    const char* title;  // the stepping keys' English titles
};

// Transcribed row by row from the product's list of blend-mode shortcuts.
const Row kRows[] = {
    {"setToNextBlendMode:", "=", kShift, -1, "Next Blend Mode"},
    {"setToPreviousBlendMode:", "-", kShift, -1, "Previous Blend Mode"},
    {"setToNormalBlendMode:", "n", kShift | kOption, 0, nullptr},
    {"setToDarkenBlendMode:", "k", kShift | kOption, 1, nullptr},
    {"setToMultiplyBlendMode:", "m", kShift | kOption, 3, nullptr},
    {"setToColourBurnBlendMode:", "b", kShift | kOption, 4, nullptr},
    {"setToLinearBurnBlendMode:", "a", kShift | kOption, 5, nullptr},
    {"setToDarkerColorBlendMode:", "", 0, 2, nullptr},
    {"setToLightenBlendMode:", "g", kShift | kOption, 6, nullptr},
    {"setToScreenBlendMode:", "s", kShift | kOption, 8, nullptr},
    {"setToColourDodgeBlendMode:", "d", kShift | kOption, 9, nullptr},
    {"setToAddBlendMode:", "w", kShift | kOption, 10, nullptr},
    {"setToLighterColorBlendMode:", "", 0, 7, nullptr},
    {"setToOverlayBlendMode:", "o", kShift | kOption, 11, nullptr},
    {"setToSoftLightBlendMode:", "f", kShift | kOption, 12, nullptr},
    {"setToHardLightBlendMode:", "h", kShift | kOption, 13, nullptr},
    {"setToVividLightBlendMode:", "v", kShift | kOption, 14, nullptr},
    {"setToLinearLightBlendMode:", "j", kShift | kOption, 16, nullptr},
    {"setToPinLightBlendMode:", "z", kShift | kOption, 15, nullptr},
    {"setToHardMixBlendMode:", "l", kShift | kOption, 17, nullptr},
    {"setToDifferenceBlendMode:", "e", kShift | kOption, 18, nullptr},
    {"setToExclusionBlendMode:", "x", kShift | kOption, 19, nullptr},
    {"setToSubtractBlendMode:", "", 0, 20, nullptr},
    {"setToDivideBlendMode:", "", 0, 21, nullptr},
    {"setToHueBlendMode:", "u", kShift | kOption, 22, nullptr},
    {"setToSaturationBlendMode:", "t", kShift | kOption, 23, nullptr},
    {"setToColourBlendMode:", "c", kShift | kOption, 25, nullptr},
    {"setToLuminosityBlendMode:", "y", kShift | kOption, 24, nullptr},
    {"setToAverageBlendMode:", "", 0, 26, nullptr},
    {"setToNegationBlendMode:", "", 0, 27, nullptr},
    {"setToReflectBlendMode:", "", 0, 28, nullptr},
    {"setToGlowBlendMode:", "", 0, 29, nullptr},
    {"setToContrastInvertBlendMode:", "", 0, 30, nullptr},
    {"setToEraseBlendMode:", "", 0, 31, nullptr},
};

// Each test gets a fresh populator holding only the default blend-mode keys, so counts such as 34
// and 24 refer to these entries alone.
class BlendModeKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        populator = New<ToolsKeyboardAcceleratorPopulator>();
        populator->registerDefaultBlendModeKeys();
    }
    // Reads entry i as KeyEquivalentData, so the tests can read the shortcut's fields directly.
    static KeyEquivalentData* At(const NSArray* entries, NSUInteger i) { return entries->objectAtIndex<KeyEquivalentData>(i); }
    // This is the target every blend-mode entry must point at. It is fetched from the shared
    // command controller manager on each call.
    static NSObject* ViewCommands() { return CommandControllerManager::GetInstance()->viewCommands(); }

    Ref<ToolsKeyboardAcceleratorPopulator> populator;
};

TEST_F(BlendModeKeys, RegistersTheThirtyFourEntriesInOrder)
{
    const NSArray* entries = populator->shortcuts();
    ASSERT_EQ(entries->count(), std::size(kRows));
    for (NSUInteger i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        SCOPED_TRACE(row.action);
        const KeyEquivalentData* entry = At(entries, i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->action(), sel(row.action));
        EXPECT_EQ(entry->key().str(), row.key);
        EXPECT_EQ(entry->modifierMask(), row.mask);
        // A stepping row (mode -1) expects its literal English title. Every other row expects the
        // display name the blend-mode text table gives for its mode number, so these titles come
        // from that table rather than from kRows.
        const std::string title = row.mode < 0 ? std::string(row.title)
                                               : Tessaron::UIBlendModes::GetText(Renderer::FillBlendMode::BlendMode(row.mode)).str();
        // Guards against an empty expected title, which would otherwise match an entry whose title
        // was never set.
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(entry->title().str(), title);
        EXPECT_EQ(entry->target(), ViewCommands());
        EXPECT_EQ(entry->superTitle(), nullptr);
        EXPECT_EQ(entry->categoryUID(), kBlend);
        // No blend-mode entry belongs to a tool, which is why the studio list below is expected to
        // be empty.
        EXPECT_EQ(entry->associatedToolID(), kNoTool);
    }
}

TEST_F(BlendModeKeys, KeysMatchTheirModifiersExactly)
{
    // datasWithKey matches the key and the whole modifier mask. Shift+Option+n finds only Normal,
    // while Option alone finds nothing. "=" with no modifiers also finds nothing, though "=" is
    // registered with Shift.
    Ref<NSArray> normal = populator->datasWithKey(NSString("n"), kShift | kOption);
    ASSERT_EQ(normal->count(), 1u);
    EXPECT_EQ(At(normal.get(), 0)->action(), sel("setToNormalBlendMode:"));
    EXPECT_EQ(populator->datasWithKey(NSString("n"), kOption)->count(), 0u);
    EXPECT_EQ(populator->datasWithKey(NSString("="), 0)->count(), 0u);
}

TEST_F(BlendModeKeys, KeylessEntriesAreListedOnlyWithDeactivatedOnes)
{
    // 34 entries less the 10 rows whose key is "" gives the 24 returned when only activated
    // entries are asked for. Asking for all entries returns every one of the 34.
    EXPECT_EQ(populator->nonToolKeyEquivalentDatasWithActivatedOnly(true)->count(), 24u);
    EXPECT_EQ(populator->nonToolKeyEquivalentDatasWithActivatedOnly(false)->count(), 34u);
    EXPECT_EQ(populator->studioKeyEquivalentDatasWithActivatedOnly(false)->count(), 0u);
}

TEST_F(BlendModeKeys, TheSteppingKeysAreTranslatedAsAcceleratorKeys)
{
    Ref<ToolsKeyboardAcceleratorPopulator> translated;
    {
        // The resources folder lives only inside this block, so the translated strings are in use
        // while the second populator registers its keys. The checks after the block show that
        // titles are looked up at registration and kept.
        TestSupport::ResourcesFolder resources;
        // Only the string qualified with "[Accelerator key]" is taken. The unqualified "Previous
        // Blend Mode" line is ignored, so that title stays English.
        resources.WriteStrings("\"Next Blend Mode [Accelerator key]\" = \"Blend Mode Forward\";\n"
                               "\"Previous Blend Mode\" = \"Wrong context\";\n");
        resources.Use();
        translated = New<ToolsKeyboardAcceleratorPopulator>();
        translated->registerDefaultBlendModeKeys();
    }

    EXPECT_EQ(At(translated->shortcuts(), 0)->title().str(), "Blend Mode Forward");
    EXPECT_EQ(At(translated->shortcuts(), 1)->title().str(), "Previous Blend Mode");
}

TEST_F(BlendModeKeys, ShiftEqualsSendsNextBlendModeToTheViewCommandsWithTheTable)
{
    // Only journal lines written after this point are compared, so output from setup or earlier
    // tests does not matter.
    const std::size_t start = platform::Journal::Instance().Size();
    // acceptKey must report true for each registered key, with the exact mask it was registered
    // with.
    EXPECT_TRUE(populator->acceptKey(NSString("="), kShift));
    EXPECT_TRUE(populator->acceptKey(NSString("y"), kShift | kOption));
    // The journal names the sender by its handle, so each expected line shows the populator as the
    // argument passed to the view command.
    const std::string sender = platform::Journal::Handle(populator->className(), populator.get());
    EXPECT_EQ(platform::Journal::Instance().LinesSince(start),
              (std::vector<std::string>{"UIFramework viewCommands.setToNextBlendMode:(" + sender + ")",
                                        "UIFramework viewCommands.setToLuminosityBlendMode:(" + sender + ")"}));
}

}  // namespace
