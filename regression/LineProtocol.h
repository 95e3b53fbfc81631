// Runner-side parsing of the child's protocol lines and TeamCity escaping.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "platform/kernel/String.h"

namespace RegressionRunner {

inline constexpr const char* kStartTag = "[START]";
inline constexpr const char* kInfoTag = "[INFO]";
inline constexpr const char* kCommandTag = "[COMMAND]";
inline constexpr const char* kFailTag = "[FAIL]";
inline constexpr const char* kEndTag = "[END]";

// True when the line's bytes begin with the prefix; then `rest` is what follows
// it. On false `rest` keeps its value.
bool StartsWith(const Kernel::String& line, const Kernel::String& prefix, Kernel::String& rest);

// The fields between delimiter characters, in order; empty fields are dropped.
std::vector<Kernel::String> SplitString(const Kernel::String& text, const char* delimiters);

// A "[COMMAND]" payload as (name, detail): "N|D" gives (N, D); anything but
// exactly two fields gives the first field (or nothing) and an empty detail.
std::pair<Kernel::String, Kernel::String> ParseCommandRecord(const Kernel::String& payload);

// A value escaped for a TeamCity service message: "|" before ' | [ ], line
// feed as "|n", carriage return as "|r", and U+0085, U+2028 and U+2029 as
// "|x", "|l" and "|p".
Kernel::String EscapeTeamCity(std::string_view value);
// A unit path or a child's report text for a TeamCity service message:
// escaped as any value, and every other control character (C0, DEL, C1) as
// "|0x00HH" with its code point, and each byte that is not valid UTF-8 as
// "|0x00HH" with its value, so that none reaches a terminal raw.
Kernel::String EscapeTeamCityPath(std::string_view path);

// Writes the text at once. A reader that has gone (EPIPE, where SIGPIPE is
// ignored or blocked) stops the run as SIGPIPE would (Kernel::StopSignals); a
// stop signal ends a write that waits for room. The first other error on
// standard output is named on standard error.
void WriteText(std::FILE* out, std::string_view text);
// The same with a line feed after the text, so each line shows at once.
void WriteLine(std::FILE* out, std::string_view text);
// Whether a write to standard output failed other than by a closed pipe: the
// run's report is lost, so the run is no success.
bool StandardOutputFailed();

}  // namespace RegressionRunner
