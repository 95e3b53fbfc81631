// The document commands of the regression harness and the drawing commands of the unit format.
#pragma once

#include <cstdint>

#include "platform/engine/DocumentCommand.h"
#include "platform/engine/DocumentContent.h"
#include "platform/engine/Macro.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

// How a document is opened; the harness opens with 1.
enum LoadDocumentMode : int { LoadDocumentModeDefault = 0, LoadDocumentModeRegression = 1 };

// Options of a load beyond its arguments; none are needed here.
class LoadDocumentOptions : public virtual Kernel::Countable {};

// Loads a unit document or native file. Runs directly; afterwards GetDocument()
// holds the document (registered with PersonaController) or null on failure.
class LoadDocumentCommand : public DocumentCommand {
public:
    LoadDocumentCommand(Kernel::String path, bool asCopy, LoadDocumentMode mode, bool silent, bool loadRAWLinear,
                        Kernel::Counted<const LoadDocumentOptions> options);
    const char* GetCommandName() const override { return "LoadDocument"; }
    bool ShouldEnqueue() const override { return false; }

    const Kernel::Counted<DocumentController>& GetDocument() const { return m_document; }
    const Kernel::String& GetPath() const { return m_path; }
    LoadDocumentMode GetMode() const { return m_mode; }
    bool GetLoadRAWLinear() const { return m_loadRAWLinear; }
    bool GetAsCopy() const { return m_asCopy; }
    bool GetSilent() const { return m_silent; }
    const Kernel::Counted<const LoadDocumentOptions>& GetOptions() const { return m_options; }

protected:
    void Execute(DocumentController* document) override;

private:
    Kernel::String m_path;
    bool m_asCopy;
    LoadDocumentMode m_mode;
    bool m_silent;
    bool m_loadRAWLinear;
    Kernel::Counted<const LoadDocumentOptions> m_options;
    Kernel::Counted<DocumentController> m_document;
};

// Saves the document as a native file: written under a temporary name beside
// the target and renamed into place, so a failed save leaves no partial file.
class SaveDocumentAsCommand : public DocumentCommand {
public:
    SaveDocumentAsCommand(Kernel::String path, bool asCopy, bool embedded);
    const char* GetCommandName() const override { return "SaveDocumentAs"; }
    bool Succeeded() const { return m_succeeded; }
    const Kernel::String& GetPath() const { return m_path; }
    bool GetAsCopy() const { return m_asCopy; }
    bool GetEmbedded() const { return m_embedded; }

protected:
    void Execute(DocumentController* document) override;

private:
    Kernel::String m_path;
    bool m_asCopy;
    bool m_embedded;
    bool m_succeeded = false;
};

// Moves to a point of the history: -1 leaves only the base, i applies entries 0 to i.
class SetHistoryIndexCommand : public DocumentCommand {
public:
    explicit SetHistoryIndexCommand(std::int32_t index) : m_index(index) {}
    const char* GetCommandName() const override { return "SetHistoryIndex"; }
    std::int32_t GetIndex() const { return m_index; }

protected:
    void Execute(DocumentController* document) override;

private:
    std::int32_t m_index;
};

// Replays a macro's commands as new history entries; a null macro replays the
// document's own macro.
class ReplayMacroCommand : public DocumentCommand {
public:
    ReplayMacroCommand(Kernel::Counted<Macro> macro, MacroScaleMode scale, MacroAlignMode align);
    const char* GetCommandName() const override { return "ReplayMacro"; }
    MacroScaleMode GetScaleMode() const { return m_scale; }
    MacroAlignMode GetAlignMode() const { return m_align; }

protected:
    void Execute(DocumentController* document) override;

private:
    Kernel::Counted<Macro> m_macro;
    MacroScaleMode m_scale;
    MacroAlignMode m_align;
};

// Drops stored content that a later identical operation paints again.
class DeduplicateTilestoreCommand : public DocumentCommand {
public:
    const char* GetCommandName() const override { return "DeduplicateTilestore"; }

protected:
    void Execute(DocumentController* document) override;
};

// A drawing step as a command: discards the undone entries and appends itself
// to the history as the newest applied entry.
class DrawCommand : public DocumentCommand {
public:
    const Engine::DrawOperation& GetOperation() const { return m_operation; }

protected:
    explicit DrawCommand(const Engine::DrawOperation& operation) : m_operation(operation) {}
    void Execute(DocumentController* document) override;

private:
    Engine::DrawOperation m_operation;
};

class FillRectCommand : public DrawCommand {
public:
    FillRectCommand(std::uint32_t spread, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                    Engine::Rgba8 colour);
    const char* GetCommandName() const override { return "FillRect"; }
};

class SetPixelCommand : public DrawCommand {
public:
    SetPixelCommand(std::uint32_t spread, std::int32_t x, std::int32_t y, Engine::Rgba8 colour);
    const char* GetCommandName() const override { return "SetPixel"; }
};

// The command of a drawing operation (FillRectCommand or SetPixelCommand).
Kernel::Counted<DocumentCommand> MakeDrawCommand(const Engine::DrawOperation& operation);
// The registry name of a drawing operation's command.
const char* DrawCommandName(const Engine::DrawOperation& operation);
