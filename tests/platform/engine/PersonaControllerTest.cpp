// Tests of the engine singleton: references, the worker queue, debug failures, start-up and shut-down.
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>

#include <gtest/gtest.h>

#include "DocumentEngineTestSupport.h"
#include "platform/engine/AffineTool.h"
#include "platform/engine/DebugOperations.h"
#include "platform/engine/FlattenCommand.h"
#include "platform/kernel/Assert.h"
#include "platform/kernel/Journal.h"
#include "platform/kernel/testing/TraceCapture.h"
#include "platform/raster/MemoryManager.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace DocumentEngineTest;

// The engine holds its own reference to each loaded document, so after loading the count is 2. A
// removal that kept that reference would leave the document alive after the caller's last handle
// is gone.
TEST_F(EngineFixture, AfterRemovalOnlyTheCallersReferenceRemains)
{
    auto document = LoadText("refs.tsvelm", FixtureText(0));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetRefCount(), 2);  // the caller's and the engine's
    document->PrepareForRemoval();
    // Removal drops both the engine's reference and its entry: the count falls from 2 to 1, and
    // the engine lists no documents.
    PersonaController::GetInstance()->RemoveDocumentController(document);
    EXPECT_EQ(document->GetRefCount(), 1);
    EXPECT_EQ(PersonaController::GetInstance()->GetDocumentCount(), 0u);
}

TEST_F(EngineFixture, AHeldReferenceOutlivesRemovalUntilShutdown)
{
    // The debug hold-reference line makes the engine keep its reference through removal. Only
    // ShutdownPersona lets it go, so the count stays 2 until then.
    auto document = LoadText("held.tsvelm", FixtureText(0, "debug hold-reference\n"));
    ASSERT_TRUE(document);
    PersonaController::GetInstance()->RemoveDocumentController(document);
    EXPECT_EQ(document->GetRefCount(), 2);
    PersonaController::GetInstance()->ShutdownPersona();
    EXPECT_EQ(document->GetRefCount(), 1);
}

// A queued command slow enough that a wait that returned early would see it unfinished.
class SlowCommand : public DocumentCommand {
public:
    // The command writes through a reference to the test's flag, so that flag must outlive the
    // command's run on the worker.
    explicit SlowCommand(std::atomic<bool>& ran) : m_ran(ran) {}
    const char* GetCommandName() const override { return "Slow"; }

protected:
    void Execute(DocumentController*) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_ran = true;
    }

private:
    std::atomic<bool>& m_ran;
};

// The document is removed from the engine first, so the caller's handle is the only reference
// left. A count above 1 after the wait then means the queue or the worker still holds the
// document.
TEST_F(EngineFixture, WhenTheWaitReturnsTheCommandHasRunAndDroppedItsHandles)
{
    auto document = LoadText("queue.tsvelm", FixtureText(0));
    ASSERT_TRUE(document);
    PersonaController::GetInstance()->RemoveDocumentController(document);
    // Twenty rounds give more chances for a race between the worker releasing its handles and the
    // wait returning to show up.
    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> ran{false};
        Kernel::Counted<DocumentCommand> command(new SlowCommand(ran));
        ASSERT_TRUE(command->ShouldEnqueue());
        document->EnqueueCommand(command);
        document->WaitUntilCommandQueueEmpty();
        EXPECT_TRUE(ran);
        // Only the test's handle remains, so the queue released the command before the wait
        // returned.
        EXPECT_EQ(command->GetRefCount(), 1);
        EXPECT_EQ(document->GetRefCount(), 1);
    }
}

// A queued command that throws, as one that runs out of memory does.
class ThrowingCommand : public DocumentCommand {
public:
    explicit ThrowingCommand(std::function<void()> fault) : m_fault(std::move(fault)) {}
    // This name, Flatten, is the one that appears in the traced failure lines expected below.
    const char* GetCommandName() const override { return "Flatten"; }

protected:
    void Execute(DocumentController*) override { m_fault(); }

private:
    std::function<void()> m_fault;
};

