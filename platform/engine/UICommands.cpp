// The user interface's document commands: arguments, journal texts and static queries.
#include "platform/engine/UICommands.h"

#include "platform/engine/DocumentController.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/kernel/Journal.h"

using platform::Journal;

namespace {

// Converts a counted selection to journal text by handing DescribeSelection the raw pointer. Every
// command here that stores a selection journals it through this, so all selection fields share one
// format.
std::string Sel(const Kernel::Counted<const Selection>& s) { return DescribeSelection(s.Get()); }

// Returns the first item of the selection, in the selection's own order, that is a live Node
// passing `test`. It returns null when the selection is null or empty, or when nothing matches.
// Null items, items that are not Nodes and orphaned nodes are skipped, so a selection holding only
// detached nodes counts as empty for every query built on this.
template <class F>
const Node* FirstNode(const Selection* selection, F&& test)
{
    if (!selection) return nullptr;
    for (const auto& item : selection->GetItems()) {
        // fast_dynamic_cast yields null for a selectable that is not a Node, and the next line
        // then treats it like a null item.
        const Node* node = item ? Kernel::fast_dynamic_cast<const Node*>(item->GetSelectable().Get()) : nullptr;
        // The orphan check comes before `test`, so no predicate ever sees a node detached from its
        // document.
        if (node && !node->IsOrphaned() && test(*node)) return node;
    }
    return nullptr;
}

}  // namespace

// Traits are bit masks, so a node matches when it has any bit of `trait`. With trait 0 the masked
// value is always zero, so the answer is false even for a non-empty selection.
bool SelectionHasNodeWithTrait(const Selection* selection, std::uint32_t trait)
{
    return FirstNode(selection, [trait](const Node& n) { return (n.GetTraits() & trait) != 0; }) != nullptr;
}

// Wraps the command in a counted handle before the document takes it, and does nothing without a
// document. RepeatableCommand::Execute calls this, so a command that runs becomes the one the
// document can repeat.
void RememberRepeatableCommand(DocumentCommand& command, DocumentController* document)
{
    if (document) document->SetLastRepeatableCommand(Kernel::Counted<DocumentCommand>(&command));
}

// The journal text is the command name followed directly by its fields. A command without a
// DescribeArguments override, such as ToggleEditSelectionAsLayer, journals as
// "ToggleEditSelectionAsLayer{}".
std::string UIDocumentCommand::DescribeForJournal() const
{
    std::string args = DescribeArguments();
    return std::string(m_name) + (args.empty() ? "{}" : args);
}

// The first string is the command name used in the journal, the second the display name; the flags
// are stored unchanged.
SetCurrentSelectionCommand::SetCurrentSelectionCommand(Kernel::Counted<const Selection> selection, bool extend,
                                                       bool toggle, bool keepTool, CurrentSpreadEnsureVisible ensureVisible)
    : UIDocumentCommand("SetCurrentSelection", "Select"), m_selection(std::move(selection)), m_extend(extend),
      m_toggle(toggle), m_keepTool(keepTool), m_ensureVisible(ensureVisible) {}

// The field order here is the order in the journal text; ensureVisible is written as its integer
// value, 0 or 1.
std::string SetCurrentSelectionCommand::DescribeArguments() const
{
    return Journal::Fields({{"selection", Sel(m_selection)},
                            {"extend", Journal::Bool(m_extend)},
                            {"toggle", Journal::Bool(m_toggle)},
                            {"keepTool", Journal::Bool(m_keepTool)},
                            {"ensureVisible", Journal::Integer(m_ensureVisible)}});
}

SetPreflightCommentCommand::SetPreflightCommentCommand(Kernel::StringT<Kernel::TEncUtf8> comment, bool append,
                                                       Kernel::Counted<const Selection> selection)
    : UIDocumentCommand("SetPreflightComment", "Set Preflight Comment"), m_comment(std::move(comment)),
      m_append(append), m_selection(std::move(selection)) {}

// True when the selection has at least one live node of any kind; unlike the clear query below, no
// trait is required.
bool SetPreflightCommentCommand::CanSetPreflightComment(Kernel::Counted<const Selection> selection)
{
    return FirstNode(selection.Get(), [](const Node&) { return true; }) != nullptr;
}

