// Opening a file for reading and reading it whole, under one rule: regular
// files only, opened without blocking, up to a size cap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Result.h"
#include "platform/kernel/ScopedFd.h"

namespace Kernel {

// Why a file could not be read. Each caller words its own message from it.
struct FileReadError {
    enum class Kind {
        CannotOpen,      // missing, no permission...: `errorNumber` says which (ENOENT: missing)
        NotRegularFile,  // a folder, FIFO, device or socket
        TooLarge,        // above the caller's cap, before or while it was read
        CannotRead,      // a read failed, or no memory for the bytes: `errorNumber`
    };
    Kind kind;
    int errorNumber = 0;
};

// How a caller words each kind: the system's reason follows `cannotOpen` or `cannotRead`.
struct FileReadWords {
    std::string_view tooLarge;
    std::string_view cannotOpen;
    std::string_view cannotRead;
};

// `error` in the caller's words: "not a regular file", `tooLarge`, or the reason after its kind's prefix.
std::string DescribeFileReadError(const FileReadError& error, const FileReadWords& words);

// As large as a file the engine reads whole: a document, a baseline, its metadata.
inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t(1) << 32;

struct OpenedFile {
    ScopedFd fd;
    std::uint64_t size = 0;  // when it was opened
};

// Opens a regular file for reading, close-on-exec. A path that is not a
// regular file is refused before it is opened, and the open does not block, so
// that a FIFO swapped in meanwhile never holds the caller (and is refused by
// the check on the open descriptor). Symbolic links are followed.
Result<OpenedFile, FileReadError> OpenFileForReading(const char* path);
// The same for `name` in the open folder `folder`, so that a name that fits
// below a folder whose whole path would be too long is still reached.
Result<OpenedFile, FileReadError> OpenFileForReadingAt(int folder, const char* name);

// The whole file, if it holds at most `cap` bytes; one that grows past the cap
// while it is read is refused too.
Result<std::vector<std::uint8_t>, FileReadError> ReadWholeFile(const char* path, std::uint64_t cap);
Result<std::vector<std::uint8_t>, FileReadError> ReadWholeFileAt(int folder, const char* name, std::uint64_t cap);

}  // namespace Kernel