// The worker goes on; the trace says in words which command failed and why.
TEST_F(EngineFixture, AQueuedCommandThatThrowsIsNamedWithTheReason)
{
    auto document = LoadText("throws.tsvelm", FixtureText(0));
    ASSERT_TRUE(document);
    PersonaController::GetInstance()->RemoveDocumentController(document);
    // The line is built without allocating, in a fixed buffer: a longer reason is cut, the line still ends.
    const std::string failed = "Document engine: the queued command Flatten failed: ";
    // A std::bad_alloc gets its own wording, and any other exception gives the fixed prefix
    // followed by its what() text. The 52-byte prefix plus 458 x's makes 510 bytes before the
    // newline, so the 2000-character reason is cut to 458.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { throw std::bad_alloc(); }, "Document engine: the queued command Flatten ran out of memory\n"},
        {[] { throw std::runtime_error("no room"); }, failed + "no room\n"},
        {[] { throw std::runtime_error(std::string(2000, 'x')); }, failed + std::string(510 - failed.size(), 'x') + "\n"},
    };
    for (const auto& [fault, trace] : cases) {
        // Each case gets a fresh capture, so every expected text is compared against that case's
        // trace alone.
        Kernel::testing::TraceCapture capture;
        document->EnqueueCommand(Kernel::Counted<DocumentCommand>(new ThrowingCommand(fault)));
        document->WaitUntilCommandQueueEmpty();
        EXPECT_EQ(capture.Text(), trace);
    }
}

// WaitUntilIdle returns true when it had queued work to wait for, and false when the worker was
// already idle.
TEST_F(EngineFixture, WaitingForTheIdleWorkerSaysWhetherAnythingWasPending)
{
    auto document = LoadText("idle.tsvelm", FixtureText(0));
    ASSERT_TRUE(document);
    PersonaController* engine = PersonaController::GetInstance();
    engine->RemoveDocumentController(document);
    std::atomic<bool> first{false}, second{false};
    document->EnqueueCommand(Kernel::Counted<DocumentCommand>(new SlowCommand(first)));
    document->EnqueueCommand(Kernel::Counted<DocumentCommand>(new SlowCommand(second)));
    EXPECT_TRUE(engine->WaitUntilIdle());
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(engine->WaitUntilIdle());
}

// The two documents' commands are queued interleaved. x runs over i % 40 and i % 17, so pixels
// stay inside spread 0 (40 wide) and spread 1 (17 wide).
TEST_F(EngineFixture, QueuesOfSeveralDocumentsRunInOrderOnOneWorker)
{
    auto a = LoadText("a.tsvelm", FixtureText(0));
    auto b = LoadText("b.tsvelm", FixtureText(1));
    for (int i = 0; i < 50; ++i) {
        a->EnqueueCommand(Kernel::Counted<DocumentCommand>(new SetPixelCommand(0, i % 40, 0, {std::uint8_t(i), 0, 0, 255})));
        b->EnqueueCommand(Kernel::Counted<DocumentCommand>(new SetPixelCommand(1, i % 17, 0, {0, std::uint8_t(i), 0, 255})));
    }
    a->WaitUntilCommandQueueEmpty();
    b->WaitUntilCommandQueueEmpty();
    // 53 is the fixture's three history entries plus the 50 queued pixels, so no command was lost
    // or run twice.
    EXPECT_EQ(a->GetDocumentHistory()->GetSize(), 53);
    EXPECT_EQ(b->GetDocumentHistory()->GetSize(), 53);
    // The last history entry carries red 49, the value from the last command queued, so a's
    // commands ran in queue order.
    EXPECT_EQ(a->GetContent().history.back().colour.r, 49);
}

TEST_F(EngineFixture, ShutdownRunsWhatIsQueuedAndReleasesEveryDocument)
{
    auto document = LoadText("shutdown.tsvelm", FixtureText(0));
    std::atomic<bool> ran{false};
    document->EnqueueCommand(Kernel::Counted<DocumentCommand>(new SlowCommand(ran)));
    // Shutdown runs the queued slow command before releasing documents, so ran is already true and
    // the engine's reference is gone.
    PersonaController::GetInstance()->ShutdownPersona();
    EXPECT_TRUE(ran);
    EXPECT_EQ(document->GetRefCount(), 1);
    EXPECT_EQ(PersonaController::GetInstance()->GetDocumentCount(), 0u);
    // The worker starts again on the next command.
    document->EnqueueCommand(Kernel::Counted<DocumentCommand>(new DeduplicateTilestoreCommand));
    // The wait ends only once the command has run, which needs a worker again after shutdown.
    document->WaitUntilCommandQueueEmpty();
}

