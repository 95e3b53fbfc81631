// The runner's two logs: written whole or not at all, and a lost log is reported.
#include "regression/RunLogs.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/testing/FileFaults.h"
#include "tests/support/TemporaryFolder.h"

using Kernel::String;
using namespace RegressionRunner;
namespace fs = std::filesystem;
using TestSupport::TemporaryFolder;

namespace {

class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override { err = open_memstream(&errBuffer, &errSize); }
    void TearDown() override
    {
        std::fclose(err);
        std::free(errBuffer);
    }
    String Path(const char* name) const { return String((root / name).string()); }
    std::string Read(const char* name) const
    {
        std::ifstream in(root / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Errors()
    {
        std::fflush(err);
        return std::string(errBuffer, errSize);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // One runner's logs: a unit path in failed.log and a summary line for each number added.
    struct Run {
        RunLog failed, summary;
        explicit Run(OutputFolder& output) : failed(output.Path("failed.log")), summary(output.Path("summary.log")) {}
        void Add(const std::string& name, int from, int to)
        {
            for (int i = from; i < to; ++i) {
                failed.AddLine("/" + name + "/unit" + std::to_string(i) + ".tsvelm");
                summary.AddLine(name + " summary line " + std::to_string(i));
            }
        }
    };
    static std::string Expected(const std::string& name, int lines, bool summary)
    {
        std::string text;
        for (int i = 0; i < lines; ++i)
            text += summary ? name + " summary line " + std::to_string(i) + "\n"
                            : "/" + name + "/unit" + std::to_string(i) + ".tsvelm\n";
        return text;
    }

    const TemporaryFolder folder{"velmira-logs"};
    const fs::path& root = folder.Path();
    std::FILE* err = nullptr;
    char* errBuffer = nullptr;
    std::size_t errSize = 0;
};

// Runner A writes half its logs, runner B writes and commits all of its own
// meanwhile, then A finishes: each moment shows one run's whole logs.
TEST_F(OutputFolder, TwoRunnersOverlappingLeaveOneRunsWholeLogs)
{
    Run a(*this);
    a.Add("a", 0, 10);
    {
        Run b(*this);
        b.Add("b", 0, 3);
        ASSERT_TRUE(CommitRunLogs(b.failed, b.summary, String(root.string()), err));
    }
    EXPECT_EQ(Read("failed.log"), Expected("b", 3, false));
    EXPECT_EQ(Read("summary.log"), Expected("b", 3, true));
    a.Add("a", 10, 20);
    ASSERT_TRUE(CommitRunLogs(a.failed, a.summary, String(root.string()), err));
    EXPECT_EQ(Read("failed.log"), Expected("a", 20, false));
    EXPECT_EQ(Read("summary.log"), Expected("a", 20, true));
    EXPECT_EQ(Names(), (std::vector<std::string>{"failed.log", "summary.log"}));
    EXPECT_EQ(Errors(), "");
}

// A full disk at any point of the writing: the old logs stay whole, no
// temporary file is left, and each lost log is named with the reason.
TEST_F(OutputFolder, AFullDiskKeepsTheOldLogsAndSaysWhichWasLost)
{
    const std::string failedError = "Cannot write '" + Path("failed.log").str() + "': cannot write: No space left on device\n";
    const std::string summaryError = "Cannot write '" + Path("summary.log").str() + "': cannot write: No space left on device\n";
    struct Row {
        std::uint64_t bytesBeforeFailure;
        bool failedLost;
    };
    // failed.log is committed first: the fault strikes in it, or just after it in summary.log.
    const std::uint64_t failedBytes = Expected("a", 20, false).size();
    for (const Row& row : {Row{0, true}, Row{failedBytes - 1, true}, Row{failedBytes, false}, Row{failedBytes + 100, false}}) {
        std::ofstream(root / "failed.log") << "old failed\n";
        std::ofstream(root / "summary.log") << "old summary\n";
        TearDown();
        SetUp();
        {
            Run run(*this);
            run.Add("a", 0, 20);
            const Kernel::testing::AtomicFileWriteFault full(ENOSPC, row.bytesBeforeFailure);
            EXPECT_FALSE(CommitRunLogs(run.failed, run.summary, String(root.string()), err));
        }
        EXPECT_EQ(Read("failed.log"), row.failedLost ? "old failed\n" : Expected("a", 20, false)) << row.bytesBeforeFailure;
        EXPECT_EQ(Read("summary.log"), "old summary\n");
        EXPECT_EQ(Errors(), (row.failedLost ? failedError : "") + summaryError) << row.bytesBeforeFailure;
        EXPECT_EQ(Names(), (std::vector<std::string>{"failed.log", "summary.log"}));
    }
}

TEST_F(OutputFolder, ALogThatCannotBeMadeIsReportedAndAnUncommittedOneLeavesTheOld)
{
    std::ofstream(root / "summary.log") << "old summary\n";
    {
        RunLog abandoned(Path("summary.log"));
        abandoned.AddLine("never committed");
    }
    EXPECT_EQ(Read("summary.log"), "old summary\n");
    EXPECT_EQ(Names(), std::vector<std::string>{"summary.log"});

    RunLog missingFolder(String((root / "missing/failed.log").string()));
    missingFolder.AddLine("x");
    EXPECT_FALSE(missingFolder.Commit(err));
    EXPECT_EQ(Errors(), "Cannot write '" + (root / "missing/failed.log").string() +
                            "': cannot create a temporary file: No such file or directory\n");
}

}  // namespace
