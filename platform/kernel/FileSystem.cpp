// File system access through POSIX calls.
#include "platform/kernel/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/Leftovers.h"
#include "platform/kernel/testing/ListingTypes.h"

namespace Kernel {

namespace {

bool StatPath(const String& path, struct stat& info) { return !path.empty() && ::stat(path.c_str(), &info) == 0; }

struct TemporaryDirectory {
    std::once_flag once;
    std::string path;
    pid_t owner = 0;
    std::atomic<bool> made{false};  // path is set and stays
};

TemporaryDirectory& Temporary()
{
    static TemporaryDirectory* temporary = new TemporaryDirectory;  // lives until exit
    return *temporary;
}

constexpr std::string_view kTemporaryStart = "velmira-";

// "velmira-<pid>-": the start of every private temporary folder of that process.
std::string TemporaryPrefix(long pid) { return std::string(kTemporaryStart) + std::to_string(pid) + "-"; }

// TMPDIR when set, else /tmp, without trailing separators.
std::string TemporaryBase()
{
    const char* base = std::getenv("TMPDIR");
    std::string path = (base && *base) ? base : "/tmp";
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The mount an open folder lies on: its device and, where the system tells,
// the mount's id, which also tells a bind mount of a folder of the same file
// system from the folder around it.
struct MountOf {
    dev_t device = 0;
    std::uint64_t mount = 0;  // 0: not told
    bool operator==(const MountOf&) const = default;
};

bool FindMount(int fd, MountOf& where)
{
    struct statx info {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) == 0) {
        where.device = makedev(info.stx_dev_major, info.stx_dev_minor);
        where.mount = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0;
        return true;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0) return false;
    where.device = status.st_dev;
    where.mount = 0;
    return true;
}

// Removes the entry `name` of the open folder `parent` (AT_FDCWD: a path) with
// everything in it; true when the entry is gone. Each folder is opened relative
// to its parent without following links, so a link swapped in anywhere is
// removed itself and nothing outside is touched. A folder on another mount
// than `within` (null: the entry's own) is left with all it holds, as is every
// folder around it (as `rm --one-file-system`).
bool RemoveTreeAt(int parent, const char* name, const MountOf* within)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return ::unlinkat(parent, name, 0) == 0;
    MountOf here;
    if (!FindMount(fd, here) || (within && !(here == *within))) {
        ::close(fd);
        return false;
    }
    if (DIR* dir = ::fdopendir(fd)) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            if (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) RemoveTreeAt(fd, entry->d_name, &here);
            else ::unlinkat(fd, entry->d_name, 0);
        }
        ::closedir(dir);  // closes fd
    } else {
        ::close(fd);
    }
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

// Off while a test lists folders as a file system that gives no entry types.
std::atomic<bool> g_listingGivesTypes{true};

// The enumerator's type of the entry `name` of the open folder `folder`,
// from the type the listing gave where it says enough, else from a stat.
int EntryType(int folder, const char* name, unsigned char given)
{
    switch (given) {
    case DT_REG: return FileEnumerator::File;
    case DT_DIR: return FileEnumerator::Folder;
    case DT_LNK:
    case DT_UNKNOWN: break;
    default: return FileEnumerator::Other;
    }
    struct stat info;
    if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return FileEnumerator::Other;
    if (S_ISREG(info.st_mode)) return FileEnumerator::File;
    if (S_ISDIR(info.st_mode)) return FileEnumerator::Folder;
    // A link to a file counts as a file; a link to a folder is never reported
    // as a folder, so that walks cannot loop.
    if (S_ISLNK(info.st_mode) && ::fstatat(folder, name, &info, 0) == 0 && S_ISREG(info.st_mode))
        return FileEnumerator::File;
    return FileEnumerator::Other;
}

