// Whole files through a temporary name: readers never see a part, links are
// never followed, a failed write leaves the old file.
#include "platform/kernel/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/kernel/Leftovers.h"
#include "platform/kernel/testing/FileFaults.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using Kernel::AtomicFile;
using Durability = Kernel::AtomicFile::Durability;

// Each test gets its own folder, so `Entries` counts only what that test and the writer under test
// made there.
class AtomicFileTest : public ::testing::Test {
protected:
    std::string File(const std::string& name) const { return m_folder.File(name); }
    // Reads the file whole in binary mode; a missing file gives an empty string, because the
    // failed stream yields an empty iterator range.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The output stream truncates by default, so `Put` replaces any earlier content rather than
    // appending to it.
    static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // Names in the folder, so that a leftover temporary shows.
    std::size_t Entries() const { return std::size_t(std::distance(fs::directory_iterator(m_folder.Path()), {})); }

    TestSupport::TemporaryFolder m_folder{"atomic-file"};
};

TEST_F(AtomicFileTest, TheFinalNameShowsTheOldFileUntilTheWholeNewOneIsCommitted)
{
    const std::string path = File("out.bin");
    Put(path, "old");
    // Small writes that fill the buffer, then one larger than it.
    std::string expected;
    // Builds "0,1,2,…" until it passes the buffer size by 100 bytes, so the small writes below
    // cross the buffer boundary many times.
    for (int i = 0; expected.size() < AtomicFile::kBufferBytes + 100; ++i) expected += std::to_string(i) + ',';
    // A run of more than twice the buffer, so at least one later write is larger than the whole
    // buffer.
    expected += std::string(AtomicFile::kBufferBytes * 2 + 7, 'x');
    // Both rounds write the same path: the first round's commit becomes the "old" file the second
    // round replaces.
    for (Durability durability : {Durability::kRenameOnly, Durability::kSync}) {
        AtomicFile file(path);
        ASSERT_TRUE(file.Open()) << file.Error();
        std::size_t at = 0;
        // Write sizes grow 1, 4, 13, 40, 121, … and the last one is clipped to what remains, so
        // tiny writes and writes larger than the buffer both occur.
        for (std::size_t step = 1; at < expected.size(); step = step * 3 + 1) {
            const std::size_t size = std::min(step, expected.size() - at);
            ASSERT_TRUE(file.Write(expected.data() + at, size));
            at += size;
        }
        // In the `kSync` round the final name already holds the first round's committed
        // `expected`; in the `kRenameOnly` round it still holds "old". So before the commit,
        // readers see only a previously committed file.
        EXPECT_EQ(Read(path), durability == Durability::kRenameOnly ? "old" : expected);
        EXPECT_EQ(Entries(), 2u);  // the old file and the temporary beside it
        // Only the commit makes the new bytes visible; afterwards the temporary is gone, so one
        // entry remains.
        ASSERT_TRUE(file.Commit(durability)) << file.Error();
        EXPECT_EQ(Read(path), expected);
        EXPECT_EQ(Entries(), 1u);
    }
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // `umask` can only be read by setting it, so it is set to 0 and then restored at once. The
    // committed file must carry 0644 less that mask.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0644u & ~mask);
}

