// Files, folder listings and path rules.
#include "platform/kernel/FileSystem.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/Leftovers.h"
#include "platform/kernel/testing/ListingTypes.h"
#include "tests/support/DeepFolders.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/KeptCurrentFolder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

using Kernel::FileSystem;
using Kernel::PathTraitsUnix;
using Kernel::String;

namespace {

TEST(FileSystem, ExecutableDirectoryHasNoTrailingSeparator)
{
    const String dir = FileSystem::GetExecutableDirectory();
    ASSERT_FALSE(dir.IsEmpty());
    EXPECT_NE(dir.str().back(), '/');
    // Appending the executable's own name to its folder must give back the executable's path
    // exactly.
    EXPECT_EQ(PathTraitsUnix::Append(dir, PathTraitsUnix::LastComponent(FileSystem::GetExecutablePath())),
              FileSystem::GetExecutablePath());
    // Three removals lead from <build>/Velmira.app/Contents/MacOS to <build>.
    String bundleExe("/work/build/Velmira.app/Contents/MacOS");
    // Each removal drops one trailing component: "MacOS", then "Contents", then "Velmira.app".
    for (int i = 0; i < 3; ++i) bundleExe = PathTraitsUnix::RemoveLastComponent(bundleExe);
    EXPECT_EQ(bundleExe.str(), "/work/build");
}

// A folder deeper than PATH_MAX still has its path read (the runner names its
// units in failed.log from it).
TEST(FileSystem, TheCurrentFolderIsReadHoweverDeep)
{
    const TestSupport::TemporaryFolder folder("velmira-cwd");
    // Builds nested folders whose whole path is `PATH_MAX + 100` bytes long.
    const TestSupport::DeepFolders deep(folder.Path().string(), PATH_MAX + 100);
    ASSERT_TRUE(deep.Made());
    const TestSupport::KeptCurrentFolder kept;
    ASSERT_TRUE(kept.Kept());
    // Step by step: the whole path is too long for chdir.
    bool entered = ::chdir(folder.Path().c_str()) == 0;
    std::string rest = deep.Path().substr(folder.Path().string().size() + 1);
    for (std::size_t at = 0; entered && at < rest.size();) {
        // `find` returns npos for the last component, and `min` clips that to the end of the
        // string. Each `chdir` is relative to the previous one.
        const std::size_t end = std::min(rest.find('/', at), rest.size());
        entered = ::chdir(rest.substr(at, end - at).c_str()) == 0;
        at = end + 1;
    }
    // Read before the assert, so the path is taken while standing in the deepest folder reached.
    const String deepPath = FileSystem::GetCurrentDirectory();
    ASSERT_TRUE(entered);
    // The exact length shows the path was neither cut short nor refused.
    EXPECT_EQ(deepPath.GetLength(), PATH_MAX + 100);
    EXPECT_TRUE(deepPath.str() == deep.Path()) << "another path of " << deepPath.GetLength() << " bytes";
}

// Every folder-and-name split of the code base answers by this one rule.
TEST(PathTraitsUnix, SplitAtTheLastSeparatorTable)
{
    struct Row {
        const char* in;
        const char* folder;
        const char* name;
        const char* toOpen;
    };
    // Each row gives the input, its folder, its name, and the folder to open. An empty folder
    // opens as ".", and the root keeps its "/", e.g. "a" gives "", "a" and ".".
    const Row rows[] = {
        {"/a/b/c", "/a/b", "c", "/a/b"}, {"/a/b/", "/a/b", "", "/a/b"}, {"a", "", "a", "."},  {"/", "/", "", "/"},
        {"/a", "/", "a", "/"},           {"a/", "a", "", "a"},          {"a/b", "a", "b", "a"}, {"", "", "", "."},
        {"//", "/", "", "/"},            {"./x", ".", "x", "."},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PathTraitsUnix::RemoveLastComponent(String(row.in)).str(), row.folder) << row.in;
        EXPECT_EQ(PathTraitsUnix::LastComponent(String(row.in)).str(), row.name) << row.in;
        const PathTraitsUnix::Split split = PathTraitsUnix::SplitLast(row.in);
        EXPECT_EQ(split.folder, row.folder) << row.in;
        EXPECT_EQ(split.name, row.name) << row.in;
        EXPECT_EQ(PathTraitsUnix::FolderToOpen(row.in), row.toOpen) << row.in;
    }
}

