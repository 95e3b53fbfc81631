// The child's protocol lines written by TestScope.
#include "regression/TestScope.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

using Kernel::String;

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(TestScope, WritesOneLinePerEventAndTracksTheOpenScope)
{
    // The test checks that no scope is open before it starts, so it must not run while another
    // TestScope is alive in this process.
    EXPECT_EQ(TestScope::Current(), nullptr);
    CaptureStdout();
    {
        TestScope scope("Load");
        EXPECT_EQ(TestScope::Current(), &scope);
        scope.Info("Render time: 12 ms");
        scope.Command("AddLayer", "Add layer");
        // An empty label still keeps its separator, so the line ends in "Blur|".
        scope.Command("Blur", "");
    }
    EXPECT_EQ(TestScope::Current(), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "[START]Load\n[INFO]Render time: 12 ms\n[COMMAND]AddLayer|Add layer\n"
                                   "[COMMAND]Blur|\n[END]\n");
}

TEST(TestScope, PayloadsLoseLineFeedsKeepCarriageReturnsAndEndAtNul)
{
    CaptureStdout();
    {
        TestScope scope("two\nlines");
        scope.Info("a\r\nb");
        scope.Info(String(std::string("cut") + '\0' + "hidden"));
    }
    // Each line feed becomes a space and the carriage return stays, so "a\r\nb" prints as "a\r b".
    // The String that holds "cut", a NUL and "hidden" prints only up to the NUL.
    EXPECT_EQ(GetCapturedStdout(), "[START]two lines\n[INFO]a\r b\n[INFO]cut\n[END]\n");
}

// Every test of this program runs in one process: this one sets the flag for
// good, so it checks the flag's whole life in one place.
TEST(TestScope, FailSetsTheProcessFlagAndEndIsWrittenWhenLeftByAnException)
{
    EXPECT_FALSE(TestScope::AnyFailed());
    CaptureStdout();
    try {
        TestScope scope("Redo");
        // An empty message still writes a bare "[FAIL]" line.
        scope.Fail("");
        throw std::runtime_error("leaves the block");
    } catch (const std::runtime_error&) {
    }
    // The destructor writes "[END]" while the exception unwinds the block, after the "[FAIL]"
    // line.
    EXPECT_EQ(GetCapturedStdout(), "[START]Redo\n[FAIL]\n[END]\n");
    EXPECT_TRUE(TestScope::AnyFailed());
    EXPECT_EQ(TestScope::Current(), nullptr);
}

// A second scope made while another is open kills the process with SIGTRAP. The empty pattern
// accepts any text on standard error.
TEST(TestScopeDeathTest, OpeningASecondScopeTrapsBeforeItsStartLine)
{
    EXPECT_EXIT(
        {
            TestScope outer("Outer");
            TestScope inner("Inner");
        },
        testing::KilledBySignal(SIGTRAP), "");
}

}  // namespace
