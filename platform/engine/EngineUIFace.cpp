// The user-interface faces of the engine's persona controller, documents, commands and history.
#include "platform/engine/EngineUIFace.h"

#include <algorithm>

#include "platform/engine/DocumentCommand.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/Journal.h"

using platform::Journal;

// Looks for a pair whose word equals the glyph text and whose dialect equals the language's. The
// search is a linear scan of the ignore list.
bool DocumentSpellChecker::IsIgnored(Story::GlyphString glyphs, Kernel::Counted<Story::Language> language) const
{
    // A null language gives an empty dialect, so it matches only words that were ignored with an
    // empty dialect string.
    const Kernel::String dialect(language ? std::string(language->GetCFDialect().view()) : std::string());
    return std::any_of(m_ignored.begin(), m_ignored.end(),
                       [&](const auto& entry) { return entry.first == glyphs.GetText() && entry.second == dialect; });
}

void DocumentSpellChecker::Ignore(const Kernel::String& word, const Kernel::String& dialect)
{
    // A new pair is appended only when IsIgnored finds no match. IsIgnored is given the word as
    // glyphs and a language made from the dialect.
    if (!IsIgnored(Story::GlyphString(word), Kernel::MakeCounted<Story::Language>(dialect)))
        m_ignored.emplace_back(word, dialect);
}

void DocumentSpellChecker::Unignore(const Kernel::String& word, const Kernel::String& dialect)
{
    // Compares the raw word and dialect strings and removes every matching pair. Unignoring a pair
    // that is not in the list changes nothing.
    std::erase_if(m_ignored, [&](const auto& entry) { return entry.first == word && entry.second == dialect; });
}

void PersonaControllerUIFace::SetShouldGenerateHistograms(bool generate)
{
    m_shouldGenerateHistograms = generate;
    // Each call writes a journal entry, even when the value does not change.
    Journal::Instance().Add("engine", "SetShouldGenerateHistograms", {Journal::Bool(generate)});
}

void PersonaControllerUIFace::SetSupportsResourceManager(bool supports)
{
    m_supportsResourceManager = supports;
    Journal::Instance().Add("engine", "SetSupportsResourceManager", {Journal::Bool(supports)});
}

bool PersonaControllerUIFace::EnqueueCommand(Kernel::Counted<DocumentCommand> command,
                                             Kernel::Counted<const DocumentController> document, bool wait)
{
    // The journal entry is written before the handles are checked, so a call that is rejected
    // still appears in the journal. A null command shows as "empty".
    Journal::Instance().Add("engine", "EnqueueCommand",
                            {command ? command->DescribeForJournal() : std::string("empty"),
                             DescribeDocument(document.Get()), Journal::Bool(wait)});
    // Either handle being empty queues nothing and answers false. The wait flag is used here only
    // in the journal entry.
    if (!command || !document) return false;
    // The queue belongs to the document; queueing does not change what the
    // caller sees of it.
    const_cast<DocumentController&>(*document).EnqueueCommand(std::move(command));
    return true;
}

// Both selections, the raster selection and the spread start as fresh empty objects. Their setters
// swap a null argument for a new empty object, so these getters never return an empty handle.
DocumentControllerUIFace::DocumentControllerUIFace()
    : m_currentSelection(Kernel::MakeCounted<Selection>()), m_unrestrictedSelection(Kernel::MakeCounted<Selection>()),
      m_rasterSelection(Kernel::MakeCounted<SelectionRasterNode>()), m_currentSpread(Kernel::MakeCounted<DocumentSpread>())
{
}

DocumentControllerUIFace::~DocumentControllerUIFace() = default;

Kernel::Counted<DocumentCommand> DocumentControllerUIFace::GetLastRepeatableCommand() const
{
    std::lock_guard<std::mutex> hold(m_lastRepeatableLock);
    // The stored handle is typed only as Countable. dynamic_cast recovers the command, and a
    // stored object that is not a DocumentCommand yields an empty handle.
    return Kernel::Counted<DocumentCommand>(dynamic_cast<DocumentCommand*>(m_lastRepeatable.Get()));
}

void DocumentControllerUIFace::SetLastRepeatableCommand(Kernel::Counted<DocumentCommand> command)
{
    // The new handle is built before the lock is taken. The swap leaves the old command in
    // `previous`, which is released when the function returns after the lock is dropped. A command
    // destructor that calls back into Get or SetLastRepeatableCommand therefore does not block on
    // this lock.
    Kernel::Counted<Kernel::Countable> previous(command.Get());
    {
        std::lock_guard<std::mutex> hold(m_lastRepeatableLock);
        std::swap(m_lastRepeatable, previous);
    }
    // The previous command is released outside the lock.
}

