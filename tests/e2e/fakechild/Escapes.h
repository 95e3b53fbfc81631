// The escapes of the runner fixtures: \s blank, \r, \n, \t, \e escape, \\ and
// \_ (nothing, so that a word can be empty).
#pragma once

#include <string>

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
        default: out.push_back(text[i]);
        }
    }
    return out;
}

// The inverse, for showing words and texts on one line of a transcript.
inline std::string Escape(const std::string& text)
{
    if (text.empty()) return "\\_";
    std::string out;
    for (const char c : text) {
        switch (c) {
        case ' ': out += "\\s"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\033': out += "\\e"; break;
        case '\\': out += "\\\\"; break;
        default: out.push_back(c);
        }
    }
    return out;
}
