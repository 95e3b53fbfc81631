// Helpers of the engine tests: fixture documents, loading and saving, render comparison.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/DocumentCommands.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/DocumentHistory.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/RegressionRender.h"
#include "platform/kernel/FileSystem.h"
#include "platform/raster/Formats.h"

namespace DocumentEngineTest {

// TempPath joins `name` onto the temporary directory using Unix path rules. The same name always
// gives the same path, so a later call with that name overwrites the earlier file.
inline std::string TempPath(const std::string& name)
{
    return Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetTemporaryDirectory(), name.c_str()).str();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode writes each "\n" exactly as given. A failed open or write is not reported; the
    // load that follows is what notices.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file into memory. A missing or unreadable file leaves the stream failed, so
    // both iterators start equal and the result is empty.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // The size is passed explicitly, so any byte value, zero included, is written. An empty vector
    // gives an empty file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A document of `format` with two spreads, base content, a history of three
// entries (all applied), a macro equal to that history and two snapshots.
inline std::string FixtureText(std::uint32_t format, const std::string& extra = "")
{
    // All three history entries start applied, giving undo position 3. Text in `extra` goes after
    // the snapshot lines, so tests use it to add lines such as "undo-position 0" or "debug drift".
    // The rect on spread 1 starts at -5,-5, so part of it lies outside the spread.
    return "velmira-unit 1\n"
           "# fixture: two spreads, base, history, macro, snapshots\n"
           "format " + std::to_string(format) + "\n"
           "spread 40 30 #ffffffff\n"
           "spread 17 9 #10203040\n"
           "rect 0 2 3 20 10 #ff0000ff\n"
           "pixel 0 39 29 #00ff0080\n"
           "rect 1 -5 -5 10 10 #123456\n"
           "history rect 0 10 10 15 15 #0000ffff\n"
           "history pixel 1 16 8 #fedcba98\n"
           "history rect 0 0 0 4 4 #80808080\n"
           "macro rect 0 10 10 15 15 #0000ffff\n"
           "macro pixel 1 16 8 #fedcba98\n"
           "macro rect 0 0 0 4 4 #80808080\n"
           "snapshot 1 wanted After the blue square\n"
           "snapshot 0 unwanted Base only\n" +
           extra;
}

inline Kernel::Counted<DocumentController> Load(const std::string& path)
{
    // Clearing m_reportCompletion before Run turns off completion reporting. Run executes the load
    // on the calling thread. GetDocument is empty when loading fails, which the failure tests
    // check with EXPECT_FALSE.
    Kernel::Counted<LoadDocumentCommand> load(
        new LoadDocumentCommand(path.c_str(), false, LoadDocumentModeRegression, false, false, nullptr));
    load->m_reportCompletion = 0;
    load->Run(nullptr);
    return load->GetDocument();
}

inline Kernel::Counted<DocumentController> LoadText(const std::string& name, const std::string& text)
{
    const std::string path = TempPath(name);
    WriteText(path, text);
    return Load(path);
}

// Runs a command the way the harness does: queued and waited for, or directly.
inline void Execute(DocumentController& document, Kernel::Counted<DocumentCommand> command)
{
    // Enqueued commands are only finished once the queue drains, so waiting here lets the caller
    // inspect the document right after Execute returns.
    if (command->ShouldEnqueue()) {
        document.EnqueueCommand(command);
        document.WaitUntilCommandQueueEmpty();
    } else {
        document.ExecuteCommandDirect(command);
    }
}

inline bool Save(DocumentController& document, const std::string& path)
{
    Kernel::Counted<SaveDocumentAsCommand> save(new SaveDocumentAsCommand(path.c_str(), false, false));
    // As in Load, completion reporting is turned off before running. The result comes from the
    // command itself, because Execute returns nothing.
    save->m_reportCompletion = 0;
    Execute(document, save);
    return save->Succeeded();
}

// Whether two bitmaps have one format and size and the same bytes in every sample.
inline bool SameBitmap(const Raster::AnyBitmap* a, const Raster::AnyBitmap* b)
{
    // Two null bitmaps count as equal; one null against one bitmap counts as different.
    if (!a || !b) return a == b;
    if (a->GetFormat() != b->GetFormat() || a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight())
        return false;
    bool same = true;
    // VisitFormat calls the lambda with the concrete bitmap type for the format, so rows are read
    // as typed pixels. The loop ends at the first row that differs, because `same` is part of its
    // condition.
    Raster::VisitFormat(a->GetFormat(), [&]<class B>(std::type_identity<B>) {
        std::vector<typename B::Pixel> rowA(std::size_t(a->GetWidth())), rowB(rowA.size());
        for (int y = 0; y < a->GetHeight() && same; ++y) {
            a->GetTyped<B>()->ReadRow(0, y, rowA.data(), a->GetWidth());
            b->GetTyped<B>()->ReadRow(0, y, rowB.data(), b->GetWidth());
            same = std::memcmp(rowA.data(), rowB.data(), rowA.size() * sizeof(typename B::Pixel)) == 0;
        }
    });
    return same;
}

inline bool SameRender(const RegressionRender& a, const RegressionRender& b)
{
    if (a.GetSpreadCount() != b.GetSpreadCount()) return false;
    for (std::size_t i = 0; i < a.GetSpreadCount(); ++i)
        if (!SameBitmap(a.GetSpread(i).Get(), b.GetSpread(i).Get())) return false;
    return true;
}

inline Kernel::Counted<RegressionRender> Render(const Kernel::Counted<DocumentController>& document)
{
    // Each call makes a new render of the document's state at that moment, so a render taken
    // earlier can be compared with one taken after later commands.
    return Kernel::Counted<RegressionRender>(new RegressionRender(document));
}

// Every test starts and ends with an engine that holds no document.
class EngineFixture : public ::testing::Test {
protected:
    // Shutting the persona down after every test removes its documents. Tests that check
    // GetDocumentCount is 0 rely on this.
    void TearDown() override { PersonaController::GetInstance()->ShutdownPersona(); }
};

inline const std::vector<std::uint32_t> kFormats = {0, 1, 2, 3, 4, 5, 9};

}  // namespace DocumentEngineTest