TEST_F(EngineFixture, StartupKeepsItsValuesAndJournalsWhatItHandsOver)
{
    auto* persona = PersonaController::GetInstance();
    // The startup values are passed by position. The checks below read back the name, 2048
    // megabytes, 6 CPUs and a data folder list of four entries.
    persona->InitPersona("Regression", 2048, 8192, "/d", "/d", "/d", "/d", "/r", 1024, 6, 96.0, true, true, false,
                         true, true, false, false, false, false, true, nullptr, nullptr, true, false, false, true);
    EXPECT_TRUE(persona->IsInitialised());
    EXPECT_EQ(persona->GetStartup().name, "Regression");
    EXPECT_EQ(persona->GetStartup().memoryMegabytes, 2048);
    EXPECT_EQ(persona->GetStartup().dataFolders.size(), 4u);
    EXPECT_EQ(persona->GetStartup().cpuCount, 6);
    EXPECT_TRUE(persona->GetStartup().hardware);

    // Journal lines are counted from this index, so lines written by earlier tests stay out of the
    // comparison.
    const std::size_t start = platform::Journal::Instance().Size();
    Kernel::Counted<Kernel::UnsharedPropertyCollectionManager> manager(
        new Kernel::UnsharedPropertyCollectionManager(persona->GetNotificationSink()));
    persona->SetPropertyCollectionManager(manager);
    manager->Notify("changed");
    // Setting the active target is not journalled, and neither is the scheduling sink below; the
    // expected lines have no entry for either.
    CommonPropertyCollections::SetActiveTarget(3);
    EXPECT_EQ(CommonPropertyCollections::GetActiveTarget(), 3);
    persona->LoadFontsAndPropertyCollections();
    persona->InitialiseDefaultAssistantOptions(true);
    persona->SetSchedulingSink([](Kernel::Counted<Kernel::Schedulable>, Kernel::Schedulable::Action, int, int) {});
    EXPECT_EQ(platform::Journal::Instance().LinesSince(start),
              (std::vector<std::string>{"engine Notification(\"changed\")", "engine LoadFontsAndPropertyCollections()",
                                        "engine InitialiseDefaultAssistantOptions(true)"}));
    // The persona holds a reference to the manager it was handed. Shutdown releases it, leaving
    // only the test's reference.
    EXPECT_EQ(manager->GetRefCount(), 2);
    persona->ShutdownPersona();
    EXPECT_FALSE(persona->IsInitialised());
    EXPECT_EQ(manager->GetRefCount(), 1);
}

TEST_F(EngineFixture, TheCompletionFlagDecidesWhetherACommandIsJournalled)
{
    auto document = LoadText("flag.tsvelm", FixtureText(0));
    const std::size_t start = platform::Journal::Instance().Size();
    Kernel::Counted<DocumentCommand> quiet(new DeduplicateTilestoreCommand), loud(new DeduplicateTilestoreCommand);
    // With m_reportCompletion cleared, finishing the command writes no journal line. The loud
    // command keeps its default and writes one CommandFinished line with its name.
    quiet->m_reportCompletion = 0;
    Execute(*document, quiet);
    Execute(*document, loud);
    EXPECT_EQ(platform::Journal::Instance().LinesSince(start),
              std::vector<std::string>{"engine CommandFinished(\"DeduplicateTilestore\")"});
}

// Counts each assertion and keeps the file, expression and line of the last one. The count is
// atomic because assertions can arrive from the worker thread while the test thread reads it.
struct Trap : Kernel::AssertTrap {
    void OnAssert(const char* f, const char* e, int l) override
    {
        file = f, expression = e, line = l;
        ++count;
    }
    std::string file, expression;
    int line = 0;
    std::atomic<int> count{0};
};

