// The unit child's set-up values, image clean-up, baseline choice, metadata save, assertion handling and leak test.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/engine/PersonaController.h"
#include "platform/kernel/Assert.h"
#include "platform/kernel/CommandLineArguments.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/System.h"
#include "platform/kernel/testing/ListingTypes.h"
#include "platform/raster/Formats.h"
#include "regression/Regression.h"
#include "regression/TestScope.h"
#include "regression/UnitChild.h"
#include "regression/testing/RegressionTesting.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;
using Kernel::String;

namespace {

using TestSupport::ReadAll;
using TestSupport::WriteAll;

// Whether `text` has the length of `shape` and an upper-case hexadecimal digit
// wherever `shape` has an 'H', elsewhere the character of `shape`.
bool HasShape(std::string_view text, std::string_view shape)
{
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (shape[i] == 'H' ? !hex : c != shape[i]) return false;
    }
    return true;
}

// Whether `text` is the metadata a first run records: one line for each
// measurement, in this order, each with a positive decimal value.
bool HoldsBothMeasurements(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    for (std::string_view key : {"render performance\t", "raster planar peak usage\t"}) {
        if (!std::getline(lines, line) || !line.starts_with(key)) return false;
        const std::string value = line.substr(key.size());
        if (value.empty() || value[0] == '0' || value.find_first_not_of("0123456789") != std::string::npos) return false;
    }
    return text.ends_with('\n') && !std::getline(lines, line);
}

using Folder = TestSupport::TemporaryFolder;

struct ChildResult {
    int status = -1;
    std::string out, err;
};

// Runs `body` in a forked process with standard output and error in files, so
// that the protocol's failure flag and the engine's singleton of this process
// stay as they were (no test of this program sets the flag in its own process).
ChildResult RunForked(const std::function<int()>& body)
{
    Folder folder;
    const fs::path out = folder.Path() / "stdout", err = folder.Path() / "stderr";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errorFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || errorFd < 0) ::_exit(126);
        ::dup2(fd, 1);
        ::dup2(errorFd, 2);
        const int code = body();
        std::fflush(stdout);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // The child ends by _exit, so a private temporary folder it made is still there.
    Kernel::FileSystem::RemoveTemporaryDirectoriesOf(long(pid));
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadAll(out), ReadAll(err)};
}

Kernel::CommandLineArguments Arguments(std::vector<const char*> words)
{
    words.insert(words.begin(), "Velmira");
    return Kernel::CommandLineArguments(int(words.size()), words.data());
}

// The built bundle's Resources, which holds the CMYK profile.
String BundleResources()
{
    return ResourcesFolderOf(Kernel::PathTraitsUnix::RemoveLastComponent(VELMIRA_EXECUTABLE));
}

const char kUnit[] =
    "velmira-unit 1\n"
    "format 0\n"
    "spread 16 16 #ffffffff\n"
    "history rect 0 2 2 4 4 #ff0000ff\n";

TEST(UnitChildFolders, ResourcesTemporaryAndDataFolders)
{
    EXPECT_EQ(ResourcesFolderOf("/opt/Velmira.app/Contents/MacOS"), "/opt/Velmira.app/Contents/Resources");
    EXPECT_EQ(TemporaryBaseFolder("/var/tmp/run"), "/var/tmp/run");
    EXPECT_EQ(TemporaryBaseFolder(nullptr), "/tmp");  // unset
    EXPECT_EQ(TemporaryBaseFolder(""), "/tmp");

    EXPECT_TRUE(HasShape(kDataFolderComponent, "HHHHHHHH-HHHH-HHHH-HHHH-HHHHHHHHHHHH")) << kDataFolderComponent;
    const std::string data = std::string("/var/tmp/run/") + kDataFolderComponent;
    EXPECT_EQ(DataFolderOf("/var/tmp/run"), data);
    EXPECT_EQ(DataFolderOf("/var/tmp/run/"), data);
}

