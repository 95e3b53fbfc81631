// List files the runner reads from hostile trees, and the units a retest takes from "failed.log".
#include "regression/ListFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/StopSignals.h"
#include "regression/RunnerFiles.h"
#include "regression/UnitDiscovery.h"
#include "tests/support/DeepFolders.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryFolder.h"

using Kernel::String;
using namespace RegressionRunner;
namespace fs = std::filesystem;
using TestSupport::TemporaryFolder;

namespace {

class ListTree : public ::testing::Test {
protected:
    std::string Write(const std::string& relative, const std::string& text)
    {
        TestSupport::WriteAll(root / relative, text);
        return (root / relative).string();
    }
    const TemporaryFolder folder{"velmira-lists"};
    const fs::path& root = folder.Path();
};

TEST_F(ListTree, LinesAreTakenAsReadWithoutTheirLineFeeds)
{
    struct Row {
        std::string text;
        std::vector<std::string> lines;
    };
    const Row rows[] = {
        {"", {}},
        {"a\n", {"a"}},
        {"a", {"a"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {" a \r\n", {" a \r"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const Row& row : rows) {
        testing::internal::CaptureStderr();
        const std::string path = Write("list.txt", row.text);
        EXPECT_EQ(ReadListFile(path.c_str()), row.lines) << row.text;
        // failed.log's reader, a piece at a time, splits alike.
        std::vector<std::string> lines;
        ReadListLines(path.c_str(), kMaxFailedLogLine, [&lines](std::string_view line, bool tooLong) {
            EXPECT_FALSE(tooLong);
            lines.emplace_back(line);
            return true;
        });
        EXPECT_EQ(lines, row.lines) << row.text;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "");
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ReadListFile((root / "missing.txt").c_str()).empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "") << "a missing list is the normal case";
}

// Each is refused at once, without blocking or reading without end, and named once.
TEST_F(ListTree, AnythingButARegularFileWithinTheCapIsRefusedAndNamed)
{
    const fs::path fifo = root / "fifo.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root / "zero.txt");
    fs::create_symlink("/dev/urandom", root / "random.txt");
    fs::create_directories(root / "folder.txt");
    const std::string big = Write("big.txt", "");
    fs::resize_file(big, kListFileSizeCap + 1);  // sparse: costs nothing
    const std::string atCap = Write("cap.txt", "");
    fs::resize_file(atCap, kListFileSizeCap);

    struct Row {
        fs::path path;
        const char* reason;
    };
    const Row rows[] = {
        {fifo, "not a regular file"},       {root / "zero.txt", "not a regular file"},
        {root / "random.txt", "not a regular file"}, {root / "folder.txt", "not a regular file"},
        {big, "larger than 16 MiB"},
    };
    for (const Row& row : rows) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ReadListFile(row.path.c_str()).empty()) << row.path;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, "Ignoring list file '" + row.path.string() + "': " + row.reason + "\n");
    }
    // Exactly at the cap is still read: one line of NUL bytes.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadListFile(atCap.c_str()).size(), 1u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
}

TEST_F(ListTree, AnIgnoreFileThatIsAFifoIgnoresNothingAndDoesNotBlock)
{
    Write("a.tsvelm", "");
    Write("ignore_mac.txt", "a.tsvelm\n");
    ASSERT_EQ(::mkfifo((root / "ignore.txt").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    IgnoreList list;
    list.Load(root.c_str());
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].str(), "a.tsvelm");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ignore.txt': not a regular file"), std::string::npos) << err;
}

// Only lines naming an existing regular unit file are retested; each other line
// is named once on standard error, escaped where it holds a control character.
TEST_F(ListTree, RetestTakesOnlyExistingUnitFilesFromTheFailedLog)
{
    const std::string unit = Write("work/a.tsvelm", "");
    const std::string other = Write("work/b.persona", "");
    Write("photos/IMG_001.png", "");
    fs::create_directories(root / "work/folder.tsvelm");
    ASSERT_EQ(::mkfifo((root / "work/fifo.tsvelm").c_str(), 0600), 0);
    const std::vector<std::string> skipped = {
        "",
        (root / "photos/IMG").string(),
        (root / "work/folder.tsvelm").string(),
        (root / "work/fifo.tsvelm").string(),
        (root / "work/missing.tsvelm").string(),
        unit + "\r",
        unit + std::string("\0x.tsvelm", 9),
    };
    std::string log = unit + "\n";
    for (const std::string& line : skipped) log += line + "\n";
    log += other + "\n";
    const std::string path = Write("output/failed.log", log);

    testing::internal::CaptureStderr();
    const std::vector<String> units = ReadFailedLog(path.c_str());
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].str(), unit);
    EXPECT_EQ(units[1].str(), other);
    // Shown escaped: the carriage return as "\r", the NUL byte as "\x00".
    const auto shown = [&](const std::string& line) {
        if (line == unit + "\r") return unit + "\\r";
        if (line.find('\0') != std::string::npos) return unit + "\\x00x.tsvelm";
        return line;
    };
    std::string expected;
    for (const std::string& line : skipped) expected += "Skipping '" + shown(line) + "' from failed.log: not a unit file\n";
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, expected);
}

