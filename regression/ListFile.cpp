// Reading the line lists the runner takes from its trees: ignore files and "failed.log".
#include "regression/ListFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

std::vector<std::string> ReadListFile(const Kernel::String& path) { return ReadListFileAt(AT_FDCWD, path.c_str(), path); }

std::vector<std::string> ReadListFileAt(int folder, const char* name, const Kernel::String& path)
{
    const auto bytes = Kernel::ReadWholeFileAt(folder, name, kListFileSizeCap);
    if (!bytes) {
        ReportReadError(path, bytes.Error());
        return {};
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void ReadListLines(const Kernel::String& path, std::size_t lineCap, const ListLineHandler& handler)
{
    const auto file = Kernel::OpenFileForReading(path.c_str());
    if (!file) {
        ReportReadError(path, file.Error());
        return;
    }
    std::vector<char> buffer(std::size_t(64) << 10);
    std::string line;
    bool tooLong = false;
    for (;;) {
        // A line of gigabytes is still read a piece at a time: a stop is seen between pieces.
        if (Kernel::StopSignals::Caught()) return;
        const ssize_t got = ::read(file->fd.Get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ReportReadError(path, {Kernel::FileReadError::Kind::CannotRead, errno});
            return;
        }
        if (got == 0) break;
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
            if (!handler(line, tooLong)) return;
            line.clear();
            tooLong = false;
        }
    }
    if (!line.empty() || tooLong) handler(line, tooLong);
}

}  // namespace RegressionRunner
