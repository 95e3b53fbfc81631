// The app framework's application and personas, texts, tool groups and the policies' flag set.
#include <set>
#include <stdexcept>

#include "platform/appframework/Application.h"
#include "platform/appframework/LibraryDefinitions.h"
#include "platform/appframework/Texts.h"
#include "platform/appframework/testing/AppFrameworkTesting.h"
#include "platform/kernel/FourCharacterCode.h"
#include "platform/kernel/Journal.h"

#include <gtest/gtest.h>

namespace {

// The test depends on every Application built earlier in this process having been destroyed, since
// Current is expected to be null both before this scope and after it.
TEST(TessaronApplication, IsCurrentWhileItLivesAndOnlyOneMayExist)
{
    EXPECT_EQ(Tessaron::Application::Current(), nullptr);
    {
        // Product 0 with build kind 2 is stored as given, and GetProduct and GetBuildKind return
        // those same numbers.
        Tessaron::Application app(Tessaron::Product(0), Tessaron::CloudServices::BuildKind(2), Tessaron::UIParadigm(0));
        EXPECT_EQ(Tessaron::Application::Current(), &app);
        EXPECT_EQ(app.GetProduct(), 0);
        EXPECT_EQ(app.GetBuildKind(), 2);
        // The temporary's own constructor throws, so it is never fully built; Current still
        // pointing at app afterwards shows that a refused construction neither clears nor replaces
        // the registration.
        EXPECT_THROW(Tessaron::Application(Tessaron::Product(1), {}, {}), std::logic_error);
        EXPECT_EQ(Tessaron::Application::Current(), &app);
    }
    // Leaving the scope destroys app, which must reset Current to null; otherwise the next test
    // could not construct its own Application.
    EXPECT_EQ(Tessaron::Application::Current(), nullptr);
}

TEST(TessaronApplication, PersonasByIdCurrentPersonaAndUserPersonas)
{
    Tessaron::Application app(Tessaron::Product(1), {}, {});
    // For product 1 the application starts on the persona whose code is "vect".
    EXPECT_EQ(app.GetCurrentPersona()->GetId(), Kernel::FourCharacterCode("vect"));
    // Each id is four characters plus the terminator, hence the bound of 5; "hdr " keeps its
    // trailing space to fill all four characters.
    const char ids[][5] = {"vect", "pixe", "expo", "tech", "rast", "deve", "liqu", "layo", "hdr "};
    for (const auto& id : ids) {
        auto persona = app.GetPersonaFromId(Kernel::FourCharacterCode(id));
        ASSERT_TRUE(persona) << id;
        EXPECT_TRUE(persona->CanEnter());
        EXPECT_TRUE(persona->CanLeave());
    }
    // An id with no persona gives an empty handle rather than throwing.
    EXPECT_FALSE(app.GetPersonaFromId(Kernel::FourCharacterCode("none")));
    // "deve" is a registered persona but not a user persona, while "rast" is one; IsUserPersona
    // also accepts null and answers no.
    EXPECT_FALSE(app.IsUserPersona(app.GetPersonaFromId(Kernel::FourCharacterCode("deve"))));
    EXPECT_TRUE(app.IsUserPersona(app.GetPersonaFromId(Kernel::FourCharacterCode("rast"))));
    EXPECT_FALSE(app.IsUserPersona(nullptr));

    auto raster = app.GetPersonaFromId(Kernel::FourCharacterCode("rast"));
    // The count is taken before the switch, so the final comparison measures only what the
    // application adds by holding the persona as current.
    const int count = raster->GetRefCount();
    EXPECT_TRUE(app.SetCurrentPersona(raster, true));
    EXPECT_EQ(app.GetCurrentPersona(), raster);
    EXPECT_FALSE(app.SetCurrentPersona(nullptr, true));
    auto stranger = Kernel::MakeCounted<Tessaron::Persona>(Kernel::FourCharacterCode("rast"), "Raster", true);
    // The stranger has the same id as a registered persona but was built outside the application,
    // and it is refused, so SetCurrentPersona matches the registered object and not the id.
    EXPECT_FALSE(app.SetCurrentPersona(stranger, true));
    EXPECT_EQ(app.GetCurrentPersona(), raster);
    EXPECT_EQ(raster->GetRefCount(), count + 1);  // held as current
}

TEST(TessaronApplication, TheObserverHearsOfNotifiedChangesOnly)
{
    Tessaron::Application app(Tessaron::Product(1), {}, {});
    std::vector<std::uint32_t> heard;
    // The lambda captures app and heard by reference, so both must outlive the registration; that
    // is why the observer is cleared before the test ends.
    app.SetPersonaObserver([&](const Kernel::Counted<Tessaron::Persona>& persona) {
        // Already current when the observer is told.
        EXPECT_EQ(app.GetCurrentPersona(), persona);
        heard.push_back(persona->GetId());
    });
    EXPECT_TRUE(app.SetCurrentPersona(app.GetPersonaFromId(Kernel::FourCharacterCode("pixe")), true));
    // Passing false switches persona without notifying, so only "pixe" ends up in heard.
    EXPECT_TRUE(app.SetCurrentPersona(app.GetPersonaFromId(Kernel::FourCharacterCode("rast")), false));
    EXPECT_FALSE(app.SetCurrentPersona(nullptr, true));
    // Refused switches, null or a persona foreign to the application, return false and are never
    // heard.
    EXPECT_FALSE(app.SetCurrentPersona(Kernel::MakeCounted<Tessaron::Persona>(Kernel::FourCharacterCode("vect"), "Designer", true), true));
    EXPECT_EQ(heard, std::vector<std::uint32_t>{Kernel::FourCharacterCode("pixe")});
    app.SetPersonaObserver(nullptr);
    // With the observer cleared, even a notifying switch adds nothing, and heard keeps its single
    // entry.
    EXPECT_TRUE(app.SetCurrentPersona(app.GetPersonaFromId(Kernel::FourCharacterCode("vect")), true));
    EXPECT_EQ(heard.size(), 1u);
}

TEST(TessaronTexts, BlendModeNamesCoverTheLayerModesOnly)
{
    EXPECT_EQ(Tessaron::UIBlendModes::GetText(Renderer::FillBlendMode::Normal), "Normal");
    // The UI text uses British spelling, "Darker Colour".
    EXPECT_EQ(Tessaron::UIBlendModes::GetText(Renderer::FillBlendMode::DarkerColor), "Darker Colour");
    EXPECT_EQ(Tessaron::UIBlendModes::GetText(Renderer::FillBlendMode::Erase), "Erase");
    // Mode 37 lies beyond the layer modes and -1 is negative; both give an empty text instead of
    // failing.
    EXPECT_EQ(Tessaron::UIBlendModes::GetText(Renderer::FillBlendMode::BlendMode(37)), "");
    EXPECT_EQ(Tessaron::UIBlendModes::GetText(Renderer::FillBlendMode::BlendMode(-1)), "");
    std::set<std::string> names;
    // The 32 texts of modes 0 through 31 go into a set, so a size of 32 proves that no two of
    // those modes share a name.
    for (int mode = 0; mode < 32; ++mode) names.insert(Tessaron::UIBlendModes::GetText(Renderer::FillBlendMode::BlendMode(mode)).str());
    EXPECT_EQ(names.size(), 32u);
}

TEST(TessaronTexts, NodeToolTitlesAreDistinctAndGroupsMapToTheirFirstTool)
{
    using S = Tessaron::NodeToolContextToolbarStrings;
    const std::set<std::string> titles{S::ConvertSharpMenuTitle().str(), S::ConvertSmoothMenuTitle().str(),
                                       S::ConvertSmartMenuTitle().str(), S::ActionSplitMenuTitle().str(),
                                       S::ActionBreakMenuTitle().str(), S::ActionCloseMenuTitle().str(),
                                       S::ActionReverseMenuTitle().str(), S::ActionDeleteNodeTitle().str(),
                                       S::ActionFitToCurveDeleteNodeTitle().str()};
    // A set size of nine proves that the nine titles are all different.
    EXPECT_EQ(titles.size(), 9u);
    // Every tool is its own general tool, each of a key's tools cycling on its own, unless a test says otherwise.
    for (ToolID tool : {0u, 7u, 8u, 127u, 129u, 146u}) EXPECT_EQ(Tessaron::GetGeneralToolID(tool), tool);
    // The testing hook redirects 129 to 127, while 128 stays unchanged, so overrides apply per id;
    // Reset then clears all of them for later tests.
    appframework::testing::SetGeneralToolID(129, 127);
    EXPECT_EQ(Tessaron::GetGeneralToolID(129), 127u);
    EXPECT_EQ(Tessaron::GetGeneralToolID(128), 128u);
    appframework::testing::Reset();
    EXPECT_EQ(Tessaron::GetGeneralToolID(129), 129u);
    EXPECT_FALSE(Tessaron::FieldFormatController::IsFormattable(nullptr));
    // IsFormattable answers no for null and otherwise follows the flag the glyph was built with.
    EXPECT_TRUE(Tessaron::FieldFormatController::IsFormattable(Kernel::MakeCounted<Story::FormattableFieldGlyph>(true)));
    EXPECT_FALSE(Tessaron::FieldFormatController::IsFormattable(Kernel::MakeCounted<Story::FormattableFieldGlyph>(false)));
}

TEST(FlagSetTest, PolicyWordsAreBuiltFlagByFlag)
{
    // FlagSet(1) starts with bit 0 set, and setOn adds bits 3, 4 and 6: 1 + 8 + 16 + 64 = 0x59.
    FlagSet pretty(1);
    pretty.setOn(3, 4, 6);
    EXPECT_EQ(pretty.word(), 0x59u);
    FlagSet simple;
    // setOn returns the set itself, which allows chaining; bits 0, 2 and 5 give 1 + 4 + 32 = 0x25.
    EXPECT_EQ(&simple.setOn(0, 2, 5), &simple);
    EXPECT_EQ(simple.word(), 0x25u);
    FlagSet exiftool(1);
    // Bit 0 from the constructor plus bits 1, 4, 5, 6, 7 and 8 gives 1 + 2 + 16 + 32 + 64 + 128 +
    // 256 = 499 = 0x1F3.
    exiftool.setOn(1, 4, 5, 6, 7, 8);
    EXPECT_EQ(exiftool.word(), 0x1F3u);
    // Setting flags that are already on, duplicates included, leaves the word unchanged.
    exiftool.setOn(1, 1, 8);
    EXPECT_EQ(exiftool.word(), 0x1F3u);
    // Built from a word with every bit on, the set keeps only its own flags, so bits beyond the
    // set are masked away to kAllFlags.
    EXPECT_EQ(FlagSet(~std::uint64_t(0)).word(), FlagSet::kAllFlags);
}

TEST(FlagSetDeathTest, AFlagOutsideTheSetStopsTheProcessWithTheHeadersReport)
{
    // Flag 9 and flag -1 each lie outside the set; setOn aborts the process, and the death output
    // must contain the report text given here.
    EXPECT_DEATH(FlagSet().setOn(0, 9, 1), "function setOn, file FlagSet, line 253");
    EXPECT_DEATH(FlagSet().setOn(-1, 0, 1), "function setOn, file FlagSet, line 253");
}

}  // namespace
