// The metadata file: one "key<TAB>value" line per value.
#include "platform/engine/RegressionMetadata.h"

#include <string>
#include <string_view>

#include "platform/kernel/ShownText.h"

namespace {

bool HasLineBreakOrNul(std::string_view text)
{
    // The explicit length of 3 keeps the NUL in the set of characters searched. Without it, the
    // literal would end at the NUL.
    return text.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

}  // namespace

Kernel::Result<std::string> RegressionMetadata::Serialise() const
{
    std::string out;
    for (const auto& [key, value] : GetAllMetadata()) {
        // An empty key and a key holding a tab are refused because Parse splits each line at its
        // first tab and rejects a tab at position 0. A value may hold tabs: "a\tb\tc" reads back
        // as key "a" with value "b\tc".
        if (key.empty() || key.view().find('\t') != std::string_view::npos || HasLineBreakOrNul(key.view()) ||
            HasLineBreakOrNul(value.view())) {
            return Kernel::Failure("metadata key or value cannot be stored: \"" + Kernel::ShowEscaped(key.view()).str() + "\"");
        }
        // For example, key "size" with value "12" gives "size\t12\n". Repeated keys give one line
        // each, in order.
        out.append(key.view()).append(1, '\t').append(value.view()).append(1, '\n');
    }
    return out;
}

Kernel::Result<Kernel::Counted<RegressionMetadata>> RegressionMetadata::Parse(std::span<const std::uint8_t> bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A carriage return is refused, so a file with CRLF line endings fails as a whole.
    if (text.find('\0') != std::string_view::npos || text.find('\r') != std::string_view::npos) {
        return Kernel::Failure("metadata holds a NUL byte or carriage return");
    }
    // Empty bytes pass this check and give metadata with no values.
    if (!text.empty() && text.back() != '\n') {
        return Kernel::Failure("metadata is truncated (last line has no line feed)");
    }
    Kernel::Counted<RegressionMetadata> metadata(new RegressionMetadata);
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Because the text ends with '\n', `end` is never npos here.
        text = text.substr(end + 1);
        const std::size_t tab = line.find('\t');
        // lineNumber counts from 1. A line with no tab, or with an empty key, fails the whole
        // parse.
        if (tab == std::string_view::npos || tab == 0) {
            return Kernel::Failure("metadata line " + std::to_string(lineNumber) + ": expected key<TAB>value");
        }
        metadata->AddMetadataValueForKey(Kernel::String(line.substr(0, tab)), Kernel::String(line.substr(tab + 1)));
    }
    return metadata;
}
