// What the engine's PersonaController, DocumentController, DocumentCommand and DocumentHistory offer the user interface.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Selection.h"
#include "platform/engine/Story.h"
#include "platform/engine/ToolID.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

class DocumentCommand;
class DocumentController;
class Tool;

// The document's spell checker: its list of ignored words per language.
class DocumentSpellChecker {
public:
    virtual ~DocumentSpellChecker() = default;
    virtual bool IsIgnored(Story::GlyphString glyphs, Kernel::Counted<Story::Language> language) const;
    void Ignore(const Kernel::String& word, const Kernel::String& dialect);
    void Unignore(const Kernel::String& word, const Kernel::String& dialect);

private:
    std::vector<std::pair<Kernel::String, Kernel::String>> m_ignored;  // word, dialect
};

// A page of the document with its layers.
class DocumentSpread : public virtual Kernel::Countable {
public:
    // Whether the spread's layer list holds no entries (its start and end coincide).
    bool IsLayerListEmpty() const { return m_layers.empty(); }
    void AddLayer(Kernel::Counted<Node> layer) { if (layer) m_layers.push_back(std::move(layer)); }

private:
    std::vector<Kernel::Counted<Node>> m_layers;
};

// PersonaController's user-interface face: the one-byte settings written at
// start-up and read by the command controllers, and the journalled queue.
class PersonaControllerUIFace {
public:
    std::uint8_t m_guiSwitchA = 0;
    std::uint8_t m_guiSwitchB = 0;
    std::uint8_t m_guiSwitchC = 1;
    std::uint8_t m_supportsCapsLockToolCursors = 0;
    std::uint8_t m_prefersCollectedDuplicateNodes = 0;
    std::uint8_t m_supportsAdvancedText = 0;
    std::uint8_t m_preflightEnabled = 0;
    std::uint8_t supportsTool231Shortcut = 0;

    void SetShouldGenerateHistograms(bool generate);
    bool GetShouldGenerateHistograms() const { return m_shouldGenerateHistograms; }
    void SetSupportsResourceManager(bool supports);
    bool GetSupportsResourceManager() const { return m_supportsResourceManager; }

    // Queues `command` for `document` (journalled as library "engine",
    // function "EnqueueCommand"). Either handle may be empty: then nothing is
    // queued. Answers whether it was queued; the caller's handles are its own.
    bool EnqueueCommand(Kernel::Counted<DocumentCommand> command, Kernel::Counted<const DocumentController> document,
                        bool wait);

protected:
    ~PersonaControllerUIFace() = default;

private:
    bool m_shouldGenerateHistograms = true;
    bool m_supportsResourceManager = false;
};

// DocumentController's user-interface face: selections, tools, spell
// checker, history settings, the last repeatable command. The save-history
// flag and the last repeatable command are set by commands on the engine's
// worker while the user interface reads them.
class DocumentControllerUIFace {
public:
    DocumentControllerUIFace();

    // The current selection, read in place; never empty.
    Kernel::Counted<Selection> m_currentSelection;
    // The document's tools in the document's order; entries may be null.
    std::vector<Tool*> m_tools;

    Kernel::Counted<Selection> GetUnrestrictedSelection() const { return m_unrestrictedSelection; }
    bool IsRecordingMacro() const { return m_recordingMacro; }
    DocumentSpellChecker* GetSpellChecker() const { return &m_spellChecker; }
    Kernel::Counted<SelectionRasterNode> GetRasterSelection() const { return m_rasterSelection; }
    bool GetSaveHistory() const { return m_saveHistory; }
    Kernel::Counted<DocumentCommand> GetLastRepeatableCommand() const;
    Kernel::Counted<DocumentSpread> GetCurrentSpread() const { return m_currentSpread; }
    // The first tool of the list with that number; empty when none.
    Kernel::Counted<Tool> GetToolByID(ToolID id) const;
    bool CanAddArtboards() const { return m_canAddArtboards; }

