// Opening a file for reading and reading it whole.
#include "platform/kernel/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace Kernel {

// CannotRead breaks out to the shared return after the switch, which also handles a kind value
// outside the enum, so the function returns on every path.
std::string DescribeFileReadError(const FileReadError& error, const FileReadWords& words)
{
    switch (error.kind) {
    case FileReadError::Kind::NotRegularFile: return "not a regular file";
    case FileReadError::Kind::TooLarge: return std::string(words.tooLarge);
    case FileReadError::Kind::CannotOpen: return std::string(words.cannotOpen) + std::strerror(error.errorNumber);
    case FileReadError::Kind::CannotRead: break;
    }
    return std::string(words.cannotRead) + std::strerror(error.errorNumber);
}

namespace {

// The error number defaults to 0 for kinds that carry no system reason, such as NotRegularFile and
// TooLarge.
Failure<FileReadError> Refuse(FileReadError::Kind kind, int errorNumber = 0)
{
    return Failure(FileReadError{kind, errorNumber});
}

}  // namespace

Result<OpenedFile, FileReadError> OpenFileForReading(const char* path) { return OpenFileForReadingAt(AT_FDCWD, path); }

Result<OpenedFile, FileReadError> OpenFileForReadingAt(int folder, const char* path)
{
    // A null or empty path is reported as missing (ENOENT) without any system call.
    if (!path || !*path) return Refuse(FileReadError::Kind::CannotOpen, ENOENT);
    struct stat info;
    if (::fstatat(folder, path, &info, 0) != 0) return Refuse(FileReadError::Kind::CannotOpen, errno);
    if (!S_ISREG(info.st_mode)) return Refuse(FileReadError::Kind::NotRegularFile);
    OpenedFile file;
    do {
        file.fd.Reset(::openat(folder, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    } while (!file.fd.IsValid() && errno == EINTR);
    if (!file.fd.IsValid()) return Refuse(FileReadError::Kind::CannotOpen, errno);
    if (::fstat(file.fd.Get(), &info) != 0) return Refuse(FileReadError::Kind::CannotOpen, errno);
    if (!S_ISREG(info.st_mode)) return Refuse(FileReadError::Kind::NotRegularFile);
    // The size comes from the opened descriptor, not the earlier path stat, so it describes the
    // file that is actually read.
    file.size = std::uint64_t(info.st_size);
    return file;
}

Result<std::vector<std::uint8_t>, FileReadError> ReadWholeFile(const char* path, std::uint64_t cap)
{
    return ReadWholeFileAt(AT_FDCWD, path, cap);
}

Result<std::vector<std::uint8_t>, FileReadError> ReadWholeFileAt(int folder, const char* path, std::uint64_t cap)
{
    Result<OpenedFile, FileReadError> file = OpenFileForReadingAt(folder, path);
    if (!file) return Failure(file.Error());
    // A file already reported above the cap is refused before any buffer is allocated.
    if (file->size > cap) return Refuse(FileReadError::Kind::TooLarge);

    // One byte more than the size, so that the end (or growth) shows in the
    // first reads; files whose size says nothing (0 in /proc) grow the buffer.
    const std::uint64_t limit = cap < UINT64_MAX ? cap + 1 : cap;
    std::vector<std::uint8_t> bytes;
    std::size_t size = 0;
    try {
        bytes.resize(std::size_t(file->size) + 1);
        for (;;) {
            // Growth doubles but stops at limit, which is cap + 1. For example, with cap 10 and a
            // reported size of 0, the buffer grows 1, 2, 4, 8, 11. Filling 11 bytes makes size
            // exceed cap, so the file is refused rather than the loop reading with no room left.
            if (size == bytes.size()) bytes.resize(std::size_t(std::min<std::uint64_t>(std::uint64_t(size) * 2, limit)));
            const ssize_t got = ::read(file->fd.Get(), bytes.data() + size, bytes.size() - size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return Refuse(FileReadError::Kind::CannotRead, errno);
            if (got == 0) break;
            size += std::size_t(got);
            if (size > cap) return Refuse(FileReadError::Kind::TooLarge);
        }
    } catch (const std::bad_alloc&) {
        return Refuse(FileReadError::Kind::CannotRead, ENOMEM);
    }
    // The buffer shrinks to the bytes actually read, dropping the spare byte.
    bytes.resize(size);
    return bytes;
}

}  // namespace Kernel