TEST(UnitChildSetUp, InitBackendHandsTheOptionsAndFoldersToTheEngine)
{
    const ChildResult given = RunForked([] {
        testing::internal::CaptureStderr();
        InitBackend(Arguments({"-ram", "512", "-cpus", "3", "-perfect", "-hardware", "regressionunit"}), "/nowhere/Resources",
                    "/var/tmp/run");
        const std::string err = testing::internal::GetCapturedStderr();
        const PersonaController* persona = PersonaController::GetInstance();
        const PersonaController::Startup& startup = persona->GetStartup();
        const String data = DataFolderOf("/var/tmp/run");
        const bool ok = startup.name == "Regression" && startup.memoryMegabytes == 512 && startup.cpuCount == 3 &&
                        startup.hardware && startup.resourcesFolder == "/nowhere/Resources" &&
                        startup.dataFolders == std::vector<String>(4, data) && persona->m_perfectClipping == 1 &&
                        err == "Error! Failed to load default CMYK profile: /nowhere/Resources/USWebCoatedSWOP.icc\n";
        if (!ok) std::printf("%s", err.c_str());
        ShutdownBackend();
        return ok ? 0 : 1;
    });
    EXPECT_EQ(given.status, 0) << given.out;

    const ChildResult defaults = RunForked([] {
        // The CMYK profile loads: nothing on standard error.
        testing::internal::CaptureStderr();
        InitBackend(Arguments({"regressionunit"}), BundleResources(), "/var/tmp/run");
        const std::string err = testing::internal::GetCapturedStderr();
        const PersonaController::Startup& startup = PersonaController::GetInstance()->GetStartup();
        const int ram = int(std::max<std::uint64_t>(Kernel::System::GetRamCount() >> 20, 1024));
        const bool ok = startup.memoryMegabytes == ram && startup.cpuCount == Kernel::System::GetCpuCount(true) &&
                        !startup.hardware && PersonaController::GetInstance()->m_perfectClipping == 0 && err.empty();
        if (!ok) std::printf("%s", err.c_str());
        ShutdownBackend();
        return ok ? 0 : 1;
    });
    EXPECT_EQ(defaults.status, 0) << defaults.out;
}

TEST(UnitChildLeakTest, ReportsTheFirstNonZeroUsage)
{
    const ChildResult leaked = RunForked([] {
        auto bitmap = Raster::BitmapGrey8::Create(256, 256);
        bitmap->Plane<0>().FindOrCreateTile(0, 0)->GetMutableBuffer();
        return RunMemoryLeakTest() ? 0 : 1;
    });
    EXPECT_EQ(leaked.status, 1);
    EXPECT_EQ(leaked.out, "[START]Memory leak test\n[FAIL]65536 bytes of planar memory leaked\n[END]\n");

    const ChildResult clean = RunForked([] {
        {
            auto bitmap = Raster::BitmapGrey8::Create(256, 256);
            bitmap->Plane<0>().FindOrCreateTile(0, 0)->GetMutableBuffer();
        }
        return RunMemoryLeakTest() ? 0 : 1;
    });
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "[START]Memory leak test\n[END]\n");
}

