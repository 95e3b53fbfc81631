// The output folder's path and the path helpers of the logs.
#include "regression/RunnerFiles.h"

#include <gtest/gtest.h>

#include "platform/kernel/FileSystem.h"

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

}  // namespace