// Clearing needs a live node that already carries the PreflightComment trait.
bool SetPreflightCommentCommand::CanClearPreflightComment(Kernel::Counted<const Selection> selection)
{
    return SelectionHasNodeWithTrait(selection.Get(), Node::PreflightComment);
}

std::string SetPreflightCommentCommand::DescribeArguments() const
{
    return Journal::Fields({{"comment", Journal::Text(m_comment.view())},
                            {"append", Journal::Bool(m_append)},
                            {"selection", Sel(m_selection)}});
}

PictureFramePropertiesCommand::PictureFramePropertiesCommand(std::uint32_t control, SpatialAnchor anchor,
                                                             Kernel::Counted<const Selection> selection)
    : RepeatableCommand("PictureFrameProperties", "Picture Frame Properties"), m_control(control), m_anchor(anchor),
      m_selection(std::move(selection)) {}

// Tests the PictureFrame trait, while GetCurrentAnchor and GetCurrentControl test for the
// PictureFrameNode type. A node that has the trait but is a different type makes this true while
// those two return false.
bool PictureFramePropertiesCommand::CanApplyTo(Kernel::Counted<const Selection> selection)
{
    return SelectionHasNodeWithTrait(selection.Get(), Node::PictureFrame);
}

// The anchor comes from the first live PictureFrameNode in selection order, so a selection of
// several frames reports only that first one; `anchor` is written only when true is returned.
bool PictureFramePropertiesCommand::GetCurrentAnchor(Kernel::Counted<const Selection> selection, SpatialAnchor& anchor)
{
    // The lambda returns a pointer, which converts to true exactly when the dynamic_cast succeeds.
    const Node* node = FirstNode(selection.Get(), [](const Node& n) { return dynamic_cast<const PictureFrameNode*>(&n); });
    if (!node) return false;
    // The predicate has just proved the node's dynamic type, which is what makes this static_cast
    // valid.
    anchor = static_cast<const PictureFrameNode*>(node)->m_anchor;
    return true;
}

// Same search as GetCurrentAnchor, reading the fitting control word instead; a frame built with
// defaults yields 0x100.
bool PictureFramePropertiesCommand::GetCurrentControl(Kernel::Counted<const Selection> selection, std::uint32_t& control)
{
    const Node* node = FirstNode(selection.Get(), [](const Node& n) { return dynamic_cast<const PictureFrameNode*>(&n); });
    if (!node) return false;
    control = static_cast<const PictureFrameNode*>(node)->m_control;
    return true;
}

// The control is journalled as a plain integer, so PictureFrameStretchToFit (0x400) appears as
// 1024.
std::string PictureFramePropertiesCommand::DescribeArguments() const
{
    return Journal::Fields({{"control", Journal::Integer(m_control)},
                            {"anchor", Journal::Integer(m_anchor)},
                            {"selection", Sel(m_selection)}});
}

// Has no arguments and keeps the base DescribeArguments, so it journals as
// "PictureFrameFitToContent{}".
PictureFrameFitToContentCommand::PictureFrameFitToContentCommand()
    : RepeatableCommand("PictureFrameFitToContent", "Size Frame to Content") {}

// Uses the same trait test as PictureFramePropertiesCommand::CanApplyTo.
bool PictureFrameFitToContentCommand::CanApplyTo(Kernel::Counted<const Selection> selection)
{
    return SelectionHasNodeWithTrait(selection.Get(), Node::PictureFrame);
}

ConvertToCurvesCommand::ConvertToCurvesCommand(Kernel::Counted<const Selection> selection)
    : RepeatableCommand("ConvertToCurves", "Convert to Curves"), m_selection(std::move(selection)) {}

// Enabled by the Curves trait on any live node of the selection.
bool ConvertToCurvesCommand::CanApplyTo(Kernel::Counted<const Selection> selection)
{
    return SelectionHasNodeWithTrait(selection.Get(), Node::Curves);
}

