// The variables defined for the libraries: technical persona constants, tag IDs, policies, and the IPC options read from the environment before main.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "appshell/LibraryDefinitions.h"
#include "platform/engine/PersonaController.h"

#include <gtest/gtest.h>

namespace {

namespace Bindings = Tessaron::CloudServices::Content::Bindings;
namespace Policies = meta::Value::SerialisationPolicies;

TEST(LibraryDefinitions, TechnicalPersonaConstantsAndTagIDs)
{
    // Reads the persona id from the most significant byte down, one character per byte.
    const std::uint32_t id = Tessaron::TechnicalPersona::Id;
    EXPECT_EQ(id, 0x74656368u);
    // 't' in the most significant byte.
    EXPECT_EQ(char(id >> 24), 't');
    EXPECT_EQ(char(id >> 16 & 0xFF), 'e');
    EXPECT_EQ(char(id >> 8 & 0xFF), 'c');
    EXPECT_EQ(char(id & 0xFF), 'h');
    EXPECT_STREQ(Tessaron::TechnicalPersona::ShortName, "Tech");

    // Each binding's property-collection tag must equal its common collection UID; the LUT
    // reference maps to the adjustments collection.
    EXPECT_EQ(Bindings::RasterBrushReference::PropColTagID, CommonPropertyCollections::tagCollectionRasterBrushesUID);
    EXPECT_EQ(Bindings::VectorBrushReference::PropColTagID, CommonPropertyCollections::tagCollectionVectorBrushesUID);
    EXPECT_EQ(Bindings::AssetReference::PropColTagID, CommonPropertyCollections::tagCollectionAssetsUID);
    EXPECT_EQ(Bindings::ObjectStyleReference::PropColTagID, CommonPropertyCollections::tagCollectionObjectStylesUID);
    EXPECT_EQ(Bindings::FillReference::PropColTagID, CommonPropertyCollections::tagCollectionFillsUID);
    EXPECT_EQ(Bindings::MacroReference::PropColTagID, CommonPropertyCollections::tagCollectionMacrosUID);
    EXPECT_EQ(Bindings::LutReference::PropColTagID, CommonPropertyCollections::tagCollectionAdjustmentsUID);
}

TEST(LibraryDefinitions, PoliciesAreBuiltWithTheFlagSetOnceAndKeepTheirWords)
{
    appshell::InitLibraryDefinitions();
    // The words in flag terms: 0x59 is 1+8+16+64, so flags 0, 3, 4 and 6, and 0x25 is flags 0, 2
    // and 5, which leaves flag 1 off.
    EXPECT_EQ(Policies::Pretty.word(), 0x59u);
    EXPECT_EQ(Policies::Simple.word(), 0x25u);
    EXPECT_EQ(Policies::Exiftool.word(), 0x1F3u);
    for (int flag : {0, 3, 4, 6}) EXPECT_TRUE(Policies::Pretty.isOn(flag)) << flag;
    EXPECT_FALSE(Policies::Simple.isOn(1));
    // A later initialisation changes nothing, even over a changed value.
    Policies::Simple = FlagSet(0x1FF);
    appshell::SerialisationPolicyInits();
    EXPECT_EQ(Policies::Simple.word(), 0x1FFu);
    // Restores Simple from the initialiser's own flags, so that later tests see the usual word.
    Policies::Simple = FlagSet(appshell::kSimpleFlags.Word());
}

TEST(LibraryDefinitions, SettingAFlagThatIsAlreadySetChangesNothing)
{
    FlagSet set(0x59);
    // Flags 0, 3 and 6 are already in 0x59, so the word stays 0x59; flag 8 given six times adds
    // 0x100 once, giving 0x159.
    set.setOn(0, 3, 6);
    EXPECT_EQ(set.word(), 0x59u);
    set.setOn(8, 8, 8, 8, 8, 8);
    EXPECT_EQ(set.word(), 0x159u);
}

using LibraryDefinitionsDeathTest = ::testing::Test;

TEST_F(LibraryDefinitionsDeathTest, AnIndexOutsideTheNineFlagsIsReportedAndStopsTheProcess)
{
    // A regular expression for the assertion message, with brackets and the full stop escaped.
    const char* report = "Assertion failed: \\(false\\), function setOn, file FlagSet, line 253\\.";
    // Nine flags means indices 0 to 8: 9, 64, negatives and the smallest int must all stop the
    // process, both in the short and in the long argument list.
    for (int index : {9, 64, -1, -2147483647 - 1}) {
        EXPECT_DEATH(FlagSet().setOn(0, 1, index), report) << index;
        EXPECT_DEATH(FlagSet().setOn(0, 1, 2, 3, 4, index), report) << index;
    }
}

// The probe prints the options as main found them, then again after it
// changed the environment and initialised once more.
std::string RunProbe(const std::map<std::string, std::string>& environment)
{
    // The child gets only the variables listed in the map, so the caller's own environment cannot
    // turn an option on.
    std::vector<std::string> texts;
    for (const auto& [name, value] : environment) texts.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : texts) envp.push_back(text.data());
    envp.push_back(nullptr);
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of the child; dup2 onto descriptor 1 clears that flag on
    // the copy, so the child's standard output still reaches the pipe.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    std::string program = VELMIRA_IPC_PROBE;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string out;
    char buffer[256];
    // Reads until end of file, retrying a read cut short by a signal and stopping at any other
    // error.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buffer, std::size_t(n));
    }
    ::close(pipeEnds[0]);
    // A failed spawn is reported only after the read; the read ends at once, because the only
    // write end was closed above.
    if (spawned != 0) return "spawn failed";
    int status = 0;
    // Retries a wait that a signal interrupted; an abnormal exit or a non-zero status appends a
    // marker line that makes the expected text differ.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "probe failed\n";
    return out;
}

TEST(LibraryDefinitions, IpcOptionsFollowThePresenceOfTheirOwnVariableBeforeMain)
{
    const std::string policies = " Pretty=0x59 Simple=0x25 Exiftool=0x1f3\n";
    struct Case {
        std::map<std::string, std::string> environment;
        const char* options;
    };
    // The presence of a variable decides its option, whatever its value: an empty string and "0"
    // both turn it on.
    const Case cases[] = {
        {{}, "Trace=0 Debug=0 Verbose=0"},
        {{{"TessaronIpcTrace", ""}}, "Trace=1 Debug=0 Verbose=0"},
        {{{"TessaronIpcDebug", "0"}}, "Trace=0 Debug=1 Verbose=0"},
        {{{"TessaronIpcVerbose", "0"}}, "Trace=0 Debug=0 Verbose=1"},
        {{{"TessaronIpcTrace", "yes"}, {"TessaronIpcVerbose", ""}}, "Trace=1 Debug=0 Verbose=1"},
        {{{"TessaronIpcTrace", "1"}, {"TessaronIpcDebug", "1"}, {"TessaronIpcVerbose", "1"}}, "Trace=1 Debug=1 Verbose=1"},
        // Names are matched exactly.
        {{{"tessaronipctrace", "1"}, {"TessaronIpcTraceX", "1"}}, "Trace=0 Debug=0 Verbose=0"},
    };
    for (const Case& c : cases) {
        // The "later" line must repeat the "start" values, because the probe flips the environment
        // and initialises again without changing them.
        const std::string expected = std::string("start ") + c.options + policies + "later " + c.options + policies;
        EXPECT_EQ(RunProbe(c.environment), expected) << c.options;
    }
}

}  // namespace
