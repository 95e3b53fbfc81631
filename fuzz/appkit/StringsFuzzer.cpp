// Fuzz target: the string-table parser on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/appkit/StringsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const appkit::StringsTable table = appkit::ParseStrings(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every error names a line of the input.
    std::size_t lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    for (const appkit::StringsError& e : table.errors)
        if (e.line < 1 || e.line > lines) __builtin_trap();
    return 0;
}