std::string ConvertToCurvesCommand::DescribeArguments() const { return Journal::Fields({{"selection", Sel(m_selection)}}); }

// keepContent is the only argument; this command stores no selection.
ConvertToPictureFrameCommand::ConvertToPictureFrameCommand(bool keepContent)
    : RepeatableCommand("ConvertToPictureFrame", "Convert to Picture Frame"), m_keepContent(keepContent) {}

bool ConvertToPictureFrameCommand::CanApplyTo(Kernel::Counted<const Selection> selection)
{
    return SelectionHasNodeWithTrait(selection.Get(), Node::PictureFrameable);
}

std::string ConvertToPictureFrameCommand::DescribeArguments() const
{
    return Journal::Fields({{"keepContent", Journal::Bool(m_keepContent)}});
}

ConvertToTextFrameCommand::ConvertToTextFrameCommand(Kernel::Counted<const Selection> selection)
    : RepeatableCommand("ConvertToTextFrame", "Convert to Frame Text"), m_selection(std::move(selection)) {}

// The second parameter is unnamed and ignored: the answer depends only on the TextFrameable trait.
bool ConvertToTextFrameCommand::CanApplyTo(Kernel::Counted<const Selection> selection, bool)
{
    return SelectionHasNodeWithTrait(selection.Get(), Node::TextFrameable);
}

std::string ConvertToTextFrameCommand::DescribeArguments() const { return Journal::Fields({{"selection", Sel(m_selection)}}); }

SetHyperlinkCommand::SetHyperlinkCommand(Kernel::StringT<Kernel::TEncUtf8> target)
    : UIDocumentCommand("SetHyperlink", "Set Hyperlink"), m_target(std::move(target)) {}

// Enabled by the Hyperlinkable trait on any live node of the selection.
bool SetHyperlinkCommand::CanApplyToSelection(Kernel::Counted<const Selection> selection)
{
    return SelectionHasNodeWithTrait(selection.Get(), Node::Hyperlinkable);
}

std::string SetHyperlinkCommand::DescribeArguments() const { return Journal::Fields({{"target", Journal::Text(m_target.view())}}); }

ExpandFieldGlyphCommand::ExpandFieldGlyphCommand(Kernel::Counted<const Selection> selection)
    : UIDocumentCommand("ExpandFieldGlyph", "Expand Field"), m_selection(std::move(selection)) {}

std::string ExpandFieldGlyphCommand::DescribeArguments() const { return Journal::Fields({{"selection", Sel(m_selection)}}); }

// m_selectAddedNodes is not a constructor argument. It keeps its default false unless it is set
// directly, and the node list starts empty until AddNode fills it.
AddChildNodesCommand::AddChildNodesCommand(bool select, NodeChildListType listType, bool atTop, bool inside,
                                           bool keepTransform, Kernel::Counted<Geometry::CurveDbl> clip,
                                           Kernel::Counted<const Selection> target, InsertionMode mode,
                                           std::int32_t index, bool merge)
    : UIDocumentCommand("AddChildNodes", "Add Nodes"), m_select(select), m_listType(listType), m_atTop(atTop),
      m_inside(inside), m_keepTransform(keepTransform), m_clip(std::move(clip)), m_target(std::move(target)),
      m_mode(mode), m_index(index), m_merge(merge) {}

// Null handles are dropped, so every entry of m_nodes is non-null, which DescribeArguments relies
// on when it dereferences them.
void AddChildNodesCommand::AddNode(const Kernel::Counted<Node>& node)
{
    if (node) m_nodes.push_back(node);
}

