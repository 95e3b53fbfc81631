// Runner-side parsing of the child's protocol lines and TeamCity escaping.
#include "regression/LineProtocol.h"

#include <cstdio>
#include <cstring>

using Kernel::String;

namespace RegressionRunner {

bool StartsWith(const String& line, const String& prefix, String& rest)
{
    const std::size_t length = std::strlen(prefix.c_str());
    if (line.GetLength() < length || line.view().substr(0, length) != std::string_view(prefix.c_str(), length))
        return false;
    rest = String(line.view().substr(length));
    return true;
}

std::vector<String> SplitString(const String& text, const char* delimiters)
{
    std::vector<String> fields;
    const std::string_view view = text.view();
    std::size_t start = 0;
    while (start < view.size()) {
        std::size_t end = view.find_first_of(delimiters, start);
        if (end == std::string_view::npos) end = view.size();
        if (end > start) fields.emplace_back(view.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

std::pair<String, String> ParseCommandRecord(const String& payload)
{
    const std::vector<String> fields = SplitString(payload, "|");
    if (fields.empty()) return {};
    return {fields[0], fields.size() == 2 ? fields[1] : String()};
}

String EscapeTeamCity(std::string_view value)
{
    std::string escaped;
    escaped.reserve(value.size() + 8);
    for (const char c : value) {
        switch (c) {
        case '\'': case '|': case '[': case ']': escaped += '|'; escaped += c; break;
        case '\n': escaped += "|n"; break;
        case '\r': escaped += "|r"; break;
        default: escaped += c;
        }
    }
    return String(std::move(escaped));
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\n\r") != std::string_view::npos; }

String ShowLineBreaks(std::string_view text)
{
    if (!HasLineBreak(text)) return String(text);
    std::string shown;
    shown.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
        case '\\': shown += "\\\\"; break;
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        default: shown += c;
        }
    }
    return String(std::move(shown));
}

void WriteLine(std::FILE* out, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

}  // namespace RegressionRunner
