// A file written under a temporary name beside its final path and renamed
// over it once complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>


namespace Kernel {

// Readers of the final path see the old file or the whole new one, never a
// part; two writers racing on one path leave one writer's whole file. The
// temporary is made with O_EXCL | O_NOFOLLOW in the final path's folder, so a
// link planted at either name is never followed: a link at the final name is
// replaced by the rename. A final path that names anything but a regular file
// or a link (a folder, a device, a FIFO) is refused. Anything not committed is
// removed. Used by one thread at a time.
class AtomicFile {
public:
    enum class Durability {
        kRenameOnly,  // for files that are made again on the next run
        kSync,        // fsync of the file before the rename and of the folder after it
    };
    static constexpr std::size_t kBufferBytes = std::size_t(1) << 18;

    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file (mode 0644 less the umask).
    bool Open();
    // Buffered; false once anything has failed, and nothing more is written.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view text) { return Write(text.data(), text.size()); }
    // Writes out the buffer and renames the temporary over the final path.
    bool Commit(Durability durability);
    // Closes and removes the temporary; the final path is left as it was.
    void Abandon() noexcept;

    // What Open's temporaries for the final name `finalName` start with: the
    // name itself, or for a name that leaves no room for the rest of a
    // temporary's name (".tmp<pid>.<n>.<hex>", up to 32 bytes), its first
    // kShortStemStart bytes, "~" and 16 hex digits of a hash of the whole name,
    // so that every name the system allows has temporaries it allows too.
    static std::string TemporaryStem(std::string_view finalName);
    static constexpr std::size_t kShortStemStart = 206;
    // The start kept in a shortened stem; false for a stem that is a whole name.
    static bool ParseShortStem(std::string_view stem, std::string_view& start);

    // The stem (TemporaryStem) and the writing process of a name that Open
    // makes for its temporary ("STEM.tmp<pid>.<n>.<hex>"); false for every
    // other name.
    static bool ParseTemporaryName(std::string_view name, std::string_view& finalName, long& writer);
    // Removes from `folder` the temporaries that writers left behind for the
    // stems that `belongs` accepts: only names of Open's exact pattern,
    // only regular files of this user, never a link. With `writer` set, the
    // temporaries of that process, which the caller saw end; with 0, those
    // whose writer process is gone and that are older than kLeftoverStaleAge (the
    // rule of RemoveProcessLeftovers). Returns how many were removed.
    static int RemoveLeftovers(const std::string& folder, const std::function<bool(std::string_view)>& belongs,
                               long writer);

    bool IsOpen() const { return m_fd >= 0; }
    bool Failed() const { return m_errorNumber != 0; }
    // "<what failed>: <the system's reason>", empty while nothing failed.
    const std::string& Error() const { return m_error; }
    // The reason part of Error() alone.
    const std::string& Reason() const { return m_reason; }
    int ErrorNumber() const { return m_errorNumber; }
    const std::string& Path() const { return m_path; }
    const std::string& TemporaryPath() const { return m_temporary; }

private:
    bool Fail(std::string_view what, int errorNumber);
    bool WriteOut(const std::uint8_t* data, std::size_t size);
    bool FlushBuffer();

    std::string m_path;
    std::string m_temporary;
    std::string m_error;
    std::string m_reason;
    int m_errorNumber = 0;
    int m_fd = -1;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_buffered = 0;
};

}  // namespace Kernel