TEST(UnitChildImages, DeleteImagesRemovesOnlyTheUnitsPNGFilesInItsFolder)
{
    // Relative to the folder; true: removed by the clean-up of unit shapes/star.tsvelm.
    const std::vector<std::pair<std::string, bool>> files = {
        {"shapes/star.tsvelm.failure.png", true},
        {"shapes/star.tsvelm.snapshot-2.difference.png", true},
        {"shapes/star.tsvelm-old.png", true},
        {"shapes/star.tsvelm.FAILURE.PNG", false},
        {"shapes/star.png", false},
        {"shapes/star.tsvelm", false},
        {"shapes/star.tsvelm_baseline", false},
        {"shapes/other.tsvelm.failure.png", false},
        {"shapes/deeper/star.tsvelm.failure.png", false},
        {"star.tsvelm.failure.png", false},
        {"shapes2/star.tsvelm.failure.png", false},
    };
    // The unit path as given, and the folder it is given from.
    const std::vector<std::pair<std::string, std::string>> units = {
        {"ABS/shapes/star.tsvelm", ""},
        {"shapes/star.tsvelm", ""},
        {"star.tsvelm", "shapes"},
        {"./star.tsvelm", "shapes"},
    };
    // Also where the folder's listing gives no entry types.
    for (const bool typesGiven : {true, false})
        for (const auto& [unit, from] : units) {
            Folder folder;
            for (const auto& [name, removed] : files) WriteAll(folder.Path() / name, "x");
            fs::create_directories(folder.Path() / "shapes/star.tsvelm.folder.png");
            std::string path = unit;
            if (path.rfind("ABS/", 0) == 0) path = (folder.Path() / path.substr(4)).string();
            const ChildResult result = RunForked([&, path = path, from = from] {
                std::optional<Kernel::testing::ListingWithoutTypes> withoutTypes;
                if (!typesGiven) withoutTypes.emplace();
                if (::chdir((folder.Path() / from).c_str()) != 0) return 2;
                RegressionTestAccess::DeleteImages(Regression(path.c_str(), RegressionOptions{}));
                return 0;
            });
            ASSERT_EQ(result.status, 0);
            for (const auto& [name, removed] : files)
                EXPECT_EQ(fs::exists(folder.Path() / name), !removed)
                    << "unit " << unit << ", file " << name << ", types given " << typesGiven;
            EXPECT_TRUE(fs::is_directory(folder.Path() / "shapes/star.tsvelm.folder.png")) << unit;
        }

    // A path that is no existing unit file removes nothing: empty, a folder, a
    // bare prefix of the images' names, a folder named like a unit, a unit
    // that does not exist.
    for (const std::string unit : {"", "shapes/", "shapes/star", "shapes/box.tsvelm", "shapes/gone.tsvelm"}) {
        Folder folder;
        for (const auto& [name, removed] : files) WriteAll(folder.Path() / name, "x");
        WriteAll(folder.Path() / "a.png", "x");
        fs::create_directories(folder.Path() / "shapes/box.tsvelm");
        WriteAll(folder.Path() / "shapes/box.tsvelm.failure.png", "x");
        WriteAll(folder.Path() / "shapes/gone.tsvelm.failure.png", "x");
        const ChildResult result = RunForked([&] {
            if (::chdir(folder.Path().c_str()) != 0) return 2;
            RegressionTestAccess::DeleteImages(Regression(unit.c_str(), RegressionOptions{}));
            return 0;
        });
        ASSERT_EQ(result.status, 0);
        EXPECT_TRUE(fs::exists(folder.Path() / "a.png")) << "unit '" << unit << "'";
        EXPECT_TRUE(fs::exists(folder.Path() / "shapes/box.tsvelm.failure.png")) << unit;
        EXPECT_TRUE(fs::exists(folder.Path() / "shapes/gone.tsvelm.failure.png")) << unit;
        for (const auto& [name, removed] : files) EXPECT_TRUE(fs::exists(folder.Path() / name)) << unit << " " << name;
    }
}

