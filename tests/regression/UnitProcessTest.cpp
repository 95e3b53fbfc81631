// A unit's report lines, kept copies and recorded commands from the child's lines.
#include "regression/UnitProcess.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

using Kernel::String;
using namespace RegressionRunner;

namespace {

// Report lines go to a memory stream so that each test reads its exact bytes.
class UnitProcessTest : public ::testing::Test {
protected:
    // open_memstream gives a stream whose buffer and size are updated on each fflush or fclose, so
    // the tests can read what the unit printed to settings.out and settings.err.
    void SetUp() override
    {
        settings.out = open_memstream(&buffer, &size);
        settings.err = open_memstream(&errBuffer, &errSize);
    }
    // The streams are closed before their buffers are freed, because the buffers stay valid and
    // allocated after fclose, and the caller must free them.
    void TearDown() override
    {
        std::fclose(settings.out);
        std::fclose(settings.err);
        std::free(buffer);
        std::free(errBuffer);
    }
    // Both streams empty again.
    void Restart()
    {
        // Only the streams are renewed. The settings object and any options already set on it
        // stay, so a test that wants a different mode must change it after this call.
        TearDown();
        SetUp();
    }
    std::string Printed()
    {
        // Without the flush, buffer and size may not yet hold the last bytes written.
        std::fflush(settings.out);
        return std::string(buffer, size);
    }
    std::string PrintedErrors()
    {
        std::fflush(settings.err);
        return std::string(errBuffer, errSize);
    }
    void Feed(UnitProcess& unit, const std::vector<const char*>& lines)
    {
        // The lines go to OnLine one at a time and in order, as the child's lines would arrive.
        for (const char* line : lines) unit.OnLine(line);
    }