TEST_F(EngineFixture, ADebugAssertionReachesTheTrapWithAStableFileAndLine)
{
    // The document asks for assertions both on loading and on ReplayMacro. The trap is made after
    // the load, so only the replay's assertion can reach it.
    auto document = LoadText("assert.tsvelm", FixtureText(0, "debug assert-on ReplayMacro\ndebug assert-on LoadDocument\n"));
    Trap trap;
    ASSERT_TRUE(document);  // the load's assertion had no trap yet: traced, and the load goes on
    // SetHistoryIndex is not in the assert-on list, so nothing reaches the trap.
    Execute(*document, Kernel::Counted<DocumentCommand>(new SetHistoryIndexCommand(-1)));
    EXPECT_EQ(trap.count.load(), 0);
    // Queued: the assertion arrives from the worker thread while the caller waits.
    Execute(*document, Kernel::Counted<DocumentCommand>(new ReplayMacroCommand(nullptr, MacroScaleNone, MacroAlignNone)));
    EXPECT_EQ(trap.count.load(), 1);
    // The expected file is a relative path, and the line comes from Engine::kDebugAssertionLine
    // rather than being written out here as a number.
    EXPECT_EQ(trap.file, "platform/engine/DebugOperations.cpp");
    EXPECT_EQ(trap.line, Engine::kDebugAssertionLine);
    EXPECT_EQ(trap.expression, "debug assertion of the unit document");
    // Execution goes on after the trap returns: the macro was replayed.
    EXPECT_EQ(document->GetDocumentHistory()->GetUndoPosition(), 3);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizer = true;  // its handler reports SIGSEGV and exits non-zero
#else
constexpr bool kSanitizer = false;
#endif

// A plain build passes only if the child was killed by SIGSEGV. Under a sanitizer, whose handler
// turns the signal into an exit, a non-zero exit also counts. A zero exit, such as the
// std::exit(0) reached when no crash happens, always fails.
bool EndedBySegv(int status)
{
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGSEGV;
    return kSanitizer && WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

TEST(EngineDeathTest, ACrashOperationRaisesARealSignal)
{
    // The threadsafe style re-executes the test binary for the child instead of only forking. This
    // matters once the engine's worker thread may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The crashing process cannot remove its private temporary folder: it makes it in one of ours.
    const TestSupport::TemporaryFolder scratch("velmira-death");
    const ScopedEnv tmpdir("TMPDIR", scratch.Path().c_str());
    // The child must crash inside Execute. Under a sanitizer its report must also contain SEGV;
    // otherwise any stderr output matches.
    EXPECT_EXIT(
        {
            auto document = LoadText("crash.tsvelm", FixtureText(0, "debug crash-on SetHistoryIndex\n"));
            Execute(*document, Kernel::Counted<DocumentCommand>(new SetHistoryIndexCommand(-1)));
            std::exit(0);
        },
        EndedBySegv, kSanitizer ? "SEGV" : "");
}

// The test runs in a child process, so the leaked tiles, which stay until the process ends, never
// reach the memory counts of other tests.
TEST(EngineDeathTest, LeakedTilesStayUntilTheProcessEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if exactly three leaked tiles of 65536 bytes each, 196608 bytes
    // in all, are still counted. That holds after shutdown and after the document's last handle is
    // gone.
    EXPECT_EXIT(
        {
            auto* memory = Raster::MemoryManager::Instance();
            const auto before = memory->GetPlanarUsage();
            {
                auto document = LoadText("leak.tsvelm", FixtureText(0, "debug leak-tiles 3\n"));
                PersonaController::GetInstance()->ShutdownPersona();
            }
            std::exit(memory->GetPlanarUsage() - before == 3u * 65536u ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SmallLibraries, TheToolAndTheCommandTheUnitChildMakes)
{
    // The tool takes the document as a plain pointer. A null pointer is accepted and returned
    // unchanged.
    RasterTools::AffineTool tool(nullptr);
    EXPECT_EQ(tool.GetDocument(), nullptr);
    Kernel::Counted<DocumentController> document(new DocumentController);
    RasterTools::AffineTool bound(document.Get());
    EXPECT_EQ(bound.GetDocument(), document.Get());
    EXPECT_EQ(document->GetRefCount(), 1);  // borrowed, not held
    Commands::FlattenCommand flatten;
    EXPECT_TRUE(flatten.ShouldEnqueue());
}

}  // namespace
