// Runner-side parsing of the child's protocol lines and TeamCity escaping.
#include "regression/LineProtocol.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/kernel/StopSignals.h"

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

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool IsControl(char c) { return (c > 0 && c < 0x20) || c == 0x7f; }

// The character itself, or, when control characters are coded, the prefix
// and the character's two hex digits.
void AppendCharacter(std::string& text, char c, bool controls, const char* prefix)
{
    if (!controls || !IsControl(c)) {
        text += c;
        return;
    }
    text += prefix;
    text += kHexDigits[(c >> 4) & 0xf];
    text += kHexDigits[c & 0xf];
}

String TeamCityEscaped(std::string_view value, bool controls)
{
    std::string escaped;
    escaped.reserve(value.size() + 8);
    for (const char c : value) {
        switch (c) {
        case '\'': case '|': case '[': case ']': escaped += '|'; escaped += c; break;
        case '\n': escaped += "|n"; break;
        case '\r': escaped += "|r"; break;
        default: AppendCharacter(escaped, c, controls, "|0x00");
        }
    }
    return String(std::move(escaped));
}

// With a backslash doubled, so that an escape and the same characters typed
// never look alike.
String Shown(std::string_view text, bool controls)
{
    std::string shown;
    shown.reserve(text.size() + 16);
    for (const char c : text) {
        switch (c) {
        case '\\': shown += "\\\\"; break;
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        default: AppendCharacter(shown, c, controls, "\\x");
        }
    }
    return String(std::move(shown));
}

}  // namespace

String EscapeTeamCity(std::string_view value) { return TeamCityEscaped(value, false); }

String EscapeTeamCityPath(std::string_view path) { return TeamCityEscaped(path, true); }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\n\r") != std::string_view::npos; }

bool HasControlCharacter(std::string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

String ShowPath(std::string_view path) { return HasControlCharacter(path) ? Shown(path, true) : String(path); }

String ShowLineBreaks(std::string_view text) { return HasLineBreak(text) ? Shown(text, false) : String(text); }

namespace {

void Flush(std::FILE* out, bool written)
{
    if ((std::fflush(out) != 0 || !written) && errno == EPIPE) Kernel::StopSignals::Record(SIGPIPE);
}

}  // namespace

void WriteText(std::FILE* out, std::string_view text)
{
    Flush(out, std::fwrite(text.data(), 1, text.size(), out) == text.size());
}

void WriteLine(std::FILE* out, std::string_view text)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fputc('\n', out) != EOF;
    Flush(out, written);
}

}  // namespace RegressionRunner
