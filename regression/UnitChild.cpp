// The unit child's stages: engine set-up, the unit's run, shut-down and the memory leak test.
#include "regression/UnitChild.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/engine/AffineTool.h"
#include "platform/engine/CommandCoverage.h"
#include "platform/engine/FlattenCommand.h"
#include "platform/engine/PersonaController.h"
#include "platform/kernel/Assert.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/System.h"
#include "platform/raster/Hardware.h"
#include "platform/raster/ICCManager.h"
#include "platform/raster/MemoryManager.h"
#include "regression/Regression.h"
#include "regression/TestScope.h"
#include "regression/TextHelpers.h"

using Kernel::Counted;
using Kernel::String;

String ResourcesFolderOf(const String& executableDirectory)
{
    // Replaces the last component of the executable's folder, e.g. "/opt/app/bin" becomes
    // "/opt/app/Resources"; the result of AppendPathComponent can be ignored because the literal
    // is never empty.
    String folder = Kernel::PathTraitsUnix::RemoveLastComponent(executableDirectory);
    AppendPathComponent(folder, "Resources", -1);
    return folder;
}

String TemporaryBaseFolder(const char* tmpdir)
{
    // Without a value the data folder would land at the root of the file system.
    return tmpdir && *tmpdir ? String(tmpdir) : String(P_tmpdir);
}

String DataFolderOf(const String& temporaryFolder)
{
    String folder = temporaryFolder;
    AppendPathComponent(folder, kDataFolderComponent, -1);
    return folder;
}

void NullSchedulingSink(Counted<Kernel::Schedulable>, Kernel::Schedulable::Action, int, int) {}

void InitBackend(const Kernel::CommandLineArguments& arguments, const String& resourcesFolder,
                 const String& temporaryFolder)
{
    // Made and dropped unused: set-up of the raster-tools and command libraries.
    const Counted<RasterTools::AffineTool> affineTool(new RasterTools::AffineTool(nullptr));
    const Counted<Commands::FlattenCommand> flatten(new Commands::FlattenCommand());

    const int cpuCount = Kernel::System::GetCpuCount(true);
    // Shifting by 20 turns bytes into megabytes, e.g. 16 GiB gives 16384.
    const std::uint64_t ramMegabytes = Kernel::System::GetRamCount() >> 20;
    int ram = 0, cpus = 0;
    bool perfect = false, hardware = false;
    // The default is the machine's megabytes clamped to between 1024 and INT_MAX, so the int cast
    // cannot overflow and a 512 MB machine still defaults to 1024.
    arguments.GetValue("ram", "ram", ram, int(std::clamp<std::uint64_t>(ramMegabytes, 1024, INT_MAX)));
    arguments.GetValue("cpus", "cpus", cpus, cpuCount);
    arguments.GetValue("perfect", "perfect", perfect, false);
    arguments.GetValue("hardware", "hardware", hardware, false);

    const String dataFolder = DataFolderOf(temporaryFolder);

    // The local trap lives until InitBackend returns. Arguments arrive as file, expression, line
    // but are formatted as file, line, expression, e.g. "[InitBackend] assert: Layer.cpp:42 (count
    // > 0)" with an empty tag.
    class AssertTrap : public Kernel::AssertTrap {
    public:
        void OnAssert(const char* file, const char* expression, int line) override
        {
            WriteProtocolLine("", FormatText("[InitBackend] assert: %1:%2 (%3)", file, line, expression));
        }
    } trap;

    Raster::Hardware<Raster::DefaultImplementation>::SetMultiGPUEnabled(false);
    PersonaController* persona = PersonaController::GetInstance();
    // All four data-folder arguments receive the same folder under the temporary base, and the
    // fonts and property collections come from the resources folder.
    persona->InitPersona("Regression", ram, 8192, dataFolder, dataFolder, dataFolder, dataFolder, resourcesFolder, 1024,
                         cpus, 96.0, true, true, false, true, true, false, false, false, false, hardware, nullptr,
                         nullptr, true, false, false, true);
    persona->SetPropertyCollectionManager(Counted<Kernel::UnsharedPropertyCollectionManager>(
        new Kernel::UnsharedPropertyCollectionManager(persona->GetNotificationSink())));
    CommonPropertyCollections::SetActiveTarget(3);
    persona->LoadFontsAndPropertyCollections();
    persona->InitialiseDefaultAssistantOptions(true);
    persona->m_perfectClipping = perfect;
    persona->SetSchedulingSink(NullSchedulingSink);

    String profilePath = resourcesFolder;
    AppendPathComponent(profilePath, "USWebCoatedSWOP.icc", -1);
    // A profile that fails to load only prints an escaped error on standard error; set-up carries
    // on without it.
    if (!Raster::ICCManager::GetInstance()->AddProfileFromDisk(profilePath, true)) {
        const std::string message =
            "Error! Failed to load default CMYK profile: " + Kernel::ShowEscaped(profilePath.view()).str() + "\n";
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fflush(stderr);
    }
}