// The process id in the name of a private temporary folder: "velmira-<pid>-"
// and mkdtemp's six letters or digits; 0 for any other name.
long TemporaryFolderOwner(std::string_view name)
{
    constexpr std::size_t kRandom = 6;
    if (!name.starts_with(kTemporaryStart) || name.size() < kTemporaryStart.size() + kRandom + 2) return 0;
    const std::string_view rest = name.substr(kTemporaryStart.size());
    const std::size_t dash = rest.size() - kRandom - 1;
    const std::string_view random = rest.substr(dash + 1);
    const auto letterOrDigit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (rest[dash] != '-' || !std::all_of(random.begin(), random.end(), letterOrDigit)) return 0;
    return ParseProcessId(rest.substr(0, dash));
}

// In TMPDIR (or /tmp) and /tmp: the folders of the process `pid`, or with 0
// the stale ones of any process (RemoveProcessLeftovers).
int RemoveTemporaryDirectoriesLeftBy(long pid)
{
    std::vector<std::string> bases{TemporaryBase()};
    if (bases.front() != "/tmp") bases.emplace_back("/tmp");
    int removed = 0;
    for (const std::string& base : bases)
        removed += RemoveProcessLeftovers(base, LeftoverKind::Folder, TemporaryFolderOwner, pid);
    return removed;
}

void RemoveTemporaryDirectory()
{
    TemporaryDirectory& t = Temporary();
    // A forked child that exits normally must not remove its parent's folder.
    if (!t.path.empty() && t.owner == ::getpid()) RemoveTreeAt(AT_FDCWD, t.path.c_str(), nullptr);
}

}  // namespace

String FileSystem::GetExecutablePath()
{
    std::string buffer(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return {};
    buffer.resize(std::size_t(n));
    return String(std::move(buffer));
}

String FileSystem::GetExecutableDirectory()
{
    return PathTraitsUnix::RemoveLastComponent(GetExecutablePath());
}

String FileSystem::GetCurrentDirectory()
{
    // Allocated to fit: a folder deeper than PATH_MAX still has a path, which
    // the C library finds when the system call gives up on it.
    const std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
    if (!path) return {};
    return String(path.get());
}

String FileSystem::GetTemporaryDirectory()
{
    TemporaryDirectory& t = Temporary();
    std::call_once(t.once, [&t] {
        // Named by the process id, so that a parent can find and remove the
        // folder of a child that ended without removing it.
        const std::string name = TemporaryPrefix(long(::getpid())) + "XXXXXX";
        std::string pattern = TemporaryBase() + "/" + name;
        if (::mkdtemp(pattern.data()) == nullptr) {
            // An unusable TMPDIR falls back to /tmp.
            pattern = "/tmp/" + name;
            if (::mkdtemp(pattern.data()) == nullptr) return;
        }
        t.path = pattern;
        t.owner = ::getpid();
        std::atexit(RemoveTemporaryDirectory);
        t.made.store(true, std::memory_order_release);
    });
    return String(t.path);
}

bool FileSystem::IsInTemporaryDirectory(const String& path)
{
    const TemporaryDirectory& t = Temporary();
    if (!t.made.load(std::memory_order_acquire)) return false;  // never made: nothing lies in it
    const std::string& folder = t.path;
    return path.str().size() > folder.size() + 1 && path.str().compare(0, folder.size(), folder) == 0 &&
           path.str()[folder.size()] == '/' && path.str().find("/../", folder.size()) == std::string::npos;
}

int FileSystem::RemoveTemporaryDirectoriesOf(long pid) { return RemoveTemporaryDirectoriesLeftBy(pid); }

int FileSystem::RemoveStaleTemporaryDirectories() { return RemoveTemporaryDirectoriesLeftBy(0); }

bool FileSystem::CreateDirectoryRecursive(const String& path)
{
    if (path.empty()) return false;
    std::string p = path.str();
    for (std::size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            const std::string prefix = p.substr(0, i);
            if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
    }
    return IsDirectory(path);
}

bool FileSystem::Exists(const String& path)
{
    struct stat info;
    return StatPath(path, info);
}

bool FileSystem::IsFile(const String& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISREG(info.st_mode);
}

bool FileSystem::IsDirectory(const String& path)
{
    struct stat info;
    return StatPath(path, info) && S_ISDIR(info.st_mode);
}

bool FileSystem::IsSearchable(const String& folder)
{
    return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), X_OK, AT_EACCESS) == 0;
}