TEST(FileSystem, TemporaryDirectoryIsPrivateAndStable)
{
    const String tmp = FileSystem::GetTemporaryDirectory();
    ASSERT_TRUE(FileSystem::IsDirectory(tmp));
    EXPECT_EQ(FileSystem::GetTemporaryDirectory(), tmp);
    struct stat info;
    ASSERT_EQ(::stat(tmp.c_str(), &info), 0);
    // The temporary folder must exist, be the same on each call, and be open to its owner alone
    // (0700).
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(FileSystem, OnlyPathsInsideThePrivateTemporaryFolderAreInIt)
{
    const std::string tmp = FileSystem::GetTemporaryDirectory().str();
    ASSERT_FALSE(tmp.empty());
    // Only paths strictly below the folder count. The folder itself, a trailing slash, a sibling
    // sharing its prefix, a ".." escape and relative paths do not.
    const std::pair<std::string, bool> cases[] = {
        {tmp + "/test.persona", true}, {tmp + "/a/b", true},         {tmp, false},
        {tmp + "/", false},            {tmp + "x/test.persona", false}, {tmp + "/../escape", false},
        {"/tmp/test.persona", false},  {"relative/test.persona", false},
    };
    for (const auto& [path, inside] : cases) EXPECT_EQ(FileSystem::IsInTemporaryDirectory(String(path)), inside) << path;
}

// Runs the probe with the given TMPDIR (null: unset) and returns the folder it used.
std::string RunProbe(const char* tmpdir, const char* mode)
{
    // Sets TMPDIR for the probe alone, or unsets it with `env -u`. `VELMIRA_TMPDIR_PROBE` is the
    // probe program's path.
    std::string command = tmpdir ? std::string("TMPDIR='") + tmpdir + "' " : std::string("env -u TMPDIR ");
    command += VELMIRA_TMPDIR_PROBE;
    command += " ";
    command += mode;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {};
    char line[4096] = {};
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    // Returns the first line, up to 4095 bytes, without its newline. The result is empty if
    // `popen` failed or the probe printed nothing.
    std::string path = got ? line : "";
    if (!path.empty() && path.back() == '\n') path.pop_back();
    return path;
}

TEST(FileSystem, TemporaryDirectoryLivesInTmpdirAndGoesAtNormalExit)
{
    const String base = PathTraitsUnix::Append(FileSystem::GetTemporaryDirectory(), String("base"));
    ASSERT_TRUE(FileSystem::CreateDirectoryRecursive(base));

    const std::string normal = RunProbe(base.c_str(), "exit");
    // With a usable TMPDIR, the probe's folder lies inside it and is gone once the probe exits
    // normally.
    ASSERT_EQ(normal.rfind(base.str() + "/", 0), 0u) << normal;
    EXPECT_FALSE(FileSystem::Exists(String(normal)));

    const std::string aborted = RunProbe(base.c_str(), "abort");
    EXPECT_TRUE(FileSystem::IsFile(String(aborted + "/probe.txt")));  // only a normal exit cleans up

    // With TMPDIR unset or pointing nowhere, the folder falls back to /tmp.
    const std::string fallback = RunProbe(nullptr, "exit");
    EXPECT_EQ(fallback.rfind("/tmp/", 0), 0u) << fallback;
    const std::string unusable = RunProbe("/nonexistent/folder", "exit");
    EXPECT_EQ(unusable.rfind("/tmp/", 0), 0u) << unusable;
    FileSystem::Delete(base);
}

// A process that ended without removing its temporary folder: only that
// folder goes, and nothing is followed out of it.
TEST(FileSystem, TheTemporaryFolderOfAnAbortedProcessIsFoundByItsIdAndRemovedAlone)
{
    const std::string base = PathTraitsUnix::Append(FileSystem::GetTemporaryDirectory(), String("aborted")).str();
    ASSERT_TRUE(FileSystem::CreateDirectoryRecursive(String(base)));
    // The shell's id is the probe's: exec keeps it.
    const std::string command = "echo $$; exec env TMPDIR='" + base + "' " VELMIRA_TMPDIR_PROBE " abort";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    long pid = 0;
    char folder[4096] = {};
    // Reads the id and then the folder path as whitespace-separated tokens; `%4095s` leaves room
    // for the terminating NUL in `folder`.
    const bool read = std::fscanf(pipe, "%ld %4095s", &pid, folder) == 2;
    ::pclose(pipe);
    ASSERT_TRUE(read);
    const std::string own = folder;
    const std::string prefix = base + "/velmira-" + std::to_string(pid) + "-";
    ASSERT_EQ(own.rfind(prefix, 0), 0u) << own;
    ASSERT_TRUE(FileSystem::IsFile(String(own + "/probe.txt")));

    const std::string outside = base + "/outside";
    ASSERT_TRUE(FileSystem::CreateDirectoryRecursive(String(outside)));
    std::ofstream(outside + "/kept") << "x";
    // A link inside the stale folder points outside, to check that removal does not follow it.
    ASSERT_EQ(::symlink(outside.c_str(), (own + "/link").c_str()), 0);
    // A folder of another id, and one whose last field is seven characters, must both stay.
    const std::vector<std::string> others = {
        base + "/velmira-" + std::to_string(pid + 1) + "-abcdef",  // another process's
        prefix + "abcdefg",                                        // not a name it makes
    };
    for (const std::string& other : others) ASSERT_TRUE(FileSystem::CreateDirectoryRecursive(String(other)));
    // A link bearing a name the prefix makes, with six characters, must survive as a link.
    const std::string lookalike = prefix + "zzzzzz";  // a link named like its folder
    ASSERT_EQ(::symlink(outside.c_str(), lookalike.c_str()), 0);

    // /tmp is searched too; an earlier process with the same id may have left a folder there.
    const std::string namePrefix = "velmira-" + std::to_string(pid) + "-";
    int stale = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
        const std::string name = entry.path().filename().string();
        struct stat info;
        // Counts folders in /tmp of the same id: names of the prefix plus six characters that are
        // real folders (checked with `lstat`, so links are excluded) owned by this user. The sweep
        // also removes these.
        stale += name.size() == namePrefix.size() + 6 && name.starts_with(namePrefix) &&
                 ::lstat(entry.path().c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    }
    {
        // TMPDIR points at `base` only for the sweep, so the sweep searches `base` as well as
        // /tmp.
        ScopedEnv tmpdir("TMPDIR", base.c_str());
        EXPECT_EQ(FileSystem::RemoveTemporaryDirectoriesOf(pid), 1 + stale);
    }
    EXPECT_FALSE(FileSystem::Exists(String(own)));
    EXPECT_TRUE(FileSystem::IsFile(String(outside + "/kept")));
    for (const std::string& other : others) EXPECT_TRUE(FileSystem::IsDirectory(String(other))) << other;
    struct stat info;
    // `lstat` succeeding shows the lookalike link itself is still there.
    EXPECT_EQ(::lstat(lookalike.c_str(), &info), 0);
    FileSystem::Delete(String(base));
}

// The sweep of stale temporary folders stays on the file system of the folder
// it sweeps: a folder mounted inside a stale one (a bind mount of a folder of
// the same file system, too) is left with all it holds, and so is the stale
// folder around it. The mount is made in a mount namespace of the sweeping
// child's own, so it ends with that child whatever the test finds.
TEST(FileSystem, TheStaleFolderSweepLeavesAMountInsideWithAllItHolds)
{
    const std::string base = PathTraitsUnix::Append(FileSystem::GetTemporaryDirectory(), String("mounts")).str();
    const long gone = TestSupport::EndedProcess();
    const std::string stale = base + "/velmira-" + std::to_string(gone) + "-abcdef";
    const std::string plain = base + "/velmira-" + std::to_string(gone) + "-ghijkl";
    const std::string outside = base + "/outside";
    const std::string mountPoint = stale + "/mounted";
    for (const std::string& folder : {outside + "/deeper", mountPoint, plain + "/sub"})
        ASSERT_TRUE(FileSystem::CreateDirectoryRecursive(String(folder)));
    for (const std::string& file : {outside + "/kept", outside + "/deeper/kept", stale + "/own", plain + "/sub/own"})
        std::ofstream(file) << "x";
    // Both folders are dated 60 beyond the stale age's count before now, so the sweep takes them
    // as stale. `plain` serves to prove that the sweep ran.
    const time_t aged = ::time(nullptr) - Kernel::kLeftoverStaleAge.count() - 60;
    const timespec old[2] = {{aged, 0}, {aged, 0}};
    for (const std::string& folder : {stale, plain}) ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), old, 0), 0);

    // A child that cannot set up its namespace writes which call failed and its errno here, then ends with 77.
    static constexpr const char* kSetUpCalls[] = {"unshare", "mount (private)", "mount (bind)"};
    struct Refusal {
        int call = -1;
        int error = 0;
    } refusal;
    int report[2];
    // Close-on-exec closes the child's write end when the probe starts. With the parent's end
    // closed too, the read below then meets end of file instead of blocking.
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    int status = 0;
    {
        ScopedEnv tmpdir("TMPDIR", base.c_str());
        const pid_t sweeper = ::fork();
        ASSERT_GE(sweeper, 0);
        if (sweeper == 0) {
            int failed = -1;
            // A mount namespace of its own, made private recursively, keeps the bind mount from
            // reaching the rest of the system. The mount ends with the child.
            if (::unshare(CLONE_NEWNS) != 0) failed = 0;
            else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) failed = 1;
            else if (::mount(outside.c_str(), mountPoint.c_str(), nullptr, MS_BIND, nullptr) != 0) failed = 2;
            if (failed >= 0) {
                const Refusal why{failed, errno};
                [[maybe_unused]] const ssize_t written = ::write(report[1], &why, sizeof why);
                // `_Exit` leaves at once, without running the parent's exit handlers in the forked
                // copy. 77 marks a set-up refusal.
                std::_Exit(77);
            }
            ::execl(VELMIRA_TMPDIR_PROBE, VELMIRA_TMPDIR_PROBE, "sweep", static_cast<char*>(nullptr));
            // 126 is reached only if `exec` of the probe failed.
            std::_Exit(126);
        }
        ::close(report[1]);
        ASSERT_EQ(::waitpid(sweeper, &status, 0), sweeper);
    }
    // The reason counts only if a whole record arrived and its call index fits the table.
    const bool reported = ::read(report[0], &refusal, sizeof refusal) == ssize_t(sizeof refusal) &&
                          refusal.call >= 0 && refusal.call < int(std::size(kSetUpCalls));
    ::close(report[0]);
    // With no namespace to test in, `base` is removed before skipping, because a skip returns from
    // the test.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
        FileSystem::Delete(String(base));
        const std::string reason = reported ? std::string(kSetUpCalls[refusal.call]) + ": " + std::strerror(refusal.error)
                                            : std::string("the child gave no reason");
        GTEST_SKIP() << "no mount namespace of its own could be made: " << reason
                     << (::geteuid() != 0 ? " (not root)" : "");
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(FileSystem::IsFile(String(outside + "/kept")));
    EXPECT_TRUE(FileSystem::IsFile(String(outside + "/deeper/kept")));
    // The mount point and everything under the mounted folder remain, so the sweep did not cross
    // into the mount. `plain` being gone shows the sweep ran.
    EXPECT_TRUE(FileSystem::IsDirectory(String(mountPoint)));
    EXPECT_FALSE(FileSystem::Exists(String(plain)));  // the sweep did run
    FileSystem::Delete(String(base));
}

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test's folder is named after the test, under the private temporary folder, with
        // "sub/deeper" already made.
        root = PathTraitsUnix::Append(FileSystem::GetTemporaryDirectory(),
                                      String(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ASSERT_TRUE(FileSystem::CreateDirectoryRecursive(PathTraitsUnix::Append(root, String("sub/deeper"))));
    }
    void TearDown() override { FileSystem::Delete(root); }
    void Touch(const char* name) { std::ofstream(PathTraitsUnix::Append(root, String(name)).str()) << "x"; }
    String root;
};

