// Compile-time table: the app framework's and the engine's user-interface names with the signatures callers use.
#include <array>
#include <functional>
#include <type_traits>

#include "platform/appframework/Application.h"
#include "platform/appframework/BaseTargets.h"
#include "platform/appframework/LibraryDefinitions.h"
#include "platform/appframework/Texts.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/DocumentHistory.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/Tools.h"
#include "platform/engine/UICommands.h"

#include <gtest/gtest.h>

namespace {

using T = Kernel::Counted<Tool>;
using D = Kernel::Counted<const DocumentController>;
using BlendMode = Renderer::FillBlendMode::BlendMode;
using Str = Kernel::StringT<Kernel::TEncUtf8>;
using CSel = Kernel::Counted<const Selection>;

// Both arguments are types, expected first, so every check below reads as the expected signature
// followed by the declared one.
template <class Expected, class Actual>
constexpr bool Is = std::is_same_v<Expected, Actual>;

// Tessaron::Application and personas.
static_assert(std::is_constructible_v<Tessaron::Application, Tessaron::Product, Tessaron::CloudServices::BuildKind, Tessaron::UIParadigm>);
// Comparing the exact type of a member pointer pins the return type, the parameter types and the
// const qualifier. Any change to one of them stops the build rather than failing at run time.
static_assert(Is<Tessaron::Application* (*)(), decltype(&Tessaron::Application::Current)>);
static_assert(Is<Kernel::Counted<Tessaron::Persona> (Tessaron::Application::*)(std::uint32_t) const, decltype(&Tessaron::Application::GetPersonaFromId)>);
static_assert(Is<Kernel::Counted<Tessaron::Persona> (Tessaron::Application::*)() const, decltype(&Tessaron::Application::GetCurrentPersona)>);
// is_invocable only checks that the call compiles with these arguments, allowing conversions and
// any return type.
static_assert(std::is_invocable_v<decltype(&Tessaron::Application::SetCurrentPersona), Tessaron::Application&, Kernel::Counted<Tessaron::Persona>, bool>);
static_assert(Is<bool (Tessaron::Application::*)(Kernel::Counted<Tessaron::Persona>) const, decltype(&Tessaron::Application::IsUserPersona)>);
// Adding 0 promotes the result, so any integral type or unscoped enumeration passes.
static_assert(std::is_integral_v<decltype(std::declval<Tessaron::Application&>().GetProduct() + 0)>);
static_assert(Is<bool (Tessaron::Persona::*)(), decltype(&Tessaron::Persona::CanEnter)>);
static_assert(Is<bool (Tessaron::Persona::*)(), decltype(&Tessaron::Persona::CanLeave)>);

// A sample of the generated targets, one per kind of signature.
static_assert(Is<bool (*)(D), decltype(&Tessaron::RasterBaseTarget::CanLiquify)>);
// Plain function pointer types mean these targets are static or free functions taking the tool or
// document by value.
static_assert(Is<bool (*)(T), decltype(&Tessaron::RasterBaseTarget::CanMergeSelected)>);
static_assert(Is<void (*)(T, Str*), decltype(&Tessaron::RasterBaseTarget::EnqueueAddGroupNodeWithTool)>);
static_assert(Is<void (*)(T), decltype(&Tessaron::RasterBaseTarget::EnqueueAddNoiseReductionFilterRasterNodeWithTool)>);
static_assert(Is<void (*)(T, Raster::Exposure::Params, double, BlendMode), decltype(&Tessaron::RasterBaseTarget::EnqueueAddExposureAdjustmentRasterNodeWithTool)>);
static_assert(Is<void (*)(T, double, BlendMode), decltype(&Tessaron::RasterBaseTarget::EnqueueAddInvertAdjustmentRasterNodeWithTool)>);
static_assert(Is<void (*)(T, Raster::Levels::Params, Raster::ColourSpace, double, BlendMode), decltype(&Tessaron::RasterBaseTarget::EnqueueAddLevelsAdjustmentRasterNodeWithTool)>);
static_assert(Is<void (*)(T, Raster::Curves::Params, Raster::ColourSpace, double, BlendMode), decltype(&Tessaron::RasterBaseTarget::EnqueueAddCurvesAdjustmentRasterNodeWithTool)>);
static_assert(Is<void (*)(T, Raster::ChannelMixer::Params, Raster::ColourSpace, double, BlendMode), decltype(&Tessaron::RasterBaseTarget::EnqueueAddChannelMixerAdjustmentRasterNodeWithTool)>);
static_assert(Is<void (*)(T, Raster::LensFilter::Params, double, BlendMode), decltype(&Tessaron::RasterBaseTarget::EnqueueAddLensFilterAdjustmentRasterNodeWithTool)>);
static_assert(Is<void (*)(T, GradientMapAdjustmentRasterNode::Params, double, BlendMode), decltype(&Tessaron::RasterBaseTarget::EnqueueAddGradientMapAdjustmentRasterNodeWithTool)>);
// The callback is taken as a std::function by value, not as a template parameter.
static_assert(Is<void (*)(T, std::function<void()>), decltype(&Tessaron::RasterBaseTarget::EnqueueAddBandpassMaskRasterNodeWithTool)>);
static_assert(Is<void (*)(T, const Str&), decltype(&Tessaron::RasterBaseTarget::SaveSelectionAsFile)>);
static_assert(Is<void (*)(T, const Str&), decltype(&Tessaron::RasterBaseTarget::LoadSelectionFromFile)>);
static_assert(Is<void (*)(T), decltype(&Tessaron::RasterBaseTarget::ToggleFrequencyLayer)>);
static_assert(Is<bool (*)(D), decltype(&Tessaron::CommonBaseTarget::CanMaskToBelow)>);
static_assert(Is<void (*)(D, bool), decltype(&Tessaron::CommonBaseTarget::MaskToBelow)>);
static_assert(Is<Kernel::Counted<Node> (*)(D, Kernel::Counted<Kernel::DataSource>), decltype(&Tessaron::CommonBaseTarget::CreateNodeForEmbed)>);
static_assert(Is<void (*)(T), decltype(&Tessaron::VectorBaseTarget::EnqueueConvertToTextFrameWithTool)>);
static_assert(Is<void (*)(T), decltype(&Tessaron::StructureBaseTarget::EnqueueAddNewVectorLayerWithCurrentSelectionWithTool)>);
static_assert(Is<bool (*)(T), decltype(&Tessaron::AnchorBaseTarget::CanInsertAnchor)>);
// The results come back through non-const reference out-parameters rather than a return value.
static_assert(Is<void (*)(T, Kernel::NonCounted<const Story::FormattableFieldGlyph>&, Kernel::JailCounted<TextFlow>&,
                          Kernel::Counted<const Story::Language>&, bool&),
                 decltype(&Tessaron::TextBaseTarget::GetSelectedFieldGlyph)>);

// Texts and tool groups.
static_assert(Is<Kernel::LocalisedString (*)(), decltype(&Tessaron::NodeToolContextToolbarStrings::ActionFitToCurveDeleteNodeTitle)>);
static_assert(Is<Kernel::LocalisedString (*)(BlendMode), decltype(&Tessaron::UIBlendModes::GetText)>);
static_assert(Is<ToolID (*)(ToolID), decltype(&Tessaron::GetGeneralToolID)>);
static_assert(Is<bool (*)(Kernel::Counted<const Story::FormattableFieldGlyph>), decltype(&Tessaron::FieldFormatController::IsFormattable)>);
static_assert(Is<Kernel::LocalisedString (*)(ToolID), decltype(&GetToolIDDescription)>);
// Pins the numeric value of AdjustmentDefault, so reordering the enumeration breaks the build.
static_assert(BlendMode(37) == Renderer::FillBlendMode::AdjustmentDefault);

// Declared here, defined by the program.
static_assert(Is<const std::uint32_t, decltype(Tessaron::TechnicalPersona::Id)>);
// decltype of a static data member gives its declared type, so const is part of these checks:
// ShortName is a const pointer to const char, while Verbose and PropColTagID are plain, non-const
// members.
static_assert(Is<const char* const, decltype(Tessaron::TechnicalPersona::ShortName)>);
static_assert(Is<bool, decltype(Tessaron::Interprocess::Communicators::OutputOptions::Verbose)>);
static_assert(Is<std::uint32_t, decltype(Tessaron::CloudServices::Content::Bindings::LutReference::PropColTagID)>);
static_assert(Is<FlagSet, decltype(meta::Value::SerialisationPolicies::Exiftool)>);
// The engine's tags the program copies into the content-binding tag IDs: seven distinct constants.
static_assert(Is<const std::uint32_t, decltype(CommonPropertyCollections::tagCollectionRasterBrushesUID)>);
// The element type and the count of 7 are deduced from the initialisers, so every tag must share
// one type for this to compile.
constexpr std::array kTags{CommonPropertyCollections::tagCollectionRasterBrushesUID, CommonPropertyCollections::tagCollectionVectorBrushesUID,
                          CommonPropertyCollections::tagCollectionAssetsUID, CommonPropertyCollections::tagCollectionObjectStylesUID,
                          CommonPropertyCollections::tagCollectionFillsUID, CommonPropertyCollections::tagCollectionMacrosUID,
                          CommonPropertyCollections::tagCollectionAdjustmentsUID};
// Runs at compile time and compares every pair with i before j, 21 comparisons for seven tags. Any
// two equal tags make the lambda return false and stop the build.
static_assert([] {
    for (std::size_t i = 0; i < kTags.size(); ++i)
        for (std::size_t j = i + 1; j < kTags.size(); ++j)
            if (kTags[i] == kTags[j]) return false;
    return true;
}());
// The static_cast picks the setOn overload taking three ints and returning FlagSet&, and fails to
// compile if none exists. Once the cast compiles, the outer comparison always holds.
static_assert(Is<FlagSet& (FlagSet::*)(int, int, int), decltype(static_cast<FlagSet& (FlagSet::*)(int, int, int)>(&FlagSet::setOn))>);

// The engine's persona controller: byte settings and the journalled queue.
static_assert(Is<std::uint8_t, decltype(PersonaController::m_guiSwitchA)>);
// Naming a non-static data member through its class in decltype gives its declared type, so these
// members must be exactly uint8_t.
static_assert(Is<std::uint8_t, decltype(PersonaController::m_supportsAdvancedText)>);
static_assert(Is<std::uint8_t, decltype(PersonaController::m_preflightEnabled)>);
static_assert(Is<std::uint8_t, decltype(PersonaController::supportsTool231Shortcut)>);
// EnqueueCommand must accept a command, a document and a bool. That last argument is the one the
// export workspace test expects as false in the journal line.
static_assert(std::is_invocable_v<decltype(&PersonaController::EnqueueCommand), PersonaController&, Kernel::Counted<DocumentCommand>, D, bool>);
static_assert(std::is_invocable_v<decltype(&PersonaController::SetShouldGenerateHistograms), PersonaController&, bool>);
static_assert(std::is_invocable_v<decltype(&PersonaController::SetSupportsResourceManager), PersonaController&, bool>);

// Documents: queries, the selection member and the tool list read in place.
static_assert(Is<Kernel::Counted<Selection>, decltype(DocumentController::m_currentSelection)>);
static_assert(Is<std::vector<Tool*>, decltype(DocumentController::m_tools)>);
// Calling through declval of a const DocumentController checks that these queries work on a const
// object and return exactly these types.
static_assert(Is<Kernel::Counted<Selection>, decltype(std::declval<const DocumentController&>().GetUnrestrictedSelection())>);
static_assert(Is<bool, decltype(std::declval<const DocumentController&>().IsRecordingMacro())>);
static_assert(Is<DocumentSpellChecker*, decltype(std::declval<const DocumentController&>().GetSpellChecker())>);
static_assert(Is<Kernel::Counted<SelectionRasterNode>, decltype(std::declval<const DocumentController&>().GetRasterSelection())>);
static_assert(Is<Kernel::Counted<DocumentCommand>, decltype(std::declval<const DocumentController&>().GetLastRepeatableCommand())>);
static_assert(Is<Kernel::Counted<Tool>, decltype(std::declval<const DocumentController&>().GetToolByID(ToolID(5)))>);
static_assert(Is<DocumentController* (DocumentControllerSession::*)() const, decltype(&DocumentControllerSession::GetDocumentController)>);
// The _r form requires only that the result converts to bool.
static_assert(std::is_invocable_r_v<bool, decltype(&DocumentHistory::CanFadeRewind), DocumentHistory&, Kernel::Counted<const MutableRasterInterface>>);
static_assert(Is<Kernel::Counted<DocumentCommand>, decltype(std::declval<const DocumentCommand&>().CreateRepeatCopy())>);

// Selections and the tool classes in the relations callers test.
static_assert(Is<Kernel::Counted<const Selection> (MutableSelection::*)() const, decltype(&MutableSelection::CloneImmutable)>);
static_assert(std::is_invocable_v<decltype(&MutableSelection::AddSelectable), MutableSelection&, Kernel::JailCounted<Selectable>, bool>);
// These relations are part of what callers test, so each negative one is as binding as the
// positive ones: RasterFillTool must not derive from FillTool, nor SelectExportableTool from
// SelectTool.
static_assert(std::is_base_of_v<MutableRasterInterface, RasterNode> && std::is_base_of_v<Node, SelectionGroupNode>);
static_assert(std::is_base_of_v<FillToolBase, FillTool> && !std::is_base_of_v<FillTool, RasterFillTool>);
static_assert(!std::is_base_of_v<SelectTool, SelectExportableTool> && std::is_base_of_v<TextTool, TableTextTool>);
static_assert(std::is_base_of_v<ContextMenuAdditionalData, TableTextTool::ContextMenuData>);
static_assert(std::is_base_of_v<Tool, RasterTools::AstroRemoveBackgroundTool> && std::is_base_of_v<Tool, PerlinNoiseTool>);

// Commands with the constructor arguments callers pass.
static_assert(std::is_constructible_v<SetCurrentSelectionCommand, CSel, bool, bool, bool, CurrentSpreadEnsureVisible>);
static_assert(std::is_constructible_v<SetPreflightCommentCommand, Kernel::String, bool, CSel>);
static_assert(std::is_constructible_v<PictureFramePropertiesCommand, std::uint32_t, SpatialAnchor, CSel>);
static_assert(std::is_constructible_v<AddChildNodesCommand, bool, NodeChildListType, bool, bool, bool,
                                      Kernel::Counted<Geometry::CurveDbl>, CSel, InsertionMode, int, bool>);
static_assert(std::is_constructible_v<RasterFillCommand, FillCommandMode, Kernel::Consolidated<Renderer::Colour>, double, Raster::BlendModeType>);
static_assert(std::is_constructible_v<AddDocumentSnapshotCommand, Kernel::String>);
// Default construction is what the export workspace relies on when it queues its set-up command.
static_assert(std::is_default_constructible_v<Commands::AssistantExportSetupCommand>);
static_assert(std::is_default_constructible_v<ToggleEditSelectionAsLayerCommand>);
// The anchor comes back through a reference out-parameter, and the bool result tells whether one
// was found.
static_assert(Is<bool (*)(CSel, SpatialAnchor&), decltype(&PictureFramePropertiesCommand::GetCurrentAnchor)>);
static_assert(Is<bool (*)(CSel, bool), decltype(&ConvertToTextFrameCommand::CanApplyTo)>);
static_assert(Is<bool (*)(CSel), decltype(&Commands::CreateCustomFieldFromTextCommand::CanCreateCustomFieldFromSelection)>);

}  // namespace

// The table above is the test; this confirms the program holding it was built and runs.
TEST(AppFrameworkNames, TableCompiles)
{
    // Any failed static_assert above stops the build, so this only runs once the whole table
    // holds. Its one check is that GetGeneralToolID returns 1 for 1.
    EXPECT_EQ(Tessaron::GetGeneralToolID(1), 1u);
}