// In a folder of thousands of units and their companions, the clean-up of one
// unit removes that unit's images and nothing else: not the images of units
// whose names extend its own, not a folder, a pipe or a link to a folder named
// like an image. A link to an image is removed itself, never its target.
TEST(UnitChildImages, DeleteImagesInAFolderOfThousandsOfEntries)
{
    constexpr int kUnits = 2000;
    for (const bool typesGiven : {true, false}) {
        Folder folder;
        const fs::path units = folder.Path() / "units";
        fs::create_directories(units);
        for (int i = 0; i < kUnits; ++i) {
            const std::string unit = "u" + std::to_string(i) + ".tsvelm";
            for (const char* suffix : {"", "_baseline", "_baseline.metadata", ".failure.png", ".difference.png"})
                std::ofstream(units / (unit + suffix)) << "x";
        }
        const fs::path target = folder.Path() / "target.png";
        std::ofstream(target) << "x";
        fs::create_symlink(target, units / "u12.tsvelm.link.png");
        fs::create_directory_symlink(folder.Path(), units / "u12.tsvelm.linkdir.png");
        fs::create_directories(units / "u12.tsvelm.folder.png");
        ASSERT_EQ(::mkfifo((units / "u12.tsvelm.pipe.png").c_str(), 0600), 0);

        const ChildResult result = RunForked([&] {
            std::optional<Kernel::testing::ListingWithoutTypes> withoutTypes;
            if (!typesGiven) withoutTypes.emplace();
            RegressionTestAccess::DeleteImages(Regression((units / "u12.tsvelm").c_str(), RegressionOptions{}));
            return 0;
        });
        ASSERT_EQ(result.status, 0);
        std::set<std::string> gone;
        for (int i = 0; i < kUnits; ++i) {
            const std::string unit = "u" + std::to_string(i) + ".tsvelm";
            for (const char* suffix : {"", "_baseline", "_baseline.metadata", ".failure.png", ".difference.png"})
                if (!fs::exists(fs::symlink_status(units / (unit + suffix)))) gone.insert(unit + suffix);
        }
        for (const char* other : {"u12.tsvelm.link.png", "u12.tsvelm.linkdir.png", "u12.tsvelm.folder.png",
                                  "u12.tsvelm.pipe.png"})
            if (!fs::exists(fs::symlink_status(units / other))) gone.insert(other);
        const std::set<std::string> expected{"u12.tsvelm.difference.png", "u12.tsvelm.failure.png",
                                             "u12.tsvelm.link.png"};
        EXPECT_EQ(gone, expected) << "types given " << typesGiven;
        EXPECT_TRUE(fs::exists(target));
    }
}

TEST(UnitChildBaselines, TheHardwareBaselineIsPreferredAndThePlainOneIsTheFallback)
{
    struct Case {
        bool plain, hardwareFile, hardwareFlag;
        const char* expected;  // suffix of the unit path, or null for none
    };
    const Case cases[] = {
        {false, false, false, nullptr}, {false, false, true, nullptr},        {true, false, false, "_baseline"},
        {true, false, true, "_baseline"}, {false, true, false, nullptr},      {false, true, true, "_baseline_hw"},
        {true, true, false, "_baseline"}, {true, true, true, "_baseline_hw"},
    };
    for (const Case& c : cases) {
        Folder folder;
        const std::string unit = (folder.Path() / "u.tsvelm").string();
        if (c.plain) WriteAll(unit + "_baseline", "x");
        if (c.hardwareFile) WriteAll(unit + "_baseline_hw", "x");
        fs::create_directories(unit + "_baseline.metadata");  // a folder is no baseline of any kind
        const Regression regression(unit.c_str(), RegressionOptions{.hardware = c.hardwareFlag});
        EXPECT_EQ(RegressionTestAccess::FindBaselinePath(regression), c.expected ? unit + c.expected : "")
            << c.plain << c.hardwareFile << c.hardwareFlag;
    }
}

// Runs the whole sequence in a forked child, as the unit child does.
ChildResult RunSequence(const std::string& unit, bool create, bool metadataChanged)
{
    return RunForked([&] {
        InitBackend(Arguments({"regressionunit"}), BundleResources(), "/var/tmp/run");
        bool passed = false;
        {
            Regression regression(unit.c_str(), RegressionOptions{.create = create});
            if (metadataChanged) RegressionTestAccess::SetMetadataChanged(regression);
            passed = regression.Run();
        }
        ShutdownBackend();
        return passed ? 0 : 1;
    });
}