namespace {

// Read by OnTerminate, which may run on a thread other than the one that set the stage. It starts
// as "Start-up" so that a failure before any ChildStage still has a name.
std::atomic<const char*> g_stage{"Start-up"};
std::terminate_handler g_previousTerminate = nullptr;

// The last words are built in a fixed buffer: the memory may be gone.
class LastWords {
public:
    void Add(std::string_view part)
    {
        // Parts beyond the buffer are cut, never overflowed, e.g. with m_size 1020 a 10-byte part
        // has room 3 and only 3 bytes are copied.
        const std::size_t room = sizeof m_text - 1 - m_size;  // one byte stays for the line feed
        const std::size_t size = std::min(part.size(), room);
        std::memcpy(m_text + m_size, part.data(), size);
        m_size += size;
    }
    void Write()
    {
        // Add never fills past byte 1022, so this index is at most 1023 and the line feed always
        // fits inside the buffer.
        m_text[m_size++] = '\n';
        // The write's result is ignored: the process aborts right after.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, m_text, m_size);
    }

private:
    char m_text[1024];
    std::size_t m_size = 0;
};

[[noreturn]] void OnTerminate()
{
    // Nothing here may allocate: the exception is rethrown in place (a copy
    // through std::rethrow_exception could itself run out of memory) and the
    // reason is a literal, not std::strerror's text.
    const char* what = nullptr;
    // When terminate is called with no active exception, what stays null and the previous handler
    // takes over.
    if (std::current_exception()) {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            what = "out of memory";
        } catch (const std::system_error& e) {
            // What std::thread throws when the system has no room for another thread.
            if (e.code() == std::errc::resource_unavailable_try_again)
                what = "cannot start a thread: Resource temporarily unavailable";
        } catch (...) {
        }
    }
    // For causes this handler does not name, the earlier handler runs; abort follows in case that
    // handler returns.
    if (!what) {
        if (g_previousTerminate) g_previousTerminate();
        std::abort();
    }
    LastWords words;
    // An open test's name wins over the stage, giving for example "Memory leak test: out of
    // memory".
    if (const TestScope* test = TestScope::Current()) words.Add(test->Name().view());
    else words.Add(g_stage.load());
    words.Add(": ");
    words.Add(what);
    words.Write();
    std::abort();
}

}  // namespace

// Swaps in the new name and keeps the old one; the destructor puts it back, so nested stages
// unwind in reverse order.
ChildStage::ChildStage(const char* name) : m_previous(g_stage.exchange(name)) {}

ChildStage::~ChildStage() { g_stage.store(m_previous); }

void ReportFatalExceptions()
{
    const std::terminate_handler previous = std::set_terminate(OnTerminate);
    // A second call would get OnTerminate back as the previous handler; skipping it keeps
    // OnTerminate from calling itself.
    if (previous != OnTerminate) g_previousTerminate = previous;
}

bool RunRegressionUnit(const Kernel::CommandLineArguments& arguments)
{
    bool getcommands = false;
    arguments.GetValue("getcommands", "getcommands", getcommands, false);
    // Listing the commands returns true without building options or running any unit.
    if (getcommands) {
        for (const auto& [name, detail] : *CommandCoverage::Instance())
            WriteProtocolLine("[COMMAND]", name + "|" + detail.view());
        return true;
    }
    bool perfect = false;
    arguments.GetValue("perfect", "perfect", perfect, false);  // read for order only: set-up applied it
    RegressionOptions options;
    arguments.GetValue("update", "update", options.update, false);
    arguments.GetValue("nodump", "nodump", options.nodump, false);
    arguments.GetValue("rendertimes", "rendertimes", options.rendertimes, false);
    arguments.GetValue("hardware", "hardware", options.hardware, false);
    arguments.GetValue("create", "create", options.create, false);
    String file;
    // Without a "file" option the name stays empty and is handed to Regression as is.
    arguments.GetValue("file", "file", file, String());

    Regression regression(file, options);
    return regression.Run();
}

void ShutdownBackend() { PersonaController::GetInstance()->ShutdownPersona(); }

bool RunMemoryLeakTest()
{
    // Opened before the checks so that a failure is reported under "Memory leak test".
    TestScope test("Memory leak test");
    Kernel::SharedClassProperties::SweepAll(false);
    const Raster::MemoryManager* memory = Raster::MemoryManager::Instance();
    // The first non-zero usage fails the test alone, e.g. 0 planar and 4096 compressed bytes give
    // "4096 bytes of compressed memory leaked" and the backstore is never read.
    if (const std::uint64_t planar = memory->GetPlanarUsage()) {
        test.Fail(FormatText("%1 bytes of planar memory leaked", planar));
        return false;
    }
    if (const std::uint64_t compressed = memory->GetCompressedUsage()) {
        test.Fail(FormatText("%1 bytes of compressed memory leaked", compressed));
        return false;
    }
    if (const std::uint64_t backstore = memory->GetBackstoreUsage()) {
        test.Fail(FormatText("%1 bytes of backstore memory leaked", backstore));
        return false;
    }
    return true;
}
