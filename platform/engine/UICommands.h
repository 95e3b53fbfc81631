// The document commands that menus and keys queue, with their constructor arguments readable.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/AdjustmentParams.h"
#include "platform/engine/DocumentCommand.h"
#include "platform/engine/GeometryCurves.h"
#include "platform/engine/Selection.h"
#include "platform/kernel/Consolidated.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

// Stored by SetCurrentSelectionCommand and journalled as its integer value.
enum CurrentSpreadEnsureVisible : std::int32_t { CurrentSpreadEnsureVisibleNone = 0, CurrentSpreadEnsureVisibleYes = 1 };
// Where an object sits in its frame; 5 is the centre.
enum SpatialAnchor : std::int32_t {
    // Values run from 1 to 9 row by row, so row = (value - 1) / 3 and column = (value - 1) % 3;
    // for example Centre is 5, giving row 1, column 1.
    SpatialAnchorTopLeft = 1, SpatialAnchorTop, SpatialAnchorTopRight, SpatialAnchorLeft, SpatialAnchorCentre,
    SpatialAnchorRight, SpatialAnchorBottomLeft, SpatialAnchorBottom, SpatialAnchorBottomRight,
};
// Picture-frame fitting controls.
enum PictureFrameControl : std::uint32_t {
    // Each value is a distinct single bit, and PictureFramePropertiesCommand stores the word as a
    // plain uint32_t, not as this enum type.
    PictureFrameScaleToMinFit = 0x100, PictureFrameScaleToMaxFit = 0x200, PictureFrameStretchToFit = 0x400,
    PictureFrameNoScale = 0x800,
};
enum NodeChildListType : std::int32_t { NodeChildListTypeChildren = 0 };
// Only the value 6 is named here; AddChildNodesCommand stores whatever InsertionMode it receives
// and journals it as an integer.
enum InsertionMode : std::int32_t { InsertionModeDefault = 6 };
// The two fill modes, which RasterFillCommand journals as 1 or 2.
enum FillCommandMode : std::int32_t { FillCommandModePrimary = 1, FillCommandModeSecondary = 2 };

// A picture frame: its content's anchor and fitting control.
class PictureFrameNode : public Node {
public:
    // Defaults to a centred anchor and minimum-fit scaling, and always hands the
    // Node::PictureFrame trait to the Node constructor.
    explicit PictureFrameNode(Kernel::String name = "Picture Frame", SpatialAnchor anchor = SpatialAnchorCentre,
                              std::uint32_t control = PictureFrameScaleToMinFit)
        : Node(std::move(name), Node::PictureFrame), m_anchor(anchor), m_control(control) {}
    // This string is what AddChildNodesCommand writes before each picture-frame node's handle in
    // its journal text.
    const char* GetKindName() const override { return "Picture Frame"; }
    // Public fields that GetCurrentAnchor and GetCurrentControl read directly.
    SpatialAnchor m_anchor;
    std::uint32_t m_control;
};

// Base of the commands below: a name for coverage and the journal, and the
// journal text of the constructor arguments.
class UIDocumentCommand : public DocumentCommand {
public:
    // Returns the stored pointer itself, so every call yields the same text the constructor was
    // given.
    const char* GetCommandName() const override { return m_name; }
    // A new LocalisedString is built from the stored display text on each call.
    Kernel::LocalisedString GetDisplayName() const override { return Kernel::LocalisedString(m_displayName); }
    std::string DescribeForJournal() const override;

protected:
    // Protected, so only derived commands are constructed; the constructors in the .cpp file pass
    // string literals for both names.
    UIDocumentCommand(const char* name, const char* displayName) : m_name(name), m_displayName(displayName) {}
    // The fields for the journal, "{...}" ("" for none).
    virtual std::string DescribeArguments() const { return ""; }
    // Most of these commands change nothing the engine's documents model:
    // queueing them (and the journal) is what the user interface relies on.
    void Execute(DocumentController*) override {}

private:
    // Only pointers are stored, so the text they point to has to stay alive as long as the
    // command.
    const char* m_name;
    const char* m_displayName;
};

// Makes `command` the document's last repeatable command (nothing without a document).
void RememberRepeatableCommand(DocumentCommand& command, DocumentController* document);

