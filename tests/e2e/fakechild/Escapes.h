// The escapes of the runner fixtures: \s blank, \r, \n, \t, \e escape, \\,
// \xHH any byte and \_ (nothing, so that a word can be empty).
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/kernel/ShownText.h"

inline std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        switch (text[++i]) {
        case 's': out.push_back(' '); break;
        case 'r': out.push_back('\r'); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'e': out.push_back('\033'); break;
        case '_': break;
        case 'x':
            if (i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                out.push_back(char(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
                i += 2;
                break;
            }
            [[fallthrough]];
        default: out.push_back(text[i]);
        }
    }
    return out;
}

// The inverse, for showing words and texts on one line of a transcript: any
// other control (C0, DEL, C1) and a byte that is not UTF-8 as \xHH.
inline std::string Escape(const std::string& text)
{
    if (text.empty()) return "\\_";
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const std::string_view rest = std::string_view(text).substr(at);
        const std::size_t length = Kernel::Utf8SequenceLength(rest);
        if (length == 0 || Kernel::IsC1Control(rest.substr(0, length))) {
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
                Kernel::AppendHexByte(out, "\\x", static_cast<unsigned char>(rest[i]));
            at += std::max<std::size_t>(length, 1) - 1;
            continue;
        }
        if (length > 1) {
            out.append(rest.substr(0, length));
            at += length - 1;
            continue;
        }
        switch (c) {
        case ' ': out += "\\s"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\033': out += "\\e"; break;
        case '\\': out += "\\\\"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) Kernel::AppendHexByte(out, "\\x", static_cast<unsigned char>(c));
            else out.push_back(c);
        }
    }
    return out;
}