TEST_F(AtomicFileTest, AnUncommittedFileLeavesNothingBehind)
{
    const std::string path = File("out.bin");
    Put(path, "old");
    {
        AtomicFile file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new"));
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, ALinkAtTheFinalNameIsReplacedAndItsTargetUntouched)
{
    const std::string outside = File("outside.txt");
    Put(outside, "keep");
    const std::string dangling = File("nowhere.txt");
    // One round replaces a link to an existing file and one a dangling link; `fs::remove` clears
    // the previous round's result and does nothing when the name is absent.
    for (const std::string& target : {outside, dangling}) {
        const std::string path = File("link.png");
        fs::remove(path);
        fs::create_symlink(target, path);
        AtomicFile file(path);
        ASSERT_TRUE(file.Open()) << file.Error();
        ASSERT_TRUE(file.Write("image"));
        ASSERT_TRUE(file.Commit(Durability::kRenameOnly)) << file.Error();
        // The commit renames a regular file over the link itself, so nothing is written through
        // it.
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(Read(path), "image");
    }
    EXPECT_EQ(Read(outside), "keep");
    // Writing over a dangling link must not create the file it pointed to.
    EXPECT_FALSE(fs::exists(dangling));
}

TEST_F(AtomicFileTest, WhatCannotBeReplacedOrCreatedIsRefusedWithItsReason)
{
    const std::string fifo = File("fifo.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = File("folder.png");
    fs::create_directory(folder);
    struct Case {
        std::string path;
        std::string error;
    };
    // A fifo, a folder and a device are each refused as not regular files. A path whose parent
    // folder is missing fails when the temporary is made, with the system's text for ENOENT.
    const Case cases[] = {
        {fifo, "cannot replace it: not a regular file"},
        {folder, "cannot replace it: not a regular file"},
        {"/dev/null", "cannot replace it: not a regular file"},
        {File("missing/out.png"), "cannot create a temporary file: No such file or directory"},
    };
    for (const Case& c : cases) {
        AtomicFile file(c.path);
        // After a failed `Open`, the writer stays failed: `Write` and `Commit` both return false
        // and keep the first error.
        EXPECT_FALSE(file.Open()) << c.path;
        EXPECT_TRUE(file.Failed());
        EXPECT_EQ(file.Error(), c.error) << c.path;
        EXPECT_FALSE(file.Write("x"));
        EXPECT_FALSE(file.Commit(Durability::kSync));
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(folder));
    // The two entries are the fifo and the folder, so no refused case left a temporary behind.
    EXPECT_EQ(Entries(), 2u);
}

TEST_F(AtomicFileTest, AWriteErrorFailsTheCommitAndKeepsTheOldFile)
{
    const std::string path = File("out.bin");
    Put(path, "old");
    // Failing in the buffered tail (at the commit) and in a write past the buffer.
    for (std::uint64_t budget : {std::uint64_t(10), std::uint64_t(AtomicFile::kBufferBytes + 5)}) {
        // The fault is active for this round's scope only. Budget 10 fails in the buffered tail
        // written at the commit; the larger budget fails in a write past the buffer.
        Kernel::testing::AtomicFileWriteFault full(ENOSPC, budget);
        AtomicFile file(path);
        ASSERT_TRUE(file.Open());
        bool wrote = true;
        // Up to three writes of one byte less than the buffer, stopping at the first refused one.
        // Either way, `Commit` must report the same write error.
        for (int i = 0; i < 3 && wrote; ++i) wrote = file.Write(std::string(AtomicFile::kBufferBytes - 1, 'n'));
        EXPECT_FALSE(file.Commit(Durability::kSync));
        EXPECT_EQ(file.Error(), "cannot write: No space left on device");
        EXPECT_EQ(file.ErrorNumber(), ENOSPC);
        // After the failed commit the old file is intact and no temporary remains.
        EXPECT_EQ(Read(path), "old");
        EXPECT_EQ(Entries(), 1u);
    }
    AtomicFile after(path);  // the fault ended with its scope
    ASSERT_TRUE(after.Open());
    ASSERT_TRUE(after.Write("new"));
    EXPECT_TRUE(after.Commit(Durability::kRenameOnly)) << after.Error();
}

TEST_F(AtomicFileTest, TwoWritersOfOnePathLeaveOneWholeFile)
{
    const std::string path = File("failed.log");
    AtomicFile first(path), second(path);
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(second.Open());
    // Two writers of one path must not share a temporary name, or their bytes would mix.
    ASSERT_NE(first.TemporaryPath(), second.TemporaryPath());
    const std::string a(5000, 'a'), b(300, 'b');
    ASSERT_TRUE(first.Write(a.substr(0, 2000)));
    ASSERT_TRUE(second.Write(b));
    // The second writer commits while the first is mid-way. Then the first writes its remaining
    // 3000 bytes and commits, so the last commit wins with all 5000 bytes of its own data and none
    // of the other's.
    ASSERT_TRUE(second.Commit(Durability::kRenameOnly));
    EXPECT_EQ(Read(path), b);
    ASSERT_TRUE(first.Write(a.substr(2000)));
    ASSERT_TRUE(first.Commit(Durability::kRenameOnly));
    EXPECT_EQ(Read(path), a);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, OnlyTheWritersOwnTemporaryNamesAreReadBack)
{
    const std::string path = File("u.tsvelm_baseline");
    AtomicFile file(path);
    ASSERT_TRUE(file.Open());
    // Only the file name is parsed; `ParseTemporaryName` must give back the final name and this
    // process's id as the writer.
    const std::string made = fs::path(file.TemporaryPath()).filename().string();
    std::string_view finalName;
    long writer = 0;
    ASSERT_TRUE(AtomicFile::ParseTemporaryName(made, finalName, writer)) << made;
    EXPECT_EQ(finalName, "u.tsvelm_baseline");
    EXPECT_EQ(writer, long(::getpid()));

    // Refused: names missing a field or with an extra or empty one, leading zeros, an uppercase or
    // seven-character last field, a zero, signed, spaced or eleven-digit writer id, an empty final
    // name, and "TMP" in capitals.
    for (const char* name : {"u.tsvelm_baseline", "u_baseline.tmp12.3", "u_baseline.tmp12.3.abc.d", "u_baseline.tmp12.3.",
                             "u_baseline.tmp12..abc", "u_baseline.tmp.3.abc", "u_baseline.tmp012.3.abc",
                             "u_baseline.tmp12.03.abc", "u_baseline.tmp12.3.0abc", "u_baseline.tmp12.3.ABC",
                             "u_baseline.tmp12.3.abcdef1", "u_baseline.tmp0.3.abc", "u_baseline.tmp99999999999.3.abc",
                             "u_baseline.tmp-12.3.abc", "u_baseline.tmp 12.3.abc", ".tmp12.3.abc", "u_baseline.TMP12.3.abc"})
        EXPECT_FALSE(AtomicFile::ParseTemporaryName(name, finalName, writer)) << name;
}

// Every final name the system allows is written: a name that leaves no room
// for a temporary's suffix gets a shortened stem, distinct per name, by which
// the temporary is read back and found as a leftover.
TEST_F(AtomicFileTest, NamesUpToTheLimitAreWrittenAndTheirTemporariesFound)
{
    // Each name is `length` bytes long, ending in "_baseline": 223 is the longest kept whole, 224
    // the first shortened, and `NAME_MAX` the system's limit.
    for (const std::size_t length : {std::size_t(223), std::size_t(224), std::size_t(245), std::size_t(NAME_MAX)}) {
        const std::string finalName = std::string(length - 9, 'n') + "_baseline";
        SCOPED_TRACE(length);
        AtomicFile held(File(finalName));
        ASSERT_TRUE(held.Open()) << held.Error();
        const std::string made = fs::path(held.TemporaryPath()).filename().string();
        // However long the final name, its temporary must still fit in one name.
        EXPECT_LE(made.size(), std::size_t(NAME_MAX));
        std::string_view stem, start;
        long writer = 0;
        ASSERT_TRUE(AtomicFile::ParseTemporaryName(made, stem, writer)) << made;
        EXPECT_EQ(stem, AtomicFile::TemporaryStem(finalName));
        const bool shortened = AtomicFile::ParseShortStem(stem, start);
        // Shortening begins exactly above 223 bytes. A shortened stem keeps the first
        // `kShortStemStart` bytes of the name and otherwise differs per name.
        EXPECT_EQ(shortened, length > 223);
        if (shortened) EXPECT_EQ(start, std::string_view(finalName).substr(0, AtomicFile::kShortStemStart));
        else EXPECT_EQ(stem, finalName);

        // The same start, another name: another stem.
        EXPECT_NE(AtomicFile::TemporaryStem(finalName), AtomicFile::TemporaryStem(finalName + ".metadata"));
        const auto belongs = [&finalName](std::string_view s) { return s == AtomicFile::TemporaryStem(finalName); };
        // Called with the writer's own id, the sweep must find exactly the held writer's temporary
        // by its stem, removing one entry, even while that writer is alive.
        EXPECT_EQ(AtomicFile::RemoveLeftovers(m_folder.Path().string(), belongs, writer), 1);

        AtomicFile file(File(finalName));
        ASSERT_TRUE(file.Open()) << file.Error();
        ASSERT_TRUE(file.Write("whole"));
        ASSERT_TRUE(file.Commit(Durability::kRenameOnly)) << file.Error();
        EXPECT_EQ(Read(File(finalName)), "whole");
        // The held writer's temporary was removed above, so only the committed file remains.
        EXPECT_EQ(Entries(), 1u);
        fs::remove(File(finalName));
    }
}

TEST_F(AtomicFileTest, LeftoversAreRemovedOnlyWhenTheirWriterIsGoneAndTheyAreOld)
{
    // `gone` is the writer id whose leftovers may go; `running` is this process, whose leftovers
    // must stay.
    const long gone = TestSupport::EndedProcess();
    const long running = long(::getpid());
    // Builds a leftover name such as "u_baseline.tmp<writer>.0.a1b2c3"; `rest` replaces the last
    // two fields.
    const auto name = [](const std::string& final, long writer, const std::string& rest = ".0.a1b2c3") {
        return final + ".tmp" + std::to_string(writer) + rest;
    };
    // `old` is a minute past the stale age; `recent` is five minutes short of it.
    const auto old = fs::file_time_type::clock::now() - Kernel::kLeftoverStaleAge - std::chrono::minutes(1);
    const auto recent = fs::file_time_type::clock::now() - Kernel::kLeftoverStaleAge + std::chrono::minutes(5);
    struct Case {
        std::string name;
        bool stale;           // removed by a writer that finds leftovers of gone writers
        bool byWriter;        // removed as what the process `gone` left
        bool old = true;
    };
    const Case cases[] = {
        {name("u_baseline", gone), true, true},
        {name("u_baseline", gone, ".17.0"), true, true},
        {name("u_baseline", running), false, false},
        {name("u_baseline", gone, ".5.5"), false, true, false},             // too recent to be given up
        {name("v_baseline", gone), false, false},                           // another final name
        {name("u_baseline", gone, ".0.a1b2c3d"), false, false},             // not the writer's pattern
        {name("u_baseline", gone) + ".png", false, false},
    };
    for (const Case& c : cases) {
        Put(File(c.name), "partial");
        // Every case file gets its age before either sweep runs.
        fs::last_write_time(File(c.name), c.old ? old : recent);
    }
    // Names of the pattern that are not regular files stay.
    fs::create_directory(File(name("u_baseline", gone, ".1.1")));
    fs::create_symlink(File("outside"), File(name("u_baseline", gone, ".2.2")));
    Put(File("outside"), "keep");

    const auto belongs = [](std::string_view final) { return final == "u_baseline"; };
    const auto remaining = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Path())) names.insert(entry.path().filename().string());
        return names;
    };
    // Takes the case flag that marks removal and returns what should remain: "outside", the folder
    // and the link, plus every case not so marked.
    const auto expected = [&](bool Case::*removed) {
        std::set<std::string> names{"outside", name("u_baseline", gone, ".1.1"), name("u_baseline", gone, ".2.2")};
        for (const Case& c : cases) {
            if (!(c.*removed)) names.insert(c.name);
        }
        return names;
    };
    // A sweep with writer 0 removes only old leftovers of writers no longer running: the first two
    // cases.
    EXPECT_EQ(AtomicFile::RemoveLeftovers(m_folder.Path().string(), belongs, 0), 2);
    EXPECT_EQ(remaining(), expected(&Case::stale));
    // Naming `gone` as the writer also takes its recent leftover; the count is 1 because the two
    // old ones are already gone.
    EXPECT_EQ(AtomicFile::RemoveLeftovers(m_folder.Path().string(), belongs, gone), 1);
    EXPECT_EQ(remaining(), expected(&Case::byWriter));
    // The link named like a leftover was neither removed nor followed.
    EXPECT_EQ(Read(File("outside")), "keep");
}

}  // namespace
