// Whole-file reads and writes through a temporary file and a rename.
#include "platform/engine/FileIO.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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
    std::string temporary = path.str() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot create a temporary file");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            Fail(error, "cannot write");
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        done += std::size_t(wrote);
    }
    // mkostemp makes the file 0600; a saved file gets the usual mode.
    const bool modeSet = ::fchmod(fd, 0644) == 0;
    if (::close(fd) != 0 || !modeSet) {
        Fail(error, "cannot finish the temporary file");
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot rename the temporary file into place");
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace Engine