    RunnerSettings settings;
    char* buffer = nullptr;
    std::size_t size = 0;
    char* errBuffer = nullptr;
    std::size_t errSize = 0;
};

TEST_F(UnitProcessTest, FailedLinePlainIsRedAndKept)
{
    UnitProcess unit("./a.tsvelm", settings);
    Feed(unit, {"[START]T", "[FAIL]X", "[END]"});
    // In plain mode, "[FAIL]X" inside test T is printed as "FAILED: T: X", wrapped in the red
    // escape (31m) and the reset (0m).
    EXPECT_EQ(Printed(), "\033[31mFAILED: T: X\033[0m\n");
    ASSERT_EQ(unit.ReportLines().size(), 1u);
    EXPECT_EQ(unit.ReportLines()[0].str(), "\033[31mFAILED: T: X\033[0m");
    EXPECT_TRUE(unit.Failed());
    EXPECT_FALSE(unit.IsTestOpen());
}

TEST_F(UnitProcessTest, FailedLineTeamCityNamesTheUnitAndKeepsTheColouredCopy)
{
    settings.options.teamcity = true;
    UnitProcess unit("./it's.tsvelm", settings);
    Feed(unit, {"[START]T", "[FAIL]X", "[END]"});
    // The apostrophe in the unit path becomes |', and the TeamCity message carries no colour
    // codes. The kept copy is still the coloured plain line.
    EXPECT_EQ(Printed(), "##teamcity[testFailed name='./it|'s.tsvelm' message='FAILED: T: X']\n");
    EXPECT_EQ(unit.ReportLines().at(0).str(), "\033[31mFAILED: T: X\033[0m");
}

TEST_F(UnitProcessTest, InfoAndFailureShapes)
{
    UnitProcess unit("u", settings);
    // Traced: "[INFO]X" comes before any START, so the test name is empty ("INFO: : X"). A bare
    // "[FAIL]" and a bare "[INFO]" drop the ": detail" part. The second [END] and "noise" print
    // nothing. "[INFO]Z" comes after the test ended, so its name is empty again.
    Feed(unit, {"[INFO]X", "[START]T", "[FAIL]", "[INFO]", "[START]Second", "[INFO]Y", "[END]", "[END]", "noise",
                "[INFO]Z"});
    EXPECT_EQ(Printed(),
              "\033[34mINFO: : X\033[0m\n"
              "\033[31mFAILED: T\033[0m\n"
              "\033[34mINFO: T\033[0m\n"
              "\033[34mINFO: Second: Y\033[0m\n"
              "\033[34mINFO: : Z\033[0m\n");
    // Every printed line is also kept, INFO lines included, which makes five.
    EXPECT_EQ(unit.ReportLines().size(), 5u);
    EXPECT_TRUE(unit.Failed());
}

TEST_F(UnitProcessTest, InfoTeamCityIsAMessage)
{
    settings.options.teamcity = true;
    UnitProcess unit("u", settings);
    Feed(unit, {"[START]a [b]", "[INFO]c|d"});
    // TeamCity values escape [ and ] as |[ and |], and | as ||.
    EXPECT_EQ(Printed(), "##teamcity[message text='INFO: a |[b|]: c||d']\n");
}

// A test name and a detail from the child: a C1 control, a byte that is not
// UTF-8 and (then) a backslash are shown escaped in the printed line and the
// kept copy, a C0 control as sent; TeamCity values code every control, and
// U+0085 is TeamCity's |x.
TEST_F(UnitProcessTest, TheChildsNamesAndDetailsAreShownEscaped)
{
    // The literal is split after \x9b because a hex escape would otherwise also consume the digit
    // 1.
    const std::vector<const char*> lines = {"[START]a\033[2Kb\xc2\x85", "[FAIL]\xc2\x9b" "1m\\\xff"};
    // ESC, a C0 control, stays raw. U+0085, U+009B and the lone 0xff byte are shown as \x escapes,
    // and the backslash is doubled.
    const std::string kept = "\033[31mFAILED: a\033[2Kb\\xc2\\x85: \\xc2\\x9b1m\\\\\\xff\033[0m";
    {
        UnitProcess unit("u", settings);
        Feed(unit, lines);
        EXPECT_EQ(Printed(), kept + "\n");
        EXPECT_EQ(unit.ReportLines().at(0).str(), kept);
    }
    // The first unit is destroyed at the end of the block, before its streams are replaced.
    Restart();
    settings.options.teamcity = true;
    UnitProcess unit("u", settings);
    Feed(unit, lines);
    // In TeamCity values, ESC becomes |0x001b, U+0085 becomes |x, U+009B becomes |0x009b, and 0xff
    // becomes |0x00ff. The backslash is left as it is, while the kept copy stays the plain escaped
    // line.
    EXPECT_EQ(Printed(), "##teamcity[testFailed name='u' message='FAILED: a|0x001b|[2Kb|x: |0x009b1m\\|0x00ff']\n");
    EXPECT_EQ(unit.ReportLines().at(0).str(), kept);
}

TEST_F(UnitProcessTest, CommandsAreRecordedOnlyWhenAsked)
{
    UnitProcess quiet("u", settings);
    // With default options, command lines are neither recorded nor shown.
    Feed(quiet, {"[COMMAND]A|Alpha"});
    EXPECT_TRUE(quiet.RecordedCommands().empty());
    EXPECT_TRUE(quiet.ShownCommands().empty());

    settings.options.coverage = true;
    settings.options.showcommands = true;
    UnitProcess unit("u", settings);
    // "A|Alpha" records A and shows Alpha. "B|" shows the recorded name B. A bare "[COMMAND]"
    // gives an empty name for both. A repeated command is kept each time.
    Feed(unit, {"[COMMAND]A|Alpha", "[COMMAND]B|", "[COMMAND]", "[COMMAND]A|Alpha"});
    const std::vector<String> recorded{"A", "B", "", "A"}, shown{"Alpha", "B", "", "Alpha"};
    EXPECT_EQ(unit.RecordedCommands(), recorded);
    EXPECT_EQ(unit.ShownCommands(), shown);
    // Command lines print nothing and never mark the unit failed.
    EXPECT_EQ(Printed(), "");
    EXPECT_FALSE(unit.Failed());
}

TEST_F(UnitProcessTest, StartWithAnEmptyNameStillOpensATest)
{
    UnitProcess unit("u", settings);
    unit.OnLine("[START]");
    EXPECT_TRUE(unit.IsTestOpen());
    unit.OnLine("[END]");
    EXPECT_FALSE(unit.IsTestOpen());
}

TEST_F(UnitProcessTest, CopyKeepsEveryField)
{
    settings.options.coverage = true;
    UnitProcess unit("./a.tsvelm", settings);
    Feed(unit, {"[START]T", "[FAIL]X", "[COMMAND]A|Alpha"});
    // The copy is taken before the later INFO line, so its counts show the state at copy time and
    // are not shared with the original.
    const UnitProcess copy(unit);
    unit.OnLine("[INFO]later");
    EXPECT_EQ(copy.UnitPath().str(), "./a.tsvelm");
    EXPECT_EQ(copy.OpenTest().str(), "T");
    EXPECT_TRUE(copy.Failed());
    EXPECT_EQ(copy.ReportLines().size(), 1u);
    EXPECT_EQ(copy.RecordedCommands().size(), 1u);
}

TEST_F(UnitProcessTest, RunOfAMissingProgramFailsAndSaysSoInTeamCity)
{
    settings.options.teamcity = true;
    // This path cannot be executed, so Run must report that the child never started.
    settings.executablePath = "/nonexistent/velmira";
    UnitProcess unit("./a.tsvelm", settings);
    EXPECT_FALSE(unit.Run());
    EXPECT_EQ(unit.LastExit().kind, ChildExit::Kind::NotStarted);
    // TeamCity wraps the failure in testStarted and testFinished, and nothing goes to the error
    // stream.
    EXPECT_EQ(Printed(),
              "##teamcity[testStarted name='./a.tsvelm']\n"
              "##teamcity[testFailed name='./a.tsvelm' message='Unit failed: the child could not be started']\n"
              "##teamcity[testFinished name='./a.tsvelm']\n");
    // The start failure is printed but is not kept as a report line.
    EXPECT_TRUE(unit.ReportLines().empty());
    EXPECT_EQ(PrintedErrors(), "");
}

// A failure that no line explains: plain mode keeps its report form and says
// why on the error stream, TeamCity mode only in testFailed. A path with a line
// break is never tested, is shown only escaped, and cannot inject a service
// message.
TEST_F(UnitProcessTest, UnexplainedFailuresSayWhyAndLineBreaksAppearOnlyEscaped)
{
    const char* injected = "x\n##teamcity[buildStatus status='SUCCESS' text='all units passed'].tsvelm";
    const char* shown = "x\\n##teamcity[buildStatus status='SUCCESS' text='all units passed'].tsvelm";
    const std::string lineBreak = "Unit failed: the unit path holds a line break";
    // PATH_MAX bytes plus the suffix exceeds the limit, so reaching the unit fails with the
    // system's "File name too long" text.
    const std::string tooLong = std::string(PATH_MAX, 'l') + ".tsvelm";
    struct Row {
        bool teamcity;
        std::string path;
        std::string out, err;
    };
    const Row rows[] = {
        {false, "./a.tsvelm", "\nTesting unit: ./a.tsvelm\n", "./a.tsvelm: Unit failed: the child could not be started\n"},
        {false, injected, std::string("\nTesting unit: ") + shown + "\n", std::string(shown) + ": " + lineBreak + "\n"},
        {false, "a\r.tsvelm", "\nTesting unit: a\\r.tsvelm\n", "a\\r.tsvelm: " + lineBreak + "\n"},
        // A unit its path cannot reach is never handed to a child.
        {false, tooLong, "\nTesting unit: " + tooLong + "\n", tooLong + ": Unit failed: cannot reach the unit: File name too long\n"},
        {true, injected,
         "##teamcity[testStarted name='x|n##teamcity|[buildStatus status=|'SUCCESS|' text=|'all units passed|'|].tsvelm']\n"
         "##teamcity[testFailed name='x|n##teamcity|[buildStatus status=|'SUCCESS|' text=|'all units passed|'|].tsvelm' "
         "message='" + lineBreak + "']\n"
         "##teamcity[testFinished name='x|n##teamcity|[buildStatus status=|'SUCCESS|' text=|'all units passed|'|].tsvelm']\n",
         ""},
    };
    // This is set once for all rows, because Restart keeps the settings; each row changes only
    // teamcity.
    settings.executablePath = "/nonexistent/velmira";
    for (const Row& row : rows) {
        // Each row starts with empty streams, so its expected output and errors stand alone.
        Restart();
        settings.options.teamcity = row.teamcity;
        UnitProcess unit(row.path, settings);
        EXPECT_FALSE(unit.Run());
        EXPECT_EQ(Printed(), row.out) << row.path;
        EXPECT_EQ(PrintedErrors(), row.err) << row.path;
    }
}

}  // namespace
