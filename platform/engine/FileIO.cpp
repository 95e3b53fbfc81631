// Whole-file reads and writes through a temporary file and a rename.
#include "platform/engine/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/FileSystem.h"

namespace Engine {

namespace {

bool Fail(Kernel::String& error, const std::string& what)
{
    error = Kernel::String(what + ": " + std::strerror(errno));
    return false;
}

}  // namespace

bool ReadWholeFile(const Kernel::String& path, std::vector<std::uint8_t>& bytes, Kernel::String& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return Fail(error, "cannot open");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    if (std::uint64_t(info.st_size) > kMaxFileBytes) {
        ::close(fd);
        error = "file too large";
        return false;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t got = ::read(fd, data.data() + done, data.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            const bool failed = got < 0;
            ::close(fd);
            if (failed) return Fail(error, "cannot read");
            error = "file changed while it was read";
            return false;
        }
        done += std::size_t(got);
    }
    ::close(fd);
    bytes = std::move(data);
    return true;
}

bool WriteFileAtomically(const Kernel::String& path, std::span<const std::uint8_t> bytes, Kernel::String& error)
{
    // Baselines, metadata and documents must survive a power loss: flushed to
    // disk before and after the rename. Scratch files in the process's private
    // folder go when it ends, so they are not flushed.
    using Durability = Kernel::AtomicFile::Durability;
    const Durability durability =
        Kernel::FileSystem::IsInTemporaryDirectory(path) ? Durability::kRenameOnly : Durability::kSync;
    Kernel::AtomicFile file(path.str());
    if (file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit(durability)) return true;
    error = Kernel::String(file.Error());
    return false;
}

}  // namespace Engine
