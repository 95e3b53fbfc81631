// The metadata file: one "key<TAB>value" line per value.
#include "platform/engine/RegressionMetadata.h"

#include <string_view>

namespace {

bool HasLineBreakOrNul(std::string_view text)
{
    return text.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos;
}

}  // namespace

bool RegressionMetadata::Serialise(std::string& text, Kernel::String& error) const
{
    std::string out;
    for (const auto& [key, value] : GetAllMetadata()) {
        if (key.empty() || key.view().find('\t') != std::string_view::npos || HasLineBreakOrNul(key.view()) ||
            HasLineBreakOrNul(value.view())) {
            error = Kernel::String("metadata key or value cannot be stored: \"") + key.view() + "\"";
            return false;
        }
        out.append(key.view()).append(1, '\t').append(value.view()).append(1, '\n');
    }
    text = std::move(out);
    return true;
}

Kernel::Counted<RegressionMetadata> RegressionMetadata::Parse(std::span<const std::uint8_t> bytes, Kernel::String& error)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.find('\0') != std::string_view::npos || text.find('\r') != std::string_view::npos) {
        error = "metadata holds a NUL byte or carriage return";
        return nullptr;
    }
    if (!text.empty() && text.back() != '\n') {
        error = "metadata is truncated (last line has no line feed)";
        return nullptr;
    }
    Kernel::Counted<RegressionMetadata> metadata(new RegressionMetadata);
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = text.substr(end + 1);
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0) {
            error = Kernel::String("metadata line ") + Kernel::ToString(std::uint64_t(lineNumber)).view() +
                    ": expected key<TAB>value";
            return nullptr;
        }
        metadata->AddMetadataValueForKey(Kernel::String(line.substr(0, tab)), Kernel::String(line.substr(tab + 1)));
    }
    return metadata;
}
