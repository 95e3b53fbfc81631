// Whole files through a temporary name and a rename.
#include "platform/kernel/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Leftovers.h"
#include "platform/kernel/testing/FileFaults.h"

namespace Kernel {

namespace {

// The injected fault: an errno and the bytes still allowed through (-1: none set).
std::atomic<int> g_faultError{0};
// The fault's errno and the bytes it still lets through; -1 when no budget is set.
std::atomic<std::int64_t> g_faultBudget{-1};

// Bytes of `size` that may go out before the injected fault strikes.
std::size_t AllowedByFault(std::size_t size)
{
    // Without an injected errno every byte passes. Otherwise the compare-exchange loop takes what
    // it can from the shared budget. For example, a budget of 100 and a size of 300 give 100 and
    // leave 0, so the next call answers 0 and WriteOut fails with the fault's errno.
    if (g_faultError.load(std::memory_order_relaxed) == 0) return size;
    std::int64_t budget = g_faultBudget.load(std::memory_order_relaxed);
    std::int64_t take;
    do {
        take = std::min<std::int64_t>(budget, std::int64_t(size));
    } while (!g_faultBudget.compare_exchange_weak(budget, budget - take, std::memory_order_relaxed));
    return std::size_t(take);
}

// The longest ".tmp<pid>.<n>.<hex>" that ParseTemporaryName reads back.
constexpr std::size_t kLongestSuffix = 4 + 10 + 1 + 10 + 1 + 6;
// Together with the static_assert, this holds only for a NAME_MAX of 255: the longest stem is 223
// bytes, and 223 plus the 32-byte suffix is exactly 255.
constexpr std::size_t kHashDigits = 16;
constexpr std::size_t kLongestStem = NAME_MAX - kLongestSuffix;
static_assert(AtomicFile::kShortStemStart + 1 + kHashDigits == kLongestStem);

// A name no other writer picks: the process, a per-process counter and the
// clock. ParseTemporaryName reads exactly this pattern back.
std::string TemporaryName(const std::string& path, unsigned attempt)
{
    // The counter is shared by every AtomicFile in the process, so two files opened within one
    // clock tick still get different names.
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long mix = (unsigned long long)(now.tv_nsec) ^ ((unsigned long long)(attempt) << 40);
    char suffix[64];
    // Only the low 24 bits of the mix are printed (6 hex digits), which matches the 6-digit limit
    // in ParseTemporaryName.
    std::snprintf(suffix, sizeof suffix, ".tmp%d.%u.%llx", int(::getpid()), counter.fetch_add(1), mix & 0xffffff);
    const std::string_view name = PathTraitsUnix::SplitLast(path).name;
    // The folder part of `path` is kept as it is, so the temporary sits in the same folder as the
    // final path and the rename stays within that folder.
    return path.substr(0, path.size() - name.size()) + AtomicFile::TemporaryStem(name) + suffix;
}

// Digits as printf writes a number: no leading zero but in "0" itself.
bool IsPrintedNumber(std::string_view text, std::string_view digits)
{
    // "0" is accepted, but "07" and "" are not, so only names this process could have printed are
    // read back.
    return !text.empty() && text.find_first_not_of(digits) == std::string_view::npos &&
           (text.size() == 1 || text.front() != '0');
}

}  // namespace

std::string AtomicFile::TemporaryStem(std::string_view finalName)
{
    // Names of up to 223 bytes are kept whole. A longer name becomes its first 206 bytes, "~" and
    // 16 hex digits, which is again 223 bytes.
    if (finalName.size() <= kLongestStem) return std::string(finalName);
    std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
    for (const char c : finalName) hash = (hash ^ std::uint8_t(c)) * 0x100000001b3ull;
    char digits[kHashDigits + 1];
    std::snprintf(digits, sizeof digits, "%016llx", (unsigned long long)hash);
    return std::string(finalName.substr(0, kShortStemStart)) + "~" + digits;
}

bool AtomicFile::ParseShortStem(std::string_view stem, std::string_view& start)
{
    // A short stem is exactly 223 bytes, with '~' at offset 206 and only lowercase hex digits
    // after it.
    if (stem.size() != kLongestStem || stem[kShortStemStart] != '~' ||
        stem.substr(kShortStemStart + 1).find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return false;
    start = stem.substr(0, kShortStemStart);
    return true;
}

bool AtomicFile::ParseTemporaryName(std::string_view name, std::string_view& finalName, long& writer)
{
    constexpr std::string_view kDecimal = "0123456789", kHex = "0123456789abcdef";
    // The last ".tmp" is the one used. At offset 0 it would leave an empty stem, so that case is
    // refused.
    const std::size_t tmp = name.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp == 0) return false;
    const std::string_view suffix = name.substr(tmp + 4);
    const std::size_t first = suffix.find('.');
    // Parsing "notes.txt.tmp4242.7.a1b2c3" gives a pid of "4242", a counter of "7" and a mix of
    // "a1b2c3". A third dot stays inside the mix and fails the hex check.
    const std::size_t second = first == std::string_view::npos ? first : suffix.find('.', first + 1);
    if (second == std::string_view::npos) return false;
    const std::string_view pid = suffix.substr(0, first);
    const std::string_view counter = suffix.substr(first + 1, second - first - 1);
    const std::string_view mix = suffix.substr(second + 1);
    const long process = ParseProcessId(pid);
    if (process == 0 || !IsPrintedNumber(counter, kDecimal) || counter.size() > 10 || !IsPrintedNumber(mix, kHex) ||
        mix.size() > 6)
        return false;
    finalName = name.substr(0, tmp);
    writer = process;
    return true;
}

int AtomicFile::RemoveLeftovers(const std::string& folder, const std::function<bool(std::string_view)>& belongs,
                                long writer)
{
    // The lambda answers the writer's pid for a temporary whose stem `belongs` accepts, and 0 for
    // any other name.
    const auto ownerOf = [&belongs](std::string_view name) -> long {
        std::string_view finalName;
        long pid = 0;
        return ParseTemporaryName(name, finalName, pid) && belongs(finalName) ? pid : 0;
    };
    return RemoveProcessLeftovers(folder, LeftoverKind::File, ownerOf, writer);
}

AtomicFile::AtomicFile(std::string path) : m_path(std::move(path)) {}

AtomicFile::~AtomicFile() { Abandon(); }

bool AtomicFile::Fail(std::string_view what, int errorNumber)
{
    // Only the first failure is recorded; later calls still abandon the file but keep the first
    // message. An errno of 0 becomes EIO, so Failed() still turns true.
    if (m_errorNumber == 0) {
        m_errorNumber = errorNumber != 0 ? errorNumber : EIO;
        m_reason = std::strerror(m_errorNumber);
        m_error = std::string(what) + ": " + m_reason;
    }
    Abandon();  // nothing of a failed file stays behind
    return false;
}

bool AtomicFile::Open()
{
    if (m_fd >= 0 || Failed()) return false;
    struct stat status {};
    // A missing final path (lstat fails) is fine. Anything that exists but is neither a regular
    // file nor a link is refused without creating a temporary.
    if (::lstat(m_path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
        m_errorNumber = S_ISDIR(status.st_mode) ? EISDIR : EEXIST;
        m_reason = "not a regular file";
        m_error = "cannot replace it: " + m_reason;
        return false;
    }
    // Each attempt gets a fresh name. Only EEXIST leads to a retry; any other errno fails at once.
    // After 64 collisions Open gives up with EEXIST.
    for (unsigned attempt = 0; attempt < 64; ++attempt) {
        std::string temporary = TemporaryName(m_path, attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = std::move(temporary);
            return true;
        }
        if (errno != EEXIST) return Fail("cannot create a temporary file", errno);
    }
    return Fail("cannot create a temporary file", EEXIST);
}

bool AtomicFile::WriteOut(const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const std::size_t allowed = AllowedByFault(size);
        // A budget of 0 stands for the injected fault.
        if (allowed == 0) return Fail("cannot write", g_faultError.load(std::memory_order_relaxed));
        const ssize_t wrote = ::write(m_fd, data, allowed);
        // A write that was interrupted by a signal is retried with the same bytes.
        if (wrote < 0 && errno == EINTR) continue;
        // A write that returns 0 bytes would loop forever, so it is reported as ENOSPC.
        if (wrote <= 0) return Fail("cannot write", wrote < 0 ? errno : ENOSPC);
        data += wrote;
        size -= std::size_t(wrote);
    }
    return true;
}

bool AtomicFile::FlushBuffer()
{
    // The count is reset before writing, so even a failed flush leaves no stale count. With no
    // buffer allocated the count is 0, and WriteOut loops zero times.
    const std::size_t pending = std::exchange(m_buffered, 0);
    return WriteOut(m_buffer.get(), pending);
}

bool AtomicFile::Write(const void* data, std::size_t size)
{
    if (m_fd < 0 || Failed()) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!m_buffer) {
        // With a 262144-byte buffer, a first write of at least that size goes straight to the file
        // and never allocates one.
        if (size >= kBufferBytes) return WriteOut(bytes, size);  // a whole file at once needs no buffer
        m_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferBytes);
    }
    // For example, 200000 buffered bytes plus 100000 new ones exceed 262144. The 200000 are
    // flushed first, then the 100000 are copied to the start of the buffer.
    if (m_buffered + size <= kBufferBytes) {
        std::memcpy(m_buffer.get() + m_buffered, bytes, size);
        m_buffered += size;
        return true;
    }
    if (!FlushBuffer()) return false;
    if (size >= kBufferBytes) return WriteOut(bytes, size);
    std::memcpy(m_buffer.get(), bytes, size);
    m_buffered = size;
    return true;
}