// A unit whose absolute path is longer than the system allows is not gone: the
// retest takes it (its test then fails with the reason). What a path too long
// hides cannot be told apart, so a missing unit there is taken too.
TEST_F(ListTree, AUnitBeyondThePathLimitIsRetested)
{
    const std::string unit = Write("work/u.tsvelm", "");
    const TestSupport::DeepFolders deep(root.string(), PATH_MAX + 100);
    ASSERT_TRUE(deep.Made());
    const std::string deepUnit = deep.Path() + "/deep.tsvelm";
    const std::string gone = (root / "work/gone.tsvelm").string();
    const std::string path = Write("output/failed.log", deepUnit + "\n" + gone + "\n" + unit + "\n");

    testing::internal::CaptureStderr();
    const std::vector<String> units = ReadFailedLog(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Skipping '" + gone + "' from failed.log: not a unit file\n");
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].str(), deepUnit);
    EXPECT_EQ(units[1].str(), unit);
}

// A unit whose path holds a line break is written to failed.log escaped, one
// line, and read back as that path, so its failure survives into the retest;
// a line that only looks escaped, or stands for no unit, is skipped as before.
TEST_F(ListTree, LineBreakUnitsRoundTripThroughTheFailedLog)
{
    const std::string broken = Write("work/a\nb\\c\r.tsvelm", "");
    const std::string literal = Write("work/lit\\nname.tsvelm", "");
    const std::vector<std::string> skipped = {
        (root / "work/x\\qy\\n.tsvelm").string(),
        (root / "work/gone\\n.tsvelm").string(),
        (root / "work/trailing\\").string(),
    };
    std::string log;
    for (const std::string& unit : {broken, literal}) {
        const String line = FailedLogLine(String(unit), String());
        EXPECT_EQ(line.view().find_first_of("\r\n"), std::string_view::npos) << line.str();
        log += line.str() + "\n";
    }
    for (const std::string& line : skipped) log += line + "\n";
    const std::string path = Write("output/failed.log", log);

    testing::internal::CaptureStderr();
    const std::vector<String> units = ReadFailedLog(path.c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].str(), broken);
    EXPECT_EQ(units[1].str(), literal);
    std::string expected;
    for (const std::string& line : skipped) expected += "Skipping '" + line + "' from failed.log: not a unit file\n";
    EXPECT_EQ(err, expected);
}

// The escaped line of a line-break unit reads the same as a real name holding
// a backslash and `n`: the retest takes both, so the failed unit is never
// replaced by the other one, which may pass.
TEST_F(ListTree, AnEscapedLineThatIsAlsoARealNameRetestsBothUnits)
{
    const std::string broken = Write("work/l\nb.tsvelm", "");
    const std::string lookalike = Write("work/l\\nb.tsvelm", "");
    const String line = FailedLogLine(String(broken), String());
    ASSERT_EQ(line.str(), lookalike);
    const std::string path = Write("output/failed.log", line.str() + "\n");

    const std::vector<String> units = ReadFailedLog(path.c_str());
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].str(), lookalike);
    EXPECT_EQ(units[1].str(), broken);
}

// failed.log is whatever the last run wrote: 4,500 failing units with paths of
// 3.9 KB make more than the ignore files' 16 MiB, and every line is read. A
// line is taken up to kMaxFailedLogLine bytes (here a unit beyond the path
// limit, which fails untested); one byte more skips that line alone.
TEST_F(ListTree, AFailedLogOfAnySizeIsReadLineByLine)
{
    const TestSupport::DeepFolders deep(root.string(), 3900);
    ASSERT_TRUE(deep.Made());
    const std::string unit = deep.Path() + "/deep.tsvelm";
    const std::string atCap = std::string(kMaxFailedLogLine - unit.size(), '/') + unit;
    std::string log;
    for (int i = 0; i < 4500; ++i) log += unit + "\n";
    ASSERT_GT(log.size(), kListFileSizeCap);
    log += atCap + "\n/" + atCap + "\n" + unit + "\n";
    const std::string path = Write("output/failed.log", log);

    testing::internal::CaptureStderr();
    const std::vector<String> units = ReadFailedLog(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Skipping line 4502 of failed.log: longer than 1 MiB\n");
    ASSERT_EQ(units.size(), 4502u);
    EXPECT_EQ(units[4499].str(), unit);
    EXPECT_TRUE(units[4500].str() == atCap) << "the line at the cap was not taken whole";
    EXPECT_EQ(units[4501].str(), unit);
}

// Runs in a death test's own process, with a stop signal caught: the exit
// status is the number of units the retest list and the search still gave,
// and of lines handed over from a list that is one line above the cap.
[[noreturn]] void ListAfterAStop(const std::string& failedLog, const std::string& tree, const std::string& longLine)
{
    const Kernel::StopSignals stop;
    Kernel::StopSignals::Record(SIGINT);
    std::vector<String> found = ReadFailedLog(failedLog.c_str());
    FindUnits(tree.c_str(), &found, nullptr);
    std::size_t lines = 0;
    ReadListLines(longLine.c_str(), kMaxFailedLogLine, [&lines](std::string_view, bool) { return ++lines, true; });
    std::_Exit(int(std::min<std::size_t>(found.size() + lines, 100)));
}

// Once a stop signal came, neither a long retest list, nor one line of any
// length, nor a large tree holds the run: what is left of them is not read.
TEST_F(ListTree, AStopSignalEndsTheRetestListAndTheSearch)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string unit = Write("work/a.tsvelm", "");
    Write("work/sub/b.tsvelm", "");
    const std::string path = Write("output/failed.log", unit + "\n" + unit + "\n");
    const std::string longLine = Write("output/long.log", "");
    fs::resize_file(longLine, 2 * kMaxFailedLogLine);  // sparse: one line of NUL bytes
    EXPECT_EXIT(ListAfterAStop(path, (root / "work").string(), longLine), ::testing::ExitedWithCode(0), "");
}

}  // namespace
