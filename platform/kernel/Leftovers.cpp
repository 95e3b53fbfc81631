// What killed processes leave behind: entries named for their process, removed by a later one.
#include "platform/kernel/Leftovers.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <utility>
#include <vector>

#include "platform/kernel/FileSystem.h"

namespace Kernel {

namespace {

// True while the process `pid` exists (also one of another user).
bool IsRunning(long pid) { return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH; }

}  // namespace

// "123" gives 123. An empty string, "0", "012", "-5" or more than ten digits give 0. The ten-digit
// bound keeps the value within long long for the INT_MAX check, so "4294967296" passes the text
// checks but still gives 0.
long ParseProcessId(std::string_view digits)
{
    if (digits.empty() || digits.size() > 10 || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return 0;
    long long value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value <= INT_MAX ? long(value) : 0;
}

int RemoveProcessLeftovers(const std::string& folder, LeftoverKind kind, const LeftoverOwner& ownerOf, long process)
{
    // O_DIRECTORY makes the open fail on anything but a folder. Later checks and removals go
    // through this fd, so they act on the folder that was opened even if its path changes.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    // Matching names are collected first and removed only after the listing ends, so removals do
    // not alter what readdir still has to return.
    std::vector<std::pair<std::string, long>> found;
    while (const dirent* entry = ::readdir(dir)) {
        const long owner = ownerOf(entry->d_name);
        if (owner > 0 && (process == 0 || owner == process)) found.emplace_back(entry->d_name, owner);
    }
    const auto staleBefore = std::chrono::system_clock::now() - kLeftoverStaleAge;
    int removed = 0;
    for (const auto& [name, owner] : found) {
        // AT_SYMLINK_NOFOLLOW stats a link itself. Its type is then neither regular file nor
        // folder, so a link is never removed. Entries owned by another user are skipped too.
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || info.st_uid != ::geteuid() ||
            !(kind == LeftoverKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode)))
            continue;
        if (process == 0) {
            const auto modified = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
            // In the sweep mode both conditions must hold: an entry modified 30 minutes ago is
            // kept even if its process is gone. A kill refused with EPERM counts as running.
            if (modified >= staleBefore || IsRunning(owner)) continue;
        }
        if (FileSystem::DeleteAt(fd, name.c_str())) ++removed;
    }
    ::closedir(dir);  // closes fd
    return removed;
}

}  // namespace Kernel
