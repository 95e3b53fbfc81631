// Reading the line lists the runner takes from its trees: ignore files and "failed.log".
#include "regression/ListFile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/kernel/FileReader.h"
#include "platform/kernel/ShownText.h"
#include "regression/LineProtocol.h"

namespace RegressionRunner {

namespace {

void ReportListFile(const Kernel::String& path, std::string_view reason)
{
    std::string text = "Ignoring list file '";
    text.append(Kernel::ShowEscaped(path.view()).view()).append("': ").append(reason);
    WriteLine(stderr, text);
}

}  // namespace

std::vector<std::string> ReadListFile(const Kernel::String& path) { return ReadListFileAt(AT_FDCWD, path.c_str(), path); }

std::vector<std::string> ReadListFileAt(int folder, const char* name, const Kernel::String& path)
{
    const auto bytes = Kernel::ReadWholeFileAt(folder, name, kListFileSizeCap);
    if (!bytes) {
        // A missing list is an empty one, said nothing about.
        if (bytes.Error().errorNumber != ENOENT)
            ReportListFile(path, Kernel::DescribeFileReadError(bytes.Error(), {"larger than 16 MiB", "", ""}));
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

}  // namespace RegressionRunner