// The same entries and types whether the listing gives each entry's type or
// leaves every one to a stat.
TEST_F(FolderTest, EnumeratorSortsAndDoesNotFollowFolderLinks)
{
    Touch("b.tsvelm");
    Touch("a.tsvelm");
    Touch("B.tsvelm");
    ASSERT_EQ(::symlink((root.str() + "/sub").c_str(), (root.str() + "/linkdir").c_str()), 0);
    ASSERT_EQ(::symlink((root.str() + "/a.tsvelm").c_str(), (root.str() + "/linkfile").c_str()), 0);
    ASSERT_EQ(::symlink((root.str() + "/gone").c_str(), (root.str() + "/linkgone").c_str()), 0);
    ASSERT_EQ(::mkfifo((root.str() + "/pipe").c_str(), 0600), 0);

    // The second pass holds a `ListingWithoutTypes` for the listing's lifetime; both passes must
    // give the same result.
    for (const bool typesGiven : {true, false}) {
        std::optional<Kernel::testing::ListingWithoutTypes> withoutTypes;
        if (!typesGiven) withoutTypes.emplace();
        auto listing = Kernel::FileEnumerator::Create(root, true);
        ASSERT_TRUE(listing);
        std::string names;
        for (const auto& e : listing->Entries()) names += e.name.str() + ":" + std::to_string(e.type) + " ";
        // Names are sorted byte-wise, so "B" comes before "a". The type is 1 for files and for a
        // link to a file, 2 for the folder, and 0 for a link to a folder, a dangling link and the
        // fifo.
        EXPECT_EQ(names, "B.tsvelm:1 a.tsvelm:1 b.tsvelm:1 linkdir:0 linkfile:1 linkgone:0 pipe:0 sub:2 ")
            << "types given: " << typesGiven;
        EXPECT_EQ(listing->GetEntry(0).path.str(), root.str() + "/B.tsvelm");
        // With `false`, entry paths are the bare names rather than paths joined to the root.
        EXPECT_EQ(Kernel::FileEnumerator::Create(root, false)->GetEntry(0).path.str(), "B.tsvelm");
        EXPECT_FALSE(Kernel::FileEnumerator::Create(root.str() + "/missing", true));

        // A name prefix keeps only the names that begin with it, byte for byte.
        names.clear();
        const auto links = Kernel::FileEnumerator::Create(root, true, "link");
        ASSERT_TRUE(links);
        for (const auto& e : links->Entries()) names += e.name.str() + ":" + std::to_string(e.type) + " ";
        EXPECT_EQ(names, "linkdir:0 linkfile:1 linkgone:0 ");
        // The prefix is case-sensitive: "A" does not match "a.tsvelm".
        const auto none = Kernel::FileEnumerator::Create(root, true, "A");
        ASSERT_TRUE(none);
        EXPECT_EQ(none->GetCount(), 0u);
    }
}

