// Outside text (file names, a document's words) shown so that none of its bytes acts on a terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/kernel/String.h"

namespace Kernel {

// The length of the valid UTF-8 sequence at the start of the text (1 for an
// ASCII byte), or 0 when none starts there: a stray continuation byte, an
// overlong form, a surrogate, a code point above U+10FFFF or a cut sequence.
std::size_t Utf8SequenceLength(std::string_view text);

// Whether the text is a C1 control (U+0080 to U+009F) in UTF-8: C2 80 to C2 9F.
bool IsC1Control(std::string_view character);

// Whether a terminal could take some of the text as a control: it holds a C0
// control (NUL to 0x1F), DEL, a C1 control or bytes that are not valid UTF-8.
bool HasUnprintable(std::string_view text);

// The text itself when nothing in it is unprintable; otherwise "\n" and "\r"
// for line breaks, "\xHH" (lower-case hex) for every other control byte, for
// each byte of a C1 control and for each byte that is not valid UTF-8, and
// "\\" for a backslash, so that an escape and the same characters typed never
// look alike. Valid UTF-8 text (accents, CJK) is kept as it is.
String ShowEscaped(std::string_view text);

// The same escapes for C1 controls, bytes that are not valid UTF-8 and
// backslashes only, for a text whose C0 controls are let through (the unit
// child's report lines, whose own words the child has escaped).
String ShowUnicodeEscaped(std::string_view text);

// Appends the prefix and the byte's two lower-case hex digits ("\\x" gives "\x1b").
void AppendHexByte(std::string& text, std::string_view prefix, unsigned char byte);

// Whether the text holds a line feed or a carriage return.
bool HasLineBreak(std::string_view text);

// The text itself when it holds no line break; otherwise with "\\" for a
// backslash, "\n" for a line feed and "\r" for a carriage return, so that it
// prints as one line and cannot be mistaken for a text without breaks.
String ShowLineBreaks(std::string_view text);

}  // namespace Kernel
