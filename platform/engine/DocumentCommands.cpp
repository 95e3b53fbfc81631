// The harness's document commands and the drawing commands.
#include "platform/engine/DocumentCommands.h"

#include <algorithm>
#include <string>

#include "platform/engine/CommandCoverage.h"
#include "platform/engine/DebugOperations.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/NativeDocumentFile.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/RegressionBaseline.h"
#include "platform/engine/RegressionFileStoreItem.h"
#include "platform/engine/UnitDocumentFormat.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/Trace.h"

namespace {

// Commands report failure only through this trace, as "Document engine: <command>: <detail>";
// nothing is thrown.
void TraceFailure(const char* command, const Kernel::String& detail)
{
    Kernel::Trace(std::string("Document engine: ") + command + ": " + detail.str() + "\n");
}

}  // namespace

// Of the stored arguments, Execute reads only the path. The flags and options are only handed back
// through the getters.
LoadDocumentCommand::LoadDocumentCommand(Kernel::String path, bool asCopy, LoadDocumentMode mode, bool silent,
                                         bool loadRAWLinear, Kernel::Counted<const LoadDocumentOptions> options)
    : m_path(std::move(path)),
      m_asCopy(asCopy),
      m_mode(mode),
      m_silent(silent),
      m_loadRAWLinear(loadRAWLinear),
      m_options(std::move(options))
{
}

