// Reading the line lists the runner takes from its trees: ignore files and "failed.log".
#include "regression/ListFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/kernel/FileReader.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/StopSignals.h"
#include "regression/LineProtocol.h"

namespace RegressionRunner {

namespace {

void ReportListFile(const Kernel::String& path, std::string_view reason)
{
    std::string text = "Ignoring list file '";
    text.append(Kernel::ShowEscaped(path.view()).view()).append("': ").append(reason);
    WriteLine(stderr, text);
}

void ReportReadError(const Kernel::String& path, const Kernel::FileReadError& error)
{
    // A missing list is an empty one, said nothing about.
    if (error.kind == Kernel::FileReadError::Kind::CannotOpen && error.errorNumber == ENOENT) return;
    ReportListFile(path, Kernel::DescribeFileReadError(error, {"larger than 16 MiB", "", ""}));
}

// The one line reader of both lists: the file `name` of `folder`, read a
// piece at a time up to `sizeCap` bytes. False, once named on standard error
// (a missing file silently), when it cannot be read whole; true when it was,
// or when the handler or a stop signal ended it.
bool ReadLines(int folder, const char* name, const Kernel::String& path, std::uint64_t sizeCap, std::size_t lineCap,
               const ListLineHandler& handler)
{
    const auto file = Kernel::OpenFileForReadingAt(folder, name);
    const auto refuse = [&path](const Kernel::FileReadError& error) {
        ReportReadError(path, error);
        return false;
    };
    if (!file) return refuse(file.Error());
    if (file->size > sizeCap) return refuse({Kernel::FileReadError::Kind::TooLarge});
    std::vector<char> buffer(std::size_t(64) << 10);
    std::uint64_t total = 0;
    std::string line;
    bool tooLong = false;
    for (;;) {
        // A line of gigabytes is still read a piece at a time: a stop is seen between pieces.
        if (Kernel::StopSignals::Caught()) return true;
        const ssize_t got = ::read(file->fd.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refuse({Kernel::FileReadError::Kind::CannotRead, errno});
        if (got == 0) break;
        total += std::uint64_t(got);
        if (total > sizeCap) return refuse({Kernel::FileReadError::Kind::TooLarge});
        std::string_view rest(buffer.data(), std::size_t(got));
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            if (!tooLong && line.size() + piece.size() > lineCap) {
                tooLong = true;
                line = std::string();  // its memory goes too
            }
            if (!tooLong) line.append(piece);
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end + 1);
            if (!handler(line, tooLong)) return true;
            line.clear();
            tooLong = false;
        }
    }
    if (!line.empty() || tooLong) handler(line, tooLong);
    return true;
}

}  // namespace

std::vector<std::string> ReadListFile(const Kernel::String& path) { return ReadListFileAt(AT_FDCWD, path.c_str(), path); }

std::vector<std::string> ReadListFileAt(int folder, const char* name, const Kernel::String& path)
{
    std::vector<std::string> lines;
    const bool whole = ReadLines(folder, name, path, kListFileSizeCap, kListFileSizeCap, [&lines](std::string_view line, bool) {
        lines.emplace_back(line);
        return true;
    });
    return whole ? lines : std::vector<std::string>();
}

void ReadListLines(const Kernel::String& path, std::size_t lineCap, const ListLineHandler& handler)
{
    ReadLines(AT_FDCWD, path.c_str(), path, UINT64_MAX, lineCap, handler);
}

}  // namespace RegressionRunner