    // The state the document is in.
    void SetCurrentSelection(Kernel::Counted<Selection> selection);
    void SetUnrestrictedSelection(Kernel::Counted<Selection> selection);
    void SetRecordingMacro(bool recording) { m_recordingMacro = recording; }
    void SetRasterSelection(Kernel::Counted<SelectionRasterNode> selection);
    void SetSaveHistory(bool save) { m_saveHistory = save; }
    void SetLastRepeatableCommand(Kernel::Counted<DocumentCommand> command);
    void SetCurrentSpread(Kernel::Counted<DocumentSpread> spread);
    void SetCanAddArtboards(bool can) { m_canAddArtboards = can; }
    // Appends a tool (null leaves an empty slot); the document keeps it.
    void AddTool(Kernel::Counted<Tool> tool);

protected:
    ~DocumentControllerUIFace();

private:
    Kernel::Counted<Selection> m_unrestrictedSelection;
    Kernel::Counted<SelectionRasterNode> m_rasterSelection;
    Kernel::Counted<DocumentSpread> m_currentSpread;
    std::vector<Kernel::Counted<Kernel::Countable>> m_ownedTools;
    // Held as a Countable so that this header needs no DocumentCommand.
    Kernel::Counted<Kernel::Countable> m_lastRepeatable;
    mutable std::mutex m_lastRepeatableLock;
    mutable DocumentSpellChecker m_spellChecker;
    bool m_recordingMacro = false;
    std::atomic<bool> m_saveHistory{false};
    bool m_canAddArtboards = true;
};

// DocumentCommand's user-interface face: the copy that "Repeat" queues.
class DocumentCommandUIFace {
public:
    virtual ~DocumentCommandUIFace() = default;
    // A new command doing the same again; empty for a command that cannot repeat.
    virtual Kernel::Counted<DocumentCommand> CreateRepeatCopy() const;
    // The constructor arguments as the journal shows them: "Name{field=value, ...}".
    virtual std::string DescribeForJournal() const;
};

// The rasters whose last change can be faded, with that change's
// description; kept with the document's state, shared by its histories.
class FadeRewindList {
public:
    bool Contains(const MutableRasterInterface* raster) const;
    // "" when the raster is not in the list.
    Kernel::String GetDescription(const MutableRasterInterface* raster) const;
    void Set(Kernel::Counted<const MutableRasterInterface> raster, Kernel::String description);
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<Kernel::Counted<const MutableRasterInterface>, Kernel::String>> m_entries;
};

// DocumentHistory's user-interface face: whether a raster's last change can be faded.
class DocumentHistoryUIFace {
public:
    bool CanFadeRewind(Kernel::Counted<const MutableRasterInterface> raster) const;
    // The description of the raster's last change; "" when it has none.
    Kernel::StringT<Kernel::TEncUtf8> GetMutableRasterBackingDescription(Kernel::Counted<const MutableRasterInterface> raster) const;
    // Records that `raster`'s last change can be faded.
    void SetFadeRewindable(Kernel::Counted<const MutableRasterInterface> raster, Kernel::String description);

protected:
    explicit DocumentHistoryUIFace(FadeRewindList* list) : m_list(list) {}
    ~DocumentHistoryUIFace() = default;

private:
    FadeRewindList* m_list;  // the document state's, which the history holds
};

// A held document: the session keeps its document alive.
class DocumentControllerSession : public virtual Kernel::Countable {
public:
    explicit DocumentControllerSession(Kernel::Counted<DocumentController> document);
    ~DocumentControllerSession() override;
    // Borrowed; valid while the session is held. Null for a session without one.
    DocumentController* GetDocumentController() const;

private:
    Kernel::Counted<Kernel::Countable> m_document;
    DocumentController* m_controller;
};

// "document#N" / "command#N" for the journal, "empty" for none.
std::string DescribeDocument(const DocumentController* document);