Kernel::Counted<Tool> DocumentControllerUIFace::GetToolByID(ToolID id) const
{
    // Null slots are skipped and the first tool with a matching ID wins.
    for (Tool* tool : m_tools)
        if (tool && tool->GetToolID() == id) return Kernel::Counted<Tool>(tool);
    return {};
}

void DocumentControllerUIFace::SetCurrentSelection(Kernel::Counted<Selection> selection)
{
    // Replacing a null argument with a new Selection keeps the current selection non-empty.
    m_currentSelection = selection ? std::move(selection) : Kernel::MakeCounted<Selection>();
}

void DocumentControllerUIFace::SetUnrestrictedSelection(Kernel::Counted<Selection> selection)
{
    m_unrestrictedSelection = selection ? std::move(selection) : Kernel::MakeCounted<Selection>();
}

void DocumentControllerUIFace::SetRasterSelection(Kernel::Counted<SelectionRasterNode> selection)
{
    m_rasterSelection = selection ? std::move(selection) : Kernel::MakeCounted<SelectionRasterNode>();
}

void DocumentControllerUIFace::SetCurrentSpread(Kernel::Counted<DocumentSpread> spread)
{
    m_currentSpread = spread ? std::move(spread) : Kernel::MakeCounted<DocumentSpread>();
}

void DocumentControllerUIFace::AddTool(Kernel::Counted<Tool> tool)
{
    // A null tool still takes a slot in m_tools, but only non-null tools enter m_ownedTools. The
    // two vectors' indexes therefore differ once a null has been added. m_ownedTools holds the
    // references that keep m_tools' raw pointers valid.
    m_tools.push_back(tool.Get());
    if (tool) m_ownedTools.emplace_back(tool.Get());
}

// By default a command has no repeat copy.
Kernel::Counted<DocumentCommand> DocumentCommandUIFace::CreateRepeatCopy() const { return {}; }

std::string DocumentCommandUIFace::DescribeForJournal() const
{
    // A face that is not part of a DocumentCommand is described as "command". A real command is
    // shown as its name followed by "{}", with no fields.
    const auto* command = dynamic_cast<const DocumentCommand*>(this);
    return command ? std::string(command->GetCommandName()) + "{}" : std::string("command");
}

bool FadeRewindList::Contains(const MutableRasterInterface* raster) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Matches by pointer identity, and a null raster is never contained.
    return raster && std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e.first.Get() == raster; });
}

Kernel::String FadeRewindList::GetDescription(const MutableRasterInterface* raster) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Returns the description of the first entry with this raster. With no match or a null raster
    // it returns an empty string.
    for (const auto& [held, description] : m_entries)
        if (raster && held.Get() == raster) return description;
    return {};
}

void FadeRewindList::Set(Kernel::Counted<const MutableRasterInterface> raster, Kernel::String description)
{
    // Null rasters are ignored. Any entry for the same raster is erased before the new one is
    // appended, so each raster appears once and the latest setting comes last.
    if (!raster) return;
    std::lock_guard<std::mutex> hold(m_lock);
    std::erase_if(m_entries, [&](const auto& e) { return e.first == raster; });
    m_entries.emplace_back(std::move(raster), std::move(description));
}

void FadeRewindList::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries.clear();
}

bool DocumentHistoryUIFace::CanFadeRewind(Kernel::Counted<const MutableRasterInterface> raster) const
{
    // With no list, every query answers false or empty and SetFadeRewindable does nothing.
    return m_list && m_list->Contains(raster.Get());
}

Kernel::StringT<Kernel::TEncUtf8> DocumentHistoryUIFace::GetMutableRasterBackingDescription(
    Kernel::Counted<const MutableRasterInterface> raster) const
{
    return m_list ? m_list->GetDescription(raster.Get()) : Kernel::String();
}

void DocumentHistoryUIFace::SetFadeRewindable(Kernel::Counted<const MutableRasterInterface> raster, Kernel::String description)
{
    if (m_list) m_list->Set(std::move(raster), std::move(description));
}

// Both members come from the same pointer. m_document keeps the document alive as a Countable, and
// m_controller is its typed borrow. A null document gives a null controller.
DocumentControllerSession::DocumentControllerSession(Kernel::Counted<DocumentController> document)
    : m_document(document.Get()), m_controller(document.Get())
{
}

DocumentControllerSession::~DocumentControllerSession() = default;

DocumentController* DocumentControllerSession::GetDocumentController() const { return m_controller; }

std::string DescribeDocument(const DocumentController* document)
{
    // The journal label is "document".
    return Journal::Handle("document", document);
}
