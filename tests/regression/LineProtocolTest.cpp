// Runner-side parsing of protocol lines and TeamCity escaping.
#include "regression/LineProtocol.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/kernel/StopSignals.h"

using Kernel::String;
using namespace RegressionRunner;

namespace {

TEST(LineProtocol, StartsWithGivesTheRestOnlyOnAMatch)
{
    String rest("kept");
    EXPECT_FALSE(StartsWith("[STAR", "[START]", rest));
    EXPECT_FALSE(StartsWith("[start]Load", "[START]", rest));
    EXPECT_FALSE(StartsWith(" [START]Load", "[START]", rest));
    EXPECT_EQ(rest.str(), "kept");

    EXPECT_TRUE(StartsWith("[START]", "[START]", rest));
    EXPECT_EQ(rest.str(), "");
    EXPECT_TRUE(StartsWith("[START][END] and more\r", "[START]", rest));
    EXPECT_EQ(rest.str(), "[END] and more\r");
}

TEST(LineProtocol, SplitStringDropsEmptyFields)
{
    const auto fields = SplitString("|a||b c|", "| ");
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].str(), "a");
    EXPECT_EQ(fields[1].str(), "b");
    EXPECT_EQ(fields[2].str(), "c");
    EXPECT_TRUE(SplitString("|||", "|").empty());
    EXPECT_TRUE(SplitString("", "|").empty());
}

TEST(LineProtocol, ParseCommandRecordTable)
{
    struct Row {
        const char* payload;
        const char* name;
        const char* detail;
    };
    const Row rows[] = {
        {"N|D", "N", "D"},  {"N|", "N", ""},  {"N", "N", ""},   {"|D", "D", ""},
        {"N|D|E", "N", ""}, {"", "", ""},     {"||", "", ""},   {"N||D", "N", "D"},
    };
    for (const Row& row : rows) {
        const auto [name, detail] = ParseCommandRecord(row.payload);
        EXPECT_EQ(name.str(), row.name) << row.payload;
        EXPECT_EQ(detail.str(), row.detail) << row.payload;
    }
}

TEST(LineProtocol, TeamCityEscaping)
{
    EXPECT_EQ(EscapeTeamCity("foo's [x]|y\r\n").str(), "foo|'s |[x|]||y|r|n");
    EXPECT_EQ(EscapeTeamCity("plain \"text\" $HOME \t\\").str(), "plain \"text\" $HOME \t\\");
    EXPECT_EQ(EscapeTeamCity("").str(), "");
}

// A unit path in a TeamCity value: the usual escapes, and every other control
// character (C0, DEL, C1) and every byte that is not UTF-8 as a TeamCity code,
// so that none reaches a terminal raw; valid UTF-8 stays as it is.
TEST(LineProtocol, TeamCityPathEscaping)
{
    EXPECT_EQ(EscapeTeamCityPath("a'|[\r\n]").str(), "a|'|||[|r|n|]");
    EXPECT_EQ(EscapeTeamCityPath("\033[1A\t\x01\x1f\x7f~ \\").str(), "|0x001b|[1A|0x0009|0x0001|0x001f|0x007f~ \\");
    EXPECT_EQ(EscapeTeamCity("\033[1A").str(), "\033|[1A");
    EXPECT_EQ(EscapeTeamCityPath("\xc2\x9b" "31m\xc2\x80\xc2\x9f\xc2\xa0" "caf\xc3\xa9\xe4\xb8\xad").str(),
              "|0x009b31m|0x0080|0x009f\xc2\xa0" "caf\xc3\xa9\xe4\xb8\xad");
    EXPECT_EQ(EscapeTeamCityPath("\xff\xc3(\xed\xa0\x80").str(), "|0x00ff|0x00c3(|0x00ed|0x00a0|0x0080");
}

// U+0085, U+2028 and U+2029 are line breaks to TeamCity: written with its own
// escapes in every value.
TEST(LineProtocol, TeamCityWritesItsOwnEscapesForUnicodeLineBreaks)
{
    for (const auto escape : {&EscapeTeamCity, &EscapeTeamCityPath})
        EXPECT_EQ(escape("a\xc2\x85" "b\xe2\x80\xa8" "c\xe2\x80\xa9" "d").str(), "a|xb|lc|pd");
}

}  // namespace

namespace {

// A reader that has gone, where SIGPIPE is ignored or blocked so that only the
// write's EPIPE tells: each writer stops the run as SIGPIPE would.
TEST(LineProtocol, AWriteToAClosedPipeStopsTheRunAsSigpipe)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using Writer = void (*)(std::FILE*, std::string_view);
    for (const Writer writer : {Writer(WriteLine), Writer(WriteText)}) {
        for (const bool ignored : {true, false}) {
            const auto write = [writer, ignored] {
                sigset_t pipe;
                sigemptyset(&pipe);
                sigaddset(&pipe, SIGPIPE);
                if (ignored) std::signal(SIGPIPE, SIG_IGN);
                else ::sigprocmask(SIG_BLOCK, &pipe, nullptr);
                int ends[2];
                if (::pipe(ends) != 0) std::_Exit(2);
                ::close(ends[0]);
                std::FILE* out = ::fdopen(ends[1], "w");
                const Kernel::StopSignals stop;
                writer(out, "Testing unit: ./a.tsvelm");
                std::_Exit(Kernel::StopSignals::Caught() == SIGPIPE ? 0 : 1);
            };
            EXPECT_EXIT(write(), ::testing::ExitedWithCode(0), "") << (ignored ? "ignored" : "blocked");
        }
    }
}

}  // namespace
