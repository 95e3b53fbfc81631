// Fuzz target: the runner's list files (ignore files and "failed.log") over a file holding the input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/String.h"
#include "regression/ListFile.h"
#include "regression/RunnerFiles.h"
#include "regression/UnitDiscovery.h"

namespace {

// One file per process, rewritten for every input.
const Kernel::String& FilePath()
{
    static const Kernel::String path =
        Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetTemporaryDirectory(), "list-fuzz.txt");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);

    // The lines, joined again at their line feeds, are the input.
    std::string joined;
    for (const std::string& line : RegressionRunner::ReadListFile(FilePath())) {
        if (line.find('\n') != std::string::npos) std::abort();
        joined.append(line).push_back('\n');
    }
    if (!input.empty() && input.back() != '\n') joined.pop_back();
    if (joined != input) std::abort();

    // Entries are trimmed, without comments or NUL bytes, never empty.
    RegressionRunner::IgnoreList ignore;
    ignore.ReadFile(FilePath());
    for (const Kernel::String& entry : ignore.Entries()) {
        const std::string_view text = entry.view();
        if (text.empty() || text.find('#') != std::string_view::npos || text.find('\0') != std::string_view::npos) std::abort();
        if (Kernel::BaseCharTraits::IsSpace(text.front()) || Kernel::BaseCharTraits::IsSpace(text.back())) std::abort();
    }

    // Only existing unit files are retested.
    for (const Kernel::String& unit : RegressionRunner::ReadFailedLog(FilePath()))
        if (!RegressionRunner::IsExistingUnitFile(unit)) std::abort();
    return 0;
}
