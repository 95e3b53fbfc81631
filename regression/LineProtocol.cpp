// Runner-side parsing of the child's protocol lines and TeamCity escaping.
#include "regression/LineProtocol.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/kernel/ShownText.h"
#include "platform/kernel/StopSignals.h"
#include "regression/TextHelpers.h"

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

// "|0x00HH": TeamCity's code of a character up to U+00FF.
void AppendCode(std::string& text, unsigned char c) { Kernel::AppendHexByte(text, "|0x00", c); }

// With `unprintable` set, controls and bytes that are not UTF-8 are coded too.
String TeamCityEscaped(std::string_view value, bool unprintable)
{
    std::string escaped;
    escaped.reserve(value.size() + 8);
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t length = Kernel::Utf8SequenceLength(value.substr(at));
        const std::string_view character = value.substr(at, length == 0 ? 1 : length);
        at += character.size();
        const auto c = static_cast<unsigned char>(character[0]);
        if (length == 0) {
            if (unprintable) AppendCode(escaped, c);
            else escaped += character;
        } else if (character == "\xc2\x85") {
            escaped += "|x";
        } else if (character == "\xe2\x80\xa8") {
            escaped += "|l";
        } else if (character == "\xe2\x80\xa9") {
            escaped += "|p";
        } else if (Kernel::IsC1Control(character) && unprintable) {
            AppendCode(escaped, static_cast<unsigned char>(character[1]));  // C2 80..9F is U+0080..U+009F
        } else {
            switch (c) {
            case '\'': case '|': case '[': case ']': escaped += '|'; escaped += character; break;
            case '\n': escaped += "|n"; break;
            case '\r': escaped += "|r"; break;
            default:
                if (unprintable && (c < 0x20 || c == 0x7f)) AppendCode(escaped, c);
                else escaped += character;
            }
        }
    }
    return String(std::move(escaped));
}

}  // namespace

String EscapeTeamCity(std::string_view value) { return TeamCityEscaped(value, false); }

String EscapeTeamCityPath(std::string_view path) { return TeamCityEscaped(path, true); }

namespace {

// The first error of a write to standard output other than a closed pipe.
int g_outputError = 0;

// Writes the whole text to `fd`, each piece after the one wait of the run
// has found room, so that a stop signal also ends a write to a full pipe
// nobody reads. A piece of at most PIPE_BUF bytes fits wherever poll found
// room and goes whole (a line is not split among other writers' lines). 0 when
// all was written or a stop came first, else the error.
int WriteWhole(int fd, std::string_view text)
{
    while (!text.empty()) {
        if (!Kernel::StopSignals::WaitToWrite(fd)) return 0;
        const ssize_t n = ::write(fd, text.data(), std::min(text.size(), std::size_t(PIPE_BUF)));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        text.remove_prefix(std::size_t(n));
    }
    return 0;
}

void Send(std::FILE* out, std::string_view text)
{
    const int fd = ::fileno(out);
    int error = 0;
    if (fd < 0) {  // a stream in memory
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) error = errno;
    } else if (std::fflush(out) != 0) {
        error = errno;
    } else {
        error = WriteWhole(fd, text);
    }
    if (error == EPIPE) {
        Kernel::StopSignals::Record(SIGPIPE);
    } else if (error != 0 && out == stdout && g_outputError == 0) {
        g_outputError = error;
        Send(stderr, FormatText("Cannot write standard output: %1\n", String(std::strerror(error))).view());
    }
}

}  // namespace

void WriteText(std::FILE* out, std::string_view text) { Send(out, text); }

void WriteLine(std::FILE* out, std::string_view text)
{
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text).push_back('\n');
    Send(out, line);
}

bool StandardOutputFailed() { return g_outputError != 0; }

}  // namespace RegressionRunner