TEST_F(FolderTest, DeleteRemovesTreesButNotLinkTargets)
{
    Touch("sub/deeper/f");
    const String outside = PathTraitsUnix::Append(FileSystem::GetTemporaryDirectory(), String("outside"));
    ASSERT_TRUE(FileSystem::CreateDirectoryRecursive(outside));
    ASSERT_EQ(::symlink(outside.c_str(), (root.str() + "/sub/link").c_str()), 0);
    EXPECT_TRUE(FileSystem::IsFile(String(root.str() + "/sub/deeper/f")));
    // Removing "sub" takes its whole tree, but the link inside it is removed, not followed, so
    // `outside` survives.
    EXPECT_TRUE(FileSystem::Delete(PathTraitsUnix::Append(root, String("sub"))));
    EXPECT_FALSE(FileSystem::Exists(PathTraitsUnix::Append(root, String("sub"))));
    EXPECT_TRUE(FileSystem::IsDirectory(outside));
    // An empty path is refused.
    EXPECT_FALSE(FileSystem::Delete(String()));
    FileSystem::Delete(outside);
}

TEST(PathTraitsUnix, AppendAndCanonicalize)
{
    struct Join { const char* path; const char* component; const char* expected; };
    // One separator joins the parts: extra separators at the join are dropped, and a trailing one
    // on the component is kept, e.g. "a//" + "b/" gives "a/b/".
    for (const Join& j : {Join{"/a", "b", "/a/b"}, Join{"/a/", "b", "/a/b"}, Join{"/", "b", "/b"},
                          Join{"", "b", "b"}, Join{"a", "/b", "a/b"}, Join{"a//", "b/", "a/b/"}}) {
        EXPECT_EQ(PathTraitsUnix::Append(String(j.path), String(j.component)).str(), j.expected) << j.path;
    }
    struct Canon { const char* in; const char* out; };
    // "." is removed and ".." cancels one component. Above the root ".." is dropped, but a
    // relative path keeps it ("a/../../b" gives "../b"), and an empty result becomes ".".
    for (const Canon& c : {Canon{"/a/./b/../c", "/a/c"}, Canon{"/a//b/", "/a/b"}, Canon{"/../a", "/a"},
                           Canon{"a/../../b", "../b"}, Canon{"./a/.", "a"}, Canon{"/", "/"}, Canon{"a/..", "."}}) {
        String s(c.in);
        PathTraitsUnix::Canonicalize(s);
        EXPECT_EQ(s.str(), c.out) << c.in;
    }
    EXPECT_TRUE(PathTraitsUnix::IsRelative(String("a/b")));
    EXPECT_FALSE(PathTraitsUnix::IsRelative(String("/a")));
}

}  // namespace