// m_document is cleared first, so a failed run leaves it null even after an earlier successful
// run.
void LoadDocumentCommand::Execute(DocumentController*)
{
    m_document.Reset();
    // A read failure passes its message straight through. Otherwise, bytes that IsNativeFile
    // recognises are read as a native file, and all other bytes are parsed as unit-document text.
    const auto bytes = Engine::ReadWholeFile(m_path);
    auto loaded = [&bytes]() -> Kernel::Result<Engine::DocumentContent> {
        if (!bytes) return Kernel::Failure(bytes.Error());
        if (Engine::IsNativeFile(*bytes)) return Engine::ReadNativeFile(*bytes);
        return Engine::ParseUnitDocument(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }();
    if (!loaded) {
        TraceFailure("cannot load",
                     Kernel::String("\"") + Kernel::ShowEscaped(m_path.view()).view() + "\": " + loaded.Error());
        return;
    }
    Engine::DocumentContent content = *std::move(loaded);
    // The debug options are copied before the content moves into the controller, because they are
    // needed after the move.
    const Engine::DebugOptions debug = content.debug;
    Kernel::Counted<DocumentController> document(new DocumentController(std::move(content)));
    // Tiles are leaked before registration. The document's own debug operations fire last, once it
    // is registered and held by m_document; Run skipped them because it had no document.
    if (debug.leakTiles) Engine::LeakTiles(debug.leakTiles);
    PersonaController::GetInstance()->AddDocumentController(document);
    m_document = document;
    Engine::ApplyDebugOperations(debug, GetCommandName());
}

SaveDocumentAsCommand::SaveDocumentAsCommand(Kernel::String path, bool asCopy, bool embedded)
    : m_path(std::move(path)), m_asCopy(asCopy), m_embedded(embedded)
{
}

// m_succeeded starts false, so every early return reports failure.
void SaveDocumentAsCommand::Execute(DocumentController* document)
{
    m_succeeded = false;
    if (!document) return TraceFailure("cannot save", "no document");
    const Kernel::Result<std::vector<std::uint8_t>> bytes = document->ReadContent(
        [](const Engine::DocumentContent& content) { return Engine::WriteNativeFile(content); });
    // A failure to serialise and a failure to write both end up on the same trace path below.
    const Kernel::Result<void> written = bytes ? Engine::WriteFileAtomically(m_path, *bytes) : Kernel::Failure(bytes.Error());
    if (!written)
        return TraceFailure("cannot save",
                            Kernel::String("\"") + Kernel::ShowEscaped(m_path.view()).view() + "\": " + written.Error());
    m_succeeded = true;
    // When baselines are being saved, success also depends on the baseline file written beside the
    // target. For example, the path "out" gets "out_baseline".
    if (RegressionBaselineFileStoreItem::s_saveBaselines) {
        Kernel::Counted<RegressionBaselineFileStoreItem> item(new RegressionBaselineFileStoreItem);
        item->SetBaseline(RegressionBaseline::Create(Kernel::Counted<DocumentController>(document), false));
        m_succeeded = item->Save(m_path + "_baseline");
    }
}

// Only forward moves re-apply entries, from undoPosition up to the target; a backward move just
// lowers undoPosition. For example, with undoPosition 2 and m_index 3, the target is 4 and entries
// 2 and 3 are re-applied.
void SetHistoryIndexCommand::Execute(DocumentController* document)
{
    if (!document) return;
    std::vector<Kernel::String> reapplied;
    Engine::DebugOptions debug;
    const bool valid = document->ModifyContent([&](Engine::DocumentContent& content) {
        // Valid indices run from -1 to size - 1; a history of 5 accepts -1 to 4. Anything outside
        // changes nothing and is traced.
        const auto size = std::int64_t(content.history.size());
        if (m_index < -1 || m_index >= size) return false;
        const std::int32_t target = m_index + 1;
        for (std::int32_t i = content.undoPosition; i < target; ++i) {
            Engine::DrawOperation& entry = content.history[std::size_t(i)];
            // The designed drift: a redone entry comes back one step redder.
            if (content.debug.drift) entry.colour.r = std::uint8_t(entry.colour.r + 1);
            reapplied.emplace_back(DrawCommandName(entry));
        }
        content.undoPosition = target;
        debug = content.debug;
        return true;
    });
    // Coverage records and debug operations for the re-applied entries happen only after
    // ModifyContent has stored the new undo position, one per entry in history order.
    if (!valid) return TraceFailure("SetHistoryIndex", "index " + std::to_string(m_index) + " outside the history");
    for (const auto& name : reapplied) {
        CommandCoverage::Record(name.c_str());
        Engine::ApplyDebugOperations(debug, name.c_str());
    }
}

ReplayMacroCommand::ReplayMacroCommand(Kernel::Counted<Macro> macro, MacroScaleMode scale, MacroAlignMode align)
    : m_macro(std::move(macro)), m_scale(scale), m_align(align)
{
}

void ReplayMacroCommand::Execute(DocumentController* document)
{
    if (!document) return;
    // A null m_macro means the document's own macro, rebuilt as fresh commands by GetMacro. Each
    // command goes through Run, so each is recorded, gets its debug operations and appends its own
    // history entry. Null entries are skipped, and the scale and align modes are not read here.
    const Kernel::Counted<Macro> macro = m_macro ? m_macro : document->GetMacro();
    for (const auto& command : macro->GetRawCommands()) {
        if (command) command->Run(document);
    }
}

void DeduplicateTilestoreCommand::Execute(DocumentController* document)
{
    // Only the base is deduplicated; history entries and the undo position stay as they were.
    if (document) document->ModifyContent([](Engine::DocumentContent& content) { return content.DeduplicateBase(); });
}

void DrawCommand::Execute(DocumentController* document)
{
    if (!document) return;
    // The operation is refused when its spread does not exist or the history already holds
    // kMaxOperations (1,000,000) entries.
    const bool added = document->ModifyContent([&](Engine::DocumentContent& content) {
        if (!content.IsValidOperation(m_operation) || content.history.size() >= Engine::DocumentContent::kMaxOperations)
            return false;
        // Undone entries are dropped before appending. For example, a history of 5 with
        // undoPosition 3 is cut to 3, the push makes it 4, and undoPosition becomes 4, so redo is
        // no longer possible.
        content.history.resize(std::size_t(std::clamp<std::int64_t>(content.undoPosition, 0, std::int64_t(content.history.size()))));
        content.history.push_back(m_operation);
        content.undoPosition = std::int32_t(content.history.size());
        return true;
    });
    if (!added) TraceFailure(GetCommandName(), "no such spread");
}

FillRectCommand::FillRectCommand(std::uint32_t spread, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height, Engine::Rgba8 colour)
    : DrawCommand({Engine::DrawOperation::Kind::FillRect, spread, x, y, width, height, colour})
{
}

// A pixel is stored as a 1 x 1 operation, so it compares and deduplicates like a fill of that
// size.
SetPixelCommand::SetPixelCommand(std::uint32_t spread, std::int32_t x, std::int32_t y, Engine::Rgba8 colour)
    : DrawCommand({Engine::DrawOperation::Kind::SetPixel, spread, x, y, 1, 1, colour})
{
}

// Every kind other than SetPixel becomes a FillRectCommand.
Kernel::Counted<DocumentCommand> MakeDrawCommand(const Engine::DrawOperation& op)
{
    if (op.kind == Engine::DrawOperation::Kind::SetPixel)
        return Kernel::Counted<DocumentCommand>(new SetPixelCommand(op.spread, op.x, op.y, op.colour));
    return Kernel::Counted<DocumentCommand>(new FillRectCommand(op.spread, op.x, op.y, op.width, op.height, op.colour));
}

// These names match the ones the commands return from GetCommandName, so re-applied entries are
// recorded under their registry names.
const char* DrawCommandName(const Engine::DrawOperation& op)
{
    return op.kind == Engine::DrawOperation::Kind::SetPixel ? "SetPixel" : "FillRect";
}
