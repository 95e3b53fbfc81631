// Outside text (file names, a document's words) shown so that none of its bytes acts on a terminal.
#include "platform/kernel/ShownText.h"

#include <algorithm>
#include <string>

namespace Kernel {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

void AppendHex(std::string& text, unsigned char c) { AppendHexByte(text, "\\x", c); }

// What Escaped writes as escapes besides backslashes.
enum class Escapes {
    LineBreaks,  // line feeds and carriage returns; bytes are not read as UTF-8
    Unicode,     // C1 controls and bytes that are not UTF-8
    All,         // both, and every other control byte
};

String Escaped(std::string_view text, Escapes escapes)
{
    std::string shown;
    shown.reserve(text.size() + 16);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = escapes != Escapes::LineBreaks ? Utf8SequenceLength(text.substr(at)) : 1;
        const std::string_view character = text.substr(at, length == 0 ? 1 : length);
        at += character.size();
        const auto c = static_cast<unsigned char>(character[0]);
        if (length == 0 || IsC1Control(character)) {
            for (const char byte : character) AppendHex(shown, static_cast<unsigned char>(byte));
            continue;
        }
        if (c == '\\') shown += "\\\\";
        else if (escapes == Escapes::Unicode) shown += character;
        else if (c == '\n') shown += "\\n";
        else if (c == '\r') shown += "\\r";
        else if (escapes == Escapes::All && IsControl(c)) AppendHex(shown, c);
        else shown += character;
    }
    return String(std::move(shown));
}

// Whether the text holds a C1 control or bytes that are not UTF-8.
bool HasUnicodeUnprintable(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text.substr(at));
        if (length == 0 || IsC1Control(text.substr(at, length))) return true;
        at += length;
    }
    return false;
}

}  // namespace

void AppendHexByte(std::string& text, std::string_view prefix, unsigned char byte)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    text += prefix;
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xf];
}

std::size_t Utf8SequenceLength(std::string_view text)
{
    if (text.empty()) return 0;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) return 1;
    std::size_t length;
    // The second byte's range rules out overlong forms, surrogates and code
    // points above U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) length = 2;
    else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;
        if (first == 0xED) high = 0x9F;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;
        if (first == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) return 0;
    return length;
}

bool IsC1Control(std::string_view character)
{
    return character.size() == 2 && static_cast<unsigned char>(character[0]) == 0xC2 &&
           static_cast<unsigned char>(character[1]) < 0xA0;
}

bool HasUnprintable(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); }) ||
           HasUnicodeUnprintable(text);
}

String ShowEscaped(std::string_view text) { return HasUnprintable(text) ? Escaped(text, Escapes::All) : String(text); }

String ShowUnicodeEscaped(std::string_view text)
{
    return HasUnicodeUnprintable(text) ? Escaped(text, Escapes::Unicode) : String(text);
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\n\r") != std::string_view::npos; }

String ShowLineBreaks(std::string_view text)
{
    return HasLineBreak(text) ? Escaped(text, Escapes::LineBreaks) : String(text);
}

}  // namespace Kernel
