// The output folder's path and the path helpers of the logs.
#include "regression/RunnerFiles.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/kernel/FileSystem.h"
#include "tests/support/KeptCurrentFolder.h"
#include "tests/support/TemporaryFolder.h"

using Kernel::String;
using namespace RegressionRunner;

namespace {

TEST(RunnerFiles, OutputFolderIsThreeLevelsAboveTheExecutablesFolder)
{
    String expected = Kernel::FileSystem::GetExecutableDirectory();
    for (int i = 0; i < 3; ++i) expected = Kernel::PathTraitsUnix::RemoveLastComponent(expected);
    EXPECT_EQ(GetOutputDirectory().str(), expected.str() + "/output");
    EXPECT_EQ(GetFailedLogPath().str(), expected.str() + "/output/failed.log");
}

TEST(RunnerFiles, CanonicalizePathLeavesEmptyAlone)
{
    String empty;
    CanonicalizePath(empty);
    EXPECT_TRUE(empty.IsEmpty());
    String path("/a/./b/../c//d");
    CanonicalizePath(path);
    EXPECT_EQ(path.str(), "/a/c/d");
}

// failed.log never holds a relative line: a relative unit is named from the
// folder the run started in, or, where that folder's path is unknown, not at all.
TEST(RunnerFiles, FailedLogLinesAreAbsoluteOrNone)
{
    struct Row {
        const char* unit;
        const char* start;
        const char* line;
    };
    for (const Row& row : {Row{"./one/a.tsvelm", "/runs/start", "/runs/start/one/a.tsvelm"},
                           Row{"../b.tsvelm", "/runs/start", "/runs/b.tsvelm"},
                           Row{"/abs/./c.tsvelm", "/runs/start", "/abs/c.tsvelm"},
                           Row{"/abs/c.tsvelm", "", "/abs/c.tsvelm"},
                           Row{"./one/a.tsvelm", "", ""},
                           Row{"a.tsvelm", "", ""}})
        EXPECT_EQ(FailedLogLine(String(row.unit), String(row.start)).str(), row.line) << row.unit << " from " << row.start;
}

// failed.log names relative units from the folder as it is when the log is
// written: moved, where it went; removed, by its path at the start; with
// neither, by nothing, with the start's reason.
TEST(RunnerFiles, FailedLogUnitsAreNamedFromTheFolderWhereItIsNow)
{
    const TestSupport::TemporaryFolder folder("velmira-moved");
    const std::filesystem::path r = folder.Path() / "r", moved = folder.Path() / "moved";
    std::filesystem::create_directory(r);
    const TestSupport::KeptCurrentFolder kept;
    ASSERT_EQ(::chdir(r.c_str()), 0);
    int error = -1;
    EXPECT_EQ(FolderForFailedLog("/start", 0, error).str(), r.string());
    EXPECT_EQ(error, 0);

    std::filesystem::rename(r, moved);
    EXPECT_EQ(FolderForFailedLog("/start", 0, error).str(), moved.string());
    EXPECT_EQ(FailedLogLine("./a.tsvelm", FolderForFailedLog("/start", 0, error)).str(), (moved / "a.tsvelm").string());

    std::filesystem::remove(moved);
    EXPECT_EQ(FolderForFailedLog("/start", 0, error).str(), "/start");
    EXPECT_EQ(error, 0);
    EXPECT_EQ(FolderForFailedLog("", ENOENT, error).str(), "");
    EXPECT_EQ(error, ENOENT);
}

// Started from a home folder the runner works two levels above its
// executable's folder; a change that fails is said, never passed over.
TEST(RunnerFiles, AStartFromTheHomeFolderChangesToTheBundleFolderOrSaysWhyNot)
{
    const TestSupport::TemporaryFolder folder("velmira-home");
    const std::filesystem::path bundle = folder.Path() / "Velmira.app";
    const std::string executableFolder = (bundle / "Contents/MacOS").string();
    std::filesystem::create_directories(executableFolder);
    const std::string missing = (folder.Path() / "gone/Contents/MacOS").string();
    const TestSupport::KeptCurrentFolder kept;
    ASSERT_EQ(::chdir(folder.Path().c_str()), 0);

    struct Row {
        const char* home;
        const char* pwd;
        std::string executableFolder;
        int error;
        std::filesystem::path after;
    };
    const Row rows[] = {
        {nullptr, "/h", executableFolder, 0, folder.Path()},
        {"/h", nullptr, executableFolder, 0, folder.Path()},
        {"/h", "/h/sub", executableFolder, 0, folder.Path()},
        {"/h", "/h", missing, ENOENT, folder.Path()},
        {"/h", "/h", "", ENOENT, folder.Path()},
        {"/h", "/h", executableFolder, 0, bundle},
    };
    for (const Row& row : rows) {
        String changedTo;
        EXPECT_EQ(EnterBundleFolderFromHome(row.home, row.pwd, String(row.executableFolder), changedTo), row.error)
            << row.executableFolder;
        EXPECT_EQ(Kernel::FileSystem::GetCurrentDirectory().str(), row.after.string()) << row.executableFolder;
        if (row.error != 0) {
            EXPECT_EQ(changedTo.str(), row.executableFolder.empty() ? "" : missing + "/../..");
        }
    }
}

}  // namespace