bool AtomicFile::Commit(Durability durability)
{
    if (m_fd < 0 || Failed()) return false;
    const bool sync = durability == Durability::kSync;
    if (!FlushBuffer()) return false;
    if (sync && ::fsync(m_fd) != 0) return Fail("cannot flush to disk", errno);
    // m_fd is set to -1 before close, so if the close fails, Abandon does not close the descriptor
    // again; it only unlinks the temporary.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) return Fail("cannot finish the temporary file", errno);
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        return Fail("cannot rename the temporary file into place", errno);
    // After the rename the temporary's name refers to the final file, so it must be cleared before
    // any later Abandon could unlink it.
    m_temporary.clear();
    m_buffer.reset();
    if (!sync) return true;
    // The rename itself is only durable once the folder is.
    const int folder = ::open(std::string(PathTraitsUnix::FolderToOpen(m_path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return Fail("cannot open the folder to flush it", errno);
    // An EINVAL from fsync on the folder counts as success. errno is saved before close can change
    // it. A failure here comes after the rename, so the new file is already in place.
    const bool flushed = ::fsync(folder) == 0 || errno == EINVAL;
    const int flushError = errno;
    ::close(folder);
    return flushed || Fail("cannot flush the folder to disk", flushError);
}

void AtomicFile::Abandon() noexcept
{
    // Abandon can be called more than once: every step checks or resets its own state.
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
    m_buffer.reset();
    m_buffered = 0;
}

namespace testing {

AtomicFileWriteFault::AtomicFileWriteFault(int errorNumber, std::uint64_t bytesBeforeFailure)
{
    // The fault stays in effect while this object lives and applies to every AtomicFile in the
    // process.
    g_faultBudget.store(std::int64_t(bytesBeforeFailure), std::memory_order_relaxed);
    g_faultError.store(errorNumber, std::memory_order_relaxed);
}

AtomicFileWriteFault::~AtomicFileWriteFault()
{
    // An errno of 0 makes AllowedByFault pass every byte again.
    g_faultError.store(0, std::memory_order_relaxed);
    g_faultBudget.store(-1, std::memory_order_relaxed);
}

}  // namespace testing

}  // namespace Kernel
