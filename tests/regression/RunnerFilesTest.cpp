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

}  // namespace
