// Reading the line lists the runner takes from its trees: ignore files and "failed.log".
#include "regression/ListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "regression/LineProtocol.h"

namespace RegressionRunner {

namespace {

void ReportListFile(const Kernel::String& path, std::string_view reason)
{
    std::string text = "Ignoring list file '";
    text.append(ShowLineBreaks(path.view()).view()).append("': ").append(reason);
    WriteLine(stderr, text);
}

struct ListDescriptor {
    int fd;
    ~ListDescriptor()
    {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::vector<std::string> ReadListFile(const Kernel::String& path)
{
    const ListDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno != ENOENT) ReportListFile(path, std::strerror(errno));
        return {};
    }
    struct stat info;
    if (::fstat(file.fd, &info) != 0) {
        ReportListFile(path, std::strerror(errno));
        return {};
    }
    if (!S_ISREG(info.st_mode)) {
        ReportListFile(path, "not a regular file");
        return {};
    }
    if (std::uint64_t(info.st_size) > kListFileSizeCap) {
        ReportListFile(path, "larger than 16 MiB");
        return {};
    }
    // Read one byte past the cap, so that a file that grew meanwhile is caught.
    std::string text(std::size_t(info.st_size) + 1, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == text.size()) text.resize(std::min(text.size() * 2, kListFileSizeCap + 1));
        const ssize_t n = ::read(file.fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ReportListFile(path, std::strerror(errno));
            return {};
        }
        if (n == 0) break;
        size += std::size_t(n);
        if (size > kListFileSizeCap) {
            ReportListFile(path, "larger than 16 MiB");
            return {};
        }
    }
    text.resize(size);

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return lines;
}

}  // namespace RegressionRunner