// Generated repeat copies: a command that can be repeated copies its arguments.
// Once it has run it is its document's last repeatable command.
template <class Derived>
class RepeatableCommand : public UIDocumentCommand {
public:
    using UIDocumentCommand::UIDocumentCommand;
    // Derived is the inheriting class itself, as in PictureFramePropertiesCommand, which lets the
    // static_cast reach its copy constructor and copy every argument field into the repeat.
    Kernel::Counted<DocumentCommand> CreateRepeatCopy() const override
    {
        return Kernel::Counted<DocumentCommand>(new Derived(static_cast<const Derived&>(*this)));
    }

protected:
    // Execute only records this command as repeatable. An override in a derived class replaces
    // that recording unless it calls this version.
    void Execute(DocumentController* document) override { RememberRepeatableCommand(*this, document); }
};

// Carries a new selection and the options for applying it; Execute is inherited and leaves the
// document untouched.
class SetCurrentSelectionCommand : public UIDocumentCommand {
public:
    SetCurrentSelectionCommand(Kernel::Counted<const Selection> selection, bool extend, bool toggle, bool keepTool,
                               CurrentSpreadEnsureVisible ensureVisible);
    Kernel::Counted<const Selection> m_selection;
    bool m_extend, m_toggle, m_keepTool;
    CurrentSpreadEnsureVisible m_ensureVisible;

protected:
    std::string DescribeArguments() const override;
};

// Holds the comment text, whether it is appended, and the selection it applies to; its two static
// queries decide whether setting or clearing is offered.
class SetPreflightCommentCommand : public UIDocumentCommand {
public:
    SetPreflightCommentCommand(Kernel::StringT<Kernel::TEncUtf8> comment, bool append, Kernel::Counted<const Selection> selection);
    static bool CanSetPreflightComment(Kernel::Counted<const Selection> selection);
    static bool CanClearPreflightComment(Kernel::Counted<const Selection> selection);
    Kernel::StringT<Kernel::TEncUtf8> m_comment;
    bool m_append;
    Kernel::Counted<const Selection> m_selection;

protected:
    std::string DescribeArguments() const override;
};

// Passes itself as Derived, so a repeat copy is a full PictureFramePropertiesCommand with the same
// control, anchor and selection.
class PictureFramePropertiesCommand : public RepeatableCommand<PictureFramePropertiesCommand> {
public:
    PictureFramePropertiesCommand(std::uint32_t control, SpatialAnchor anchor, Kernel::Counted<const Selection> selection);
    static bool CanApplyTo(Kernel::Counted<const Selection> selection);
    // Fill `anchor` / `control` from the first picture frame of the selection;
    // false (and `out` unchanged) when there is none.
    static bool GetCurrentAnchor(Kernel::Counted<const Selection> selection, SpatialAnchor& anchor);
    static bool GetCurrentControl(Kernel::Counted<const Selection> selection, std::uint32_t& control);
    // The fitting control word, for example 0x100 for PictureFrameScaleToMinFit.
    std::uint32_t m_control;
    SpatialAnchor m_anchor;
    Kernel::Counted<const Selection> m_selection;

protected:
    std::string DescribeArguments() const override;
};

class PictureFrameFitToContentCommand : public RepeatableCommand<PictureFrameFitToContentCommand> {
public:
    PictureFrameFitToContentCommand();
    static bool CanApplyTo(Kernel::Counted<const Selection> selection);
};

class ConvertToCurvesCommand : public RepeatableCommand<ConvertToCurvesCommand> {
public:
    explicit ConvertToCurvesCommand(Kernel::Counted<const Selection> selection);
    static bool CanApplyTo(Kernel::Counted<const Selection> selection);
    Kernel::Counted<const Selection> m_selection;

protected:
    std::string DescribeArguments() const override;
};

class ConvertToPictureFrameCommand : public RepeatableCommand<ConvertToPictureFrameCommand> {
public:
    explicit ConvertToPictureFrameCommand(bool keepContent);
    static bool CanApplyTo(Kernel::Counted<const Selection> selection);
    bool m_keepContent;

protected:
    std::string DescribeArguments() const override;
};