bool FileSystem::Delete(const String& path)
{
    return !path.empty() && RemoveTreeAt(AT_FDCWD, path.c_str(), nullptr);
}

bool FileSystem::DeleteAt(int folder, const char* name)
{
    MountOf where;
    return FindMount(folder, where) && RemoveTreeAt(folder, name, &where);
}

Counted<FileEnumerator> FileEnumerator::Create(const String& folder, bool withPaths, std::string_view namePrefix)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    const int fd = ::dirfd(dir);
    const bool typesGiven = g_listingGivesTypes.load(std::memory_order_relaxed);
    Counted<FileEnumerator> result(new FileEnumerator);
    for (;;) {
        errno = 0;  // the end of the listing and an error both give null
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (!std::string_view(entry->d_name).starts_with(namePrefix)) continue;
        Entry e;
        e.name = String(entry->d_name);
        e.path = withPaths && !folder.empty() ? PathTraitsUnix::Append(folder, e.name) : e.name;
        e.type = EntryType(fd, entry->d_name, typesGiven ? entry->d_type : static_cast<unsigned char>(DT_UNKNOWN));
        result->m_entries.push_back(std::move(e));
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;  // a listing cut short is no listing
        return {};
    }
    std::sort(result->m_entries.begin(), result->m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.name.str() < b.name.str(); });
    return result;
}

std::size_t PathTraitsUnix::Append(char* buffer, const char* component, std::size_t capacity, std::size_t length,
                                   std::size_t componentLength)
{
    if (!buffer || !component || length + componentLength + 2 > capacity) return length;
    // Between a non-empty path and the component stands exactly one separator;
    // an empty path leaves the component as it is (absolute or not).
    if (length > 0) {
        while (componentLength > 0 && *component == '/') { ++component; --componentLength; }
        while (length > 1 && buffer[length - 1] == '/') --length;
        if (buffer[length - 1] != '/' && componentLength > 0) buffer[length++] = '/';
    }
    std::memmove(buffer + length, component, componentLength);
    length += componentLength;
    buffer[length] = '\0';
    return length;
}

String PathTraitsUnix::Append(const String& path, const String& component)
{
    String result(path);
    const std::size_t capacity = path.size() + component.size() + 2;
    char* buffer = result.LockBuffer(capacity);
    result.UnlockBuffer(Append(buffer, component.c_str(), capacity, path.size(), component.size()));
    return result;
}

bool PathTraitsUnix::IsRelative(const String& path)
{
    return path.empty() || path.c_str()[0] != '/';
}

void PathTraitsUnix::Canonicalize(String& path)
{
    if (path.empty()) return;
    const std::string& in = path.str();
    const bool absolute = in[0] == '/';
    std::vector<std::string_view> parts;
    std::string_view rest = in;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..") { parts.pop_back(); continue; }
            if (absolute) continue;  // ".." above the root stays at the root
        }
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out.push_back('/');
        out.append(parts[i]);
    }
    if (out.empty()) out = ".";
    path = String(std::move(out));
}

PathTraitsUnix::Split PathTraitsUnix::SplitLast(std::string_view path)
{
    const std::size_t slash = path.find_last_of(Separator);
    if (slash == std::string_view::npos) return {{}, path};
    return {slash == 0 ? path.substr(0, 1) : path.substr(0, slash), path.substr(slash + 1)};
}

std::string_view PathTraitsUnix::FolderToOpen(std::string_view path)
{
    const std::string_view folder = SplitLast(path).folder;
    return folder.empty() ? std::string_view(".") : folder;
}

String PathTraitsUnix::LastComponent(const String& path) { return String(SplitLast(path.view()).name); }

String PathTraitsUnix::RemoveLastComponent(const String& path) { return String(SplitLast(path.view()).folder); }

namespace testing {

ListingWithoutTypes::ListingWithoutTypes() { g_listingGivesTypes.store(false, std::memory_order_relaxed); }

ListingWithoutTypes::~ListingWithoutTypes() { g_listingGivesTypes.store(true, std::memory_order_relaxed); }

}  // namespace testing

}  // namespace Kernel