TEST(UnitChildMetadata, ChangedMetadataIsSavedAtTheEndOfAPassingRun)
{
    Folder folder;
    const std::string unit = (folder.Path() / "u.tsvelm").string();
    const std::string metadata = unit + "_baseline.metadata";
    WriteAll(unit, kUnit);
    // The first run records both measurements.
    ASSERT_EQ(RunSequence(unit, true, false).status, 0);
    EXPECT_TRUE(HoldsBothMeasurements(ReadAll(metadata))) << ReadAll(metadata);

    // Loaded and saved back: values that neither threshold changes stay as they were.
    const std::string kept = "render performance\t5\nrender performance\t40\nraster planar peak usage\t524288\n";
    WriteAll(metadata, kept);
    ChildResult run = RunSequence(unit, false, true);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("[START]Post-teardown save test\n[END]\n[START]Raster memory usage\n[END]\n[START]Save metadata\n[INFO]Done\n[END]\n[START]Close document\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(ReadAll(metadata), kept);

    // Unreadable metadata is no failure: the run starts from empty metadata.
    WriteAll(metadata, "no tab on this line\n");
    run = RunSequence(unit, false, true);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(HoldsBothMeasurements(ReadAll(metadata))) << ReadAll(metadata);

    // A save that cannot be made fails "Save metadata" and the unit.
    fs::remove(metadata);
    fs::create_directories(metadata);
    run = RunSequence(unit, false, true);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("[START]Save metadata\n[FAIL]\n[END]\n"), std::string::npos) << run.out;
}

TEST(UnitChildAssertions, AnAssertionFailsTheOpenTestOrIsAPlainLineWithoutLineFeeds)
{
    const ChildResult result = RunForked([] {
        bool failedBefore = false;
        {
            const Regression regression("", RegressionOptions{});
            Kernel::AssertionFailed("Stroke.cpp", "x\n[FAIL]forged", 12);
            failedBefore = TestScope::AnyFailed();
            TestScope test("Macro test");
            // From another thread, as a queued command's assertion arrives.
            std::thread([] { Kernel::AssertionFailed("Worker.cpp", "y > 0", 7); }).join();
        }
        // Without the object the kernel's own handling applies: no line.
        Kernel::AssertionFailed("After.cpp", "z", 1);
        return !failedBefore && TestScope::AnyFailed() ? 0 : 1;
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Assert: Stroke.cpp:12 (x [FAIL]forged)\n[START]Macro test\n[FAIL]Assert: Worker.cpp:7 (y > 0)\n[END]\n");
}

// A child that an exception ends says in words which step it was in, then
// dies by SIGABRT as before, its test left open for the runner's ABORTED line.
// The step runs on a thread of its own: nothing there catches, as in the child.
TEST(UnitChildFatalExceptions, TheChildNamesTheStepThenAbortsWithTheTestOpen)
{
    struct Case {
        const char* name;
        std::function<void()> step;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {"out of memory in a test",
         [] {
             TestScope test("Render comparison");
             throw std::bad_alloc();
         },
         "[START]Render comparison\n", "Render comparison: out of memory\n"},
        {"a thread that cannot start",
         [] {
             TestScope test("Save document");
             throw std::system_error(EAGAIN, std::generic_category());  // as std::thread throws it
         },
         "[START]Save document\n", "Save document: cannot start a thread: Resource temporarily unavailable\n"},
        {"out of memory on another thread of the test",
         [] {
             TestScope test("Macro test");
             std::thread([] { throw std::bad_alloc(); }).join();
         },
         "[START]Macro test\n", "Macro test: out of memory\n"},
        {"out of memory outside any test",
         [] {
             const ChildStage stage("Tilestore optimisation");
             throw std::bad_alloc();
         },
         "", "Tilestore optimisation: out of memory\n"},
    };
    for (const Case& c : cases) {
        const ChildResult result = RunForked([&] {
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            ReportFatalExceptions();
            std::thread(c.step).join();
            return 0;
        });
        EXPECT_EQ(result.status, 128 + SIGABRT) << c.name;
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_EQ(result.err, c.err) << c.name;
    }

    // Any other exception ends the child as it did, through the handler there was.
    const ChildResult other = RunForked([] {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ReportFatalExceptions();
        std::thread([] {
            TestScope test("Load unit");
            throw std::runtime_error("odd");
        }).join();
        return 0;
    });
    EXPECT_EQ(other.status, 128 + SIGABRT);
    EXPECT_EQ(other.out, "[START]Load unit\n");
    EXPECT_NE(other.err.find("std::runtime_error"), std::string::npos) << other.err;
}

}  // namespace
