// Opening files for reading and reading them whole: regular files only, without blocking, up to a cap.
#include "platform/kernel/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;
using Kernel::FileReadError;
using Kind = Kernel::FileReadError::Kind;

namespace {

// `F_GETFD` fails on a descriptor that is not open, so this checks whether a descriptor is still
// live.
bool IsOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

TEST(ScopedFd, ClosesWhatItHoldsExactlyOnce)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    {
        Kernel::ScopedFd read(ends[0]);
        Kernel::ScopedFd write(ends[1]);
        // Moving takes ownership: the source no longer holds a descriptor.
        Kernel::ScopedFd moved(std::move(read));
        EXPECT_FALSE(read.IsValid());
        EXPECT_EQ(moved.Get(), ends[0]);
        // Move-assignment closes the descriptor it held before taking the new one.
        moved = std::move(write);  // closes the read end
        EXPECT_FALSE(IsOpen(ends[0]));
        EXPECT_TRUE(IsOpen(ends[1]));
        // `Release` gives up ownership, so the end of scope does not close the write end.
        const int released = moved.Release();
        EXPECT_EQ(released, ends[1]);
    }
    EXPECT_TRUE(IsOpen(ends[1])) << "a released descriptor stays open";
    Kernel::ScopedFd again(ends[1]);
    // `Reset` closes the held descriptor.
    again.Reset();
    EXPECT_FALSE(IsOpen(ends[1]));
}

class FileReader : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder.File(name), std::ios::binary) << text;
        return folder.File(name);
    }
    const TestSupport::TemporaryFolder folder{"velmira-reader"};
};

TEST_F(FileReader, ReadsRegularFilesAndLinksToThemWhole)
{
    // The explicit byte count keeps the embedded NUL bytes that the literal holds.
    const std::string text("line one\n\0binary\xff", 18);
    const std::string path = Write("text.txt", text);
    fs::create_symlink(path, folder.Path() / "link.txt");
    for (const std::string& read : {path, folder.File("link.txt")}) {
        const auto bytes = Kernel::ReadWholeFile(read.c_str(), 1024);
        ASSERT_TRUE(bytes) << read;
        EXPECT_EQ(std::string(bytes->begin(), bytes->end()), text);
    }
    // A cap of 0 still admits an empty file.
    const auto empty = Kernel::ReadWholeFile(Write("empty.txt", "").c_str(), 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // Files whose size says nothing are read to their end.
    const auto status = Kernel::ReadWholeFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status);
    // `rfind` at position 0 checks that the content begins with "Name:".
    EXPECT_EQ(std::string(status->begin(), status->end()).rfind("Name:", 0), 0u);
    // ... and refused once they grow past the cap.
    const auto capped = Kernel::ReadWholeFile("/proc/self/status", 64);
    ASSERT_FALSE(capped);
    // The cap is checked against bytes actually read, not only against the reported size.
    EXPECT_EQ(capped.Error().kind, Kind::TooLarge);
}

// Each is refused without blocking, before a byte is read.
TEST_F(FileReader, RefusesAnythingButARegularFileWithinTheCap)
{
    ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder.Path() / "zero");
    fs::create_directories(folder.Path() / "folder");
    // `big` is one byte over the 4096 cap, while `atCap` sits exactly on it and is read, so the
    // cap is inclusive.
    const std::string big = Write("big", "");
    fs::resize_file(big, 4097);
    const std::string atCap = Write("cap", "");
    fs::resize_file(atCap, 4096);

    struct Row {
        std::string path;
        std::optional<Kind> refused;
        int errorNumber = 0;
    };
    // `errorNumber` stays 0 for refusals that carry no system error. "big/below" gives ENOTDIR
    // because `big` is a file, and the empty path gives ENOENT.
    const Row rows[] = {
        {folder.File("fifo"), Kind::NotRegularFile},
        {folder.File("zero"), Kind::NotRegularFile},
        {folder.File("folder"), Kind::NotRegularFile},
        {"/dev/null", Kind::NotRegularFile},
        {folder.File("missing"), Kind::CannotOpen, ENOENT},
        {folder.File("big/below"), Kind::CannotOpen, ENOTDIR},
        {"", Kind::CannotOpen, ENOENT},
        {big, Kind::TooLarge},
        {atCap, std::nullopt},
    };
    for (const Row& row : rows) {
        const auto bytes = Kernel::ReadWholeFile(row.path.c_str(), 4096);
        if (!row.refused) {
            ASSERT_TRUE(bytes) << row.path;
            EXPECT_EQ(bytes->size(), 4096u);
            continue;
        }
        ASSERT_FALSE(bytes) << row.path;
        EXPECT_EQ(bytes.Error().kind, *row.refused) << row.path;
        EXPECT_EQ(bytes.Error().errorNumber, row.errorNumber) << row.path;
    }
}

TEST(FileReadError, IsWordedByKindInTheCallersWords)
{
    // Each word set gives the too-large text, then the prefixes placed before the system's message
    // for open and read failures.
    const Kernel::FileReadWords engine{"file too large", "cannot open: ", "cannot read: "};
    const Kernel::FileReadWords list{"larger than 16 MiB", "", ""};
    const std::string denied = std::strerror(EACCES), broken = std::strerror(EIO);
    struct Row {
        FileReadError error;
        const Kernel::FileReadWords& words;
        std::string text;
    };
    // "not a regular file" is fixed for every caller. `TooLarge` uses the caller's text, and open
    // and read errors add the caller's prefix to `strerror` of the error number.
    const Row rows[] = {
        {{Kind::NotRegularFile}, engine, "not a regular file"},  {{Kind::NotRegularFile}, list, "not a regular file"},
        {{Kind::TooLarge}, engine, "file too large"},            {{Kind::TooLarge}, list, "larger than 16 MiB"},
        {{Kind::CannotOpen, EACCES}, engine, "cannot open: " + denied}, {{Kind::CannotOpen, EACCES}, list, denied},
        {{Kind::CannotRead, EIO}, engine, "cannot read: " + broken},    {{Kind::CannotRead, EIO}, list, broken},
    };
    for (const Row& row : rows) EXPECT_EQ(Kernel::DescribeFileReadError(row.error, row.words), row.text) << row.text;
}

TEST_F(FileReader, OpensWithTheSizeAndWithoutBlockingOrInheritance)
{
    const std::string path = Write("doc", "12345");
    auto file = Kernel::OpenFileForReading(path.c_str());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size, 5u);
    // The opened descriptor must be read-only, non-blocking and close-on-exec; the size is taken
    // from the open file.
    const int flags = ::fcntl(file->fd.Get(), F_GETFL);
    EXPECT_TRUE(flags & O_NONBLOCK);
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    EXPECT_TRUE(::fcntl(file->fd.Get(), F_GETFD) & FD_CLOEXEC);

    // With mode 0 a non-root process is refused with EACCES, reported as `CannotOpen`.
    if (::geteuid() != 0) {  // root reads anything
        ::chmod(path.c_str(), 0);
        const auto closed = Kernel::OpenFileForReading(path.c_str());
        ASSERT_FALSE(closed);
        EXPECT_EQ(closed.Error().kind, Kind::CannotOpen);
        EXPECT_EQ(closed.Error().errorNumber, EACCES);
    }
}

}  // namespace