class ConvertToTextFrameCommand : public RepeatableCommand<ConvertToTextFrameCommand> {
public:
    explicit ConvertToTextFrameCommand(Kernel::Counted<const Selection> selection);
    // The definition ignores `strict`.
    static bool CanApplyTo(Kernel::Counted<const Selection> selection, bool strict);
    Kernel::Counted<const Selection> m_selection;

protected:
    std::string DescribeArguments() const override;
};

class SetHyperlinkCommand : public UIDocumentCommand {
public:
    explicit SetHyperlinkCommand(Kernel::StringT<Kernel::TEncUtf8> target);
    static bool CanApplyToSelection(Kernel::Counted<const Selection> selection);
    Kernel::StringT<Kernel::TEncUtf8> m_target;

protected:
    std::string DescribeArguments() const override;
};

class ExpandFieldGlyphCommand : public UIDocumentCommand {
public:
    explicit ExpandFieldGlyphCommand(Kernel::Counted<const Selection> selection);
    Kernel::Counted<const Selection> m_selection;

protected:
    std::string DescribeArguments() const override;
};

// The nodes to insert arrive after construction through AddNode; the constructor takes only the
// placement options.
class AddChildNodesCommand : public UIDocumentCommand {
public:
    AddChildNodesCommand(bool select, NodeChildListType listType, bool atTop, bool inside, bool keepTransform,
                         Kernel::Counted<Geometry::CurveDbl> clip, Kernel::Counted<const Selection> target,
                         InsertionMode mode, std::int32_t index, bool merge);
    void AddNode(const Kernel::Counted<Node>& node);

    bool m_select;
    NodeChildListType m_listType;
    bool m_atTop, m_inside, m_keepTransform;
    Kernel::Counted<Geometry::CurveDbl> m_clip;
    Kernel::Counted<const Selection> m_target;
    InsertionMode m_mode;
    std::int32_t m_index;
    bool m_merge;
    // Filled only through AddNode, which keeps out null handles.
    std::vector<Kernel::Counted<Node>> m_nodes;
    // Whether the new nodes end up selected inside their new parent.
    bool m_selectAddedNodes = false;

protected:
    std::string DescribeArguments() const override;
};

// Repeat copies carry the same mode, colour, opacity and blend mode.
class RasterFillCommand : public RepeatableCommand<RasterFillCommand> {
public:
    RasterFillCommand(FillCommandMode mode, Kernel::Consolidated<Renderer::Colour> colour, double opacity,
                      Raster::BlendModeType blendMode);
    FillCommandMode m_mode;
    Kernel::Consolidated<Renderer::Colour> m_colour;
    // Stored as given and journalled through Journal::Number; no range is checked here.
    double m_opacity;
    Raster::BlendModeType m_blendMode;

protected:
    std::string DescribeArguments() const override;
};

class ShowAllTextCommand : public UIDocumentCommand {
public:
    explicit ShowAllTextCommand(bool show);
    bool m_show;

protected:
    std::string DescribeArguments() const override;
};

// Sets whether its document is saved with its history.
class SetSaveHistoryCommand : public UIDocumentCommand {
public:
    explicit SetSaveHistoryCommand(bool save);
    bool m_save;

protected:
    std::string DescribeArguments() const override;
    // The only Execute override in this header that changes a document setting.
    void Execute(DocumentController* document) override;
};

class AddDocumentSnapshotCommand : public UIDocumentCommand {
public:
    explicit AddDocumentSnapshotCommand(Kernel::StringT<Kernel::TEncUtf8> name);
    Kernel::StringT<Kernel::TEncUtf8> m_name;

protected:
    std::string DescribeArguments() const override;
};

// Has no fields and no DescribeArguments override.
class ToggleEditSelectionAsLayerCommand : public UIDocumentCommand {
public:
    ToggleEditSelectionAsLayerCommand();
};

namespace Commands {

class AssistantExportSetupCommand : public UIDocumentCommand {
public:
    AssistantExportSetupCommand();
};

class CreateCustomFieldFromTextCommand : public UIDocumentCommand {
public:
    CreateCustomFieldFromTextCommand();
    // True when any live node of the selection carries the CustomField trait.
    static bool CanCreateCustomFieldFromSelection(Kernel::Counted<const Selection> selection);
};

}  // namespace Commands

// Whether a live node of the selection has `trait` (Node::Trait).
bool SelectionHasNodeWithTrait(const Selection* selection, std::uint32_t trait);
