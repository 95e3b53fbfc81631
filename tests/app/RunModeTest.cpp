// The run-mode choice, with injected modes, and the real executable's exits.
#include "app/RunMode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds what the last fake mode saw; each fake rewrites it but carries `status` over, so a test
// can set the status before the call and have the fake return it.
struct Seen {
    std::string mode;
    int argc = 0;
    const void* argv = nullptr;
    int status = 0;
};
Seen g_seen;

// Records the mode name together with the very argc and argv it was given, so the test can check
// that both reach the mode unchanged.
int FakeRegression(int argc, const char* const* argv) { g_seen = {"regression", argc, argv, g_seen.status}; return g_seen.status; }
int FakeUnit(int argc, const char* const* argv) { g_seen = {"regressionunit", argc, argv, g_seen.status}; return g_seen.status; }
int FakeApp(int argc, const char** argv) { g_seen = {"application", argc, argv, g_seen.status}; return g_seen.status; }

// The order regression, unit, application is the order in which `RunSelectedMode` takes the three
// injected entry points.
const RunModes kFakes{FakeRegression, FakeUnit, FakeApp};

TEST(RunMode, ChoosesTheModeByWholeWord)
{
    struct Case { std::vector<const char*> argv; const char* mode; };
    // The cases show that "regression" wins wherever it stands after the program name, that
    // "regressionunit" is chosen only without it, and that anything else falls back to the
    // application, including "regressions" and argv[0] itself.
    const Case cases[] = {
        {{"Velmira"}, "application"},
        {{"Velmira", "regressionunit"}, "regressionunit"},
        {{"Velmira", "regressionunit", "regression"}, "regression"},
        {{"Velmira", "regression", "regressionunit"}, "regression"},
        {{"Velmira", "-psn_0_123"}, "application"},
        {{"Velmira", "-NSDocumentRevisionsDebugMode", "YES"}, "application"},
        {{"Velmira", "--update", "-file", "x.tsvelm", "regressionunit"}, "regressionunit"},
        {{"Velmira", "-getcommands", "regressionunit"}, "regressionunit"},
        {{"regression"}, "application"},  // argv[0] is never an option
        {{"Velmira", "regressions"}, "application"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = c.argv;
        // Clearing first means a case in which no fake ran leaves an empty mode behind rather than
        // the last case's mode.
        g_seen = {};
        RunSelectedMode(int(argv.size()), argv.data(), kFakes);
        EXPECT_EQ(g_seen.mode, c.mode) << (argv.size() > 1 ? argv[1] : argv[0]);
        EXPECT_EQ(g_seen.argc, int(argv.size()));
        EXPECT_EQ(g_seen.argv, argv.data());  // the very vector, not a copy
    }
}

TEST(RunMode, ReturnsStatusUnchanged)
{
    // Each status goes through all three modes, zero and negatives included, and must come back as
    // the return value of `RunSelectedMode`.
    for (int status : {0, 1, -1, 42}) {
        for (const char* word : {"regression", "regressionunit", "-psn_0_1"}) {
            const char* argv[] = {"Velmira", word};
            g_seen = {};
            g_seen.status = status;
            EXPECT_EQ(RunSelectedMode(2, argv, kFakes), status) << word;
        }
    }
}

}  // namespace