// Nodes are journalled as kind:handle pairs in the order they were added, for example "[Picture
// Frame:<h1>, Picture Frame:<h2>]"; with no nodes the field is "[]".
std::string AddChildNodesCommand::DescribeArguments() const
{
    std::string nodes = "[";
    // The separator is written before every element except the first, so there is no trailing
    // comma.
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        nodes += (i ? ", " : "") + std::string(m_nodes[i]->GetKindName()) + ":" + Journal::Handle("node", m_nodes[i].Get());
    nodes += "]";
    return Journal::Fields({{"select", Journal::Bool(m_select)},
                            {"listType", Journal::Integer(m_listType)},
                            {"atTop", Journal::Bool(m_atTop)},
                            {"inside", Journal::Bool(m_inside)},
                            {"keepTransform", Journal::Bool(m_keepTransform)},
                            {"clip", Journal::Handle("curve", m_clip.Get())},
                            {"target", Sel(m_target)},
                            {"mode", Journal::Integer(m_mode)},
                            {"index", Journal::Integer(m_index)},
                            {"merge", Journal::Bool(m_merge)},
                            {"nodes", nodes},
                            {"selectAddedNodes", Journal::Bool(m_selectAddedNodes)}});
}

// The display name is "Fill" for both fill modes; only the journal shows which mode was used.
RasterFillCommand::RasterFillCommand(FillCommandMode mode, Kernel::Consolidated<Renderer::Colour> colour, double opacity,
                                     Raster::BlendModeType blendMode)
    : RepeatableCommand("RasterFill", "Fill"), m_mode(mode), m_colour(std::move(colour)), m_opacity(opacity),
      m_blendMode(blendMode) {}

// An empty consolidated colour is written as the word "empty" instead of being passed to
// EngineJournal::Describe.
std::string RasterFillCommand::DescribeArguments() const
{
    return Journal::Fields(
        {{"mode", Journal::Integer(m_mode)},
         {"colour", m_colour.IsEmpty() ? std::string("empty") : EngineJournal::Describe(m_colour.Get())},
         {"opacity", Journal::Number(m_opacity)},
         {"blendMode", Journal::Integer(m_blendMode)}});
}

// The display name follows the flag (true gives "Show All Text", false "Hide All Text"), while the
// command name stays ShowAllText either way.
ShowAllTextCommand::ShowAllTextCommand(bool show) : UIDocumentCommand("ShowAllText", show ? "Show All Text" : "Hide All Text"), m_show(show) {}
std::string ShowAllTextCommand::DescribeArguments() const { return Journal::Fields({{"show", Journal::Bool(m_show)}}); }

SetSaveHistoryCommand::SetSaveHistoryCommand(bool save) : UIDocumentCommand("SetSaveHistory", "Save History With Document"), m_save(save) {}
std::string SetSaveHistoryCommand::DescribeArguments() const
{
    return Journal::Fields({{"save", Journal::Bool(m_save)}});
}

// The only Execute in this file that changes the document, and it does nothing with a null
// document. The class is not a RepeatableCommand, so running it never makes it the document's last
// repeatable command.
void SetSaveHistoryCommand::Execute(DocumentController* document)
{
    if (document) document->SetSaveHistory(m_save);
}

AddDocumentSnapshotCommand::AddDocumentSnapshotCommand(Kernel::StringT<Kernel::TEncUtf8> name)
    : UIDocumentCommand("AddDocumentSnapshot", "Add Snapshot"), m_name(std::move(name)) {}
std::string AddDocumentSnapshotCommand::DescribeArguments() const { return Journal::Fields({{"name", Journal::Text(m_name.view())}}); }

// Takes no arguments, so it journals as "ToggleEditSelectionAsLayer{}" and its Execute does
// nothing.
ToggleEditSelectionAsLayerCommand::ToggleEditSelectionAsLayerCommand()
    : UIDocumentCommand("ToggleEditSelectionAsLayer", "Edit Selection as Layer") {}

namespace Commands {

// Takes no arguments and inherits the empty Execute; queueing it and its journal line are all it
// produces here.
AssistantExportSetupCommand::AssistantExportSetupCommand() : UIDocumentCommand("AssistantExportSetup", "Export Setup") {}

CreateCustomFieldFromTextCommand::CreateCustomFieldFromTextCommand()
    : UIDocumentCommand("CreateCustomFieldFromText", "Convert Text to Field") {}

// Enabled by the CustomField trait on any live node of the selection.
bool CreateCustomFieldFromTextCommand::CanCreateCustomFieldFromSelection(Kernel::Counted<const Selection> selection)
{
    return SelectionHasNodeWithTrait(selection.Get(), Node::CustomField);
}

}  // namespace Commands
