// Parser of headless event lines.
#include "platform/appkit/HeadlessEvents.h"

#include <charconv>
#include <cstdlib>
#include <vector>

#include "platform/appkit/NSEvent.h"

namespace appkit {

namespace {

// Splits on spaces and tabs only; runs of blanks collapse and no token is empty, so "key
// a\tshift" gives "key", "a", "shift". The views point into `line` and last only as long as its
// characters do.
std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// The whole token must be a decimal integer: "12x" fails, and so do "" and "+5" because from_chars
// takes no leading plus sign.
bool Integer(std::string_view token, NSInteger& out)
{
    const char* end = token.data() + token.size();
    auto [p, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && p == end;
}

// The same whole-token rule for a floating-point number; "1e3" and "-2.5" pass.
bool Number(std::string_view token, double& out)
{
    const char* end = token.data() + token.size();
    auto [p, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && p == end;
}

// Zero means the word is no modifier, and callers treat it as a failure.
NSUInteger Modifier(std::string_view token)
{
    if (token == "shift") return NSEventModifierFlagShift;
    if (token == "option" || token == "alt") return NSEventModifierFlagOption;
    if (token == "command" || token == "cmd") return NSEventModifierFlagCommand;
    if (token == "control" || token == "ctrl") return NSEventModifierFlagControl;
    return 0;
}

// Writes the code point as one to four UTF-8 bytes; for example, 0xF700 becomes EF 9C 80.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) out.push_back(char(c));
    else if (c < 0x800) { out.push_back(char(0xC0 | (c >> 6))); out.push_back(char(0x80 | (c & 0x3F))); }
    else if (c < 0x10000) { out.push_back(char(0xE0 | (c >> 12))); out.push_back(char(0x80 | ((c >> 6) & 0x3F))); out.push_back(char(0x80 | (c & 0x3F))); }
    else { out.push_back(char(0xF0 | (c >> 18))); out.push_back(char(0x80 | ((c >> 12) & 0x3F))); out.push_back(char(0x80 | ((c >> 6) & 0x3F))); out.push_back(char(0x80 | (c & 0x3F))); }
}

// One character as written, a key name or U+XXXX.
bool KeyCharacters(std::string_view token, std::string& out)
{
    // Tokens are never empty, so token[0] exists. The sequence length follows the lead byte: 1 for
    // ASCII, 2 for 110xxxxx, 3 for 1110xxxx, 4 for 11110xxx, and 0 for a continuation byte or
    // invalid lead.
    const unsigned char lead = static_cast<unsigned char>(token[0]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A token that is exactly one UTF-8 character is taken as written; a single "f" is therefore a
    // letter and never a function key, while "up" (two bytes, lead length 1) goes on to the names.
    if (length == token.size()) {
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(token[k]) & 0xC0) != 0x80) return false;
        out = std::string(token);
        return length != 0;
    }
    static const std::pair<std::string_view, char32_t> names[] = {
        {"space", U' '}, {"tab", U'\t'}, {"return", U'\r'}, {"escape", 0x1B}, {"delete", 0x7F},
        {"up", 0xF700}, {"down", 0xF701}, {"left", 0xF702}, {"right", 0xF703}};
    for (const auto& [name, c] : names) {
        if (token == name) {
            AppendUtf8(out, c);
            return true;
        }
    }
    NSInteger n = 0;
    // Function keys map onto consecutive characters: "f1" gives 0xF704 and "F12" gives 0xF70F;
    // "f0" and "f36" fall through and fail.
    if ((token[0] == 'f' || token[0] == 'F') && Integer(token.substr(1), n) && n >= 1 && n <= 35) {
        AppendUtf8(out, char32_t(0xF704 + n - 1));  // the platform's function-key characters
        return true;
    }
    if (token.size() >= 3 && (token.substr(0, 2) == "U+" || token.substr(0, 2) == "u+")) {
        unsigned long value = 0;
        const std::string_view hex = token.substr(2);
        // Hex digits in either case, with no "0x" prefix, so "U+41" gives "A". Zero, values above
        // 0x10FFFF and UTF-16 surrogates are rejected, so the encoder is never given them.
        auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (ec != std::errc() || p != hex.data() + hex.size() || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        AppendUtf8(out, char32_t(value));
        return true;
    }
    return false;
}

}  // namespace

Kernel::Result<std::optional<HeadlessEvent>> ParseHeadlessEvent(std::string_view line)
{
    using Kernel::Failure;
    // Dropping a trailing carriage return lets lines ending in CR LF parse like LF-only ones.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> t = Tokens(line);
    // A first token starting with "#" makes the whole line a comment, so "#x" and "# x" both give
    // no event.
    if (t.empty() || t[0].front() == '#') return std::optional<HeadlessEvent>();
    HeadlessEvent e;
    const std::string_view word = t[0];
    if (word == "quit") {
        if (t.size() != 1) return Failure("quit takes nothing after it");
        e.kind = HeadlessEvent::Kind::Quit;
    } else if (word == "menu") {
        if (t.size() != 2) return Failure("menu takes one selector");
        e.kind = HeadlessEvent::Kind::Menu;
        e.text = std::string(t[1]);
    } else if (word == "key") {
        if (t.size() < 2) return Failure("key needs a key");
        e.kind = HeadlessEvent::Kind::Key;
        // The characters go into e.text, which is still empty here.
        if (!KeyCharacters(t[1], e.text)) return Failure("unknown key \"" + std::string(t[1]) + "\"");
        // Every token after the key must be a modifier; repeating one only sets the same bit
        // again.
        for (std::size_t i = 2; i < t.size(); ++i) {
            const NSUInteger m = Modifier(t[i]);
            if (!m) return Failure("unknown modifier \"" + std::string(t[i]) + "\"");
            e.modifiers |= m;
        }
    } else if (word == "rightclick") {
        e.kind = HeadlessEvent::Kind::RightClick;
        // The form is "rightclick KIND [INDEX] [at X Y] [choose SEL] [modifiers]", for example
        // "rightclick 3 7 at 10 20 choose copy: shift".
        if (t.size() < 2 || !Integer(t[1], e.number)) return Failure("rightclick needs a kind number");
        std::size_t i = 2;
        // When the second token is not an integer the index stays -1, and that token is read as an
        // option instead.
        if (i < t.size() && Integer(t[i], e.index)) ++i;
        for (; i < t.size(); ++i) {
            if (t[i] == "at") {
                // The bound check makes sure both coordinates exist before they are read.
                if (i + 2 >= t.size() || !Number(t[i + 1], e.location.x) || !Number(t[i + 2], e.location.y))
                    return Failure("at needs two numbers");
                i += 2;
            } else if (t[i] == "choose") {
                if (i + 1 >= t.size()) return Failure("choose needs a selector");
                e.choose = std::string(t[++i]);
            } else if (NSUInteger m = Modifier(t[i])) {
                e.modifiers |= m;
            } else {
                return Failure("unexpected \"" + std::string(t[i]) + "\" in rightclick");
            }
        }
    } else if (word == "open") {
        // The path is the rest of the line, blanks included.
        std::size_t start = line.find("open") + 4;
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
        // Because the first token is "open", the first "open" in the line is that token, so the
        // path keeps its inner and trailing blanks.
        if (start >= line.size()) return Failure("open needs a path");
        e.kind = HeadlessEvent::Kind::Open;
        e.text = std::string(line.substr(start));
    } else if (word == "tool") {
        if (t.size() != 2 || !Integer(t[1], e.number)) return Failure("tool takes one tool number");
        e.kind = HeadlessEvent::Kind::Tool;
    } else {
        return Failure("unknown event \"" + std::string(word) + "\"");
    }
    return std::optional<HeadlessEvent>(std::move(e));
}

Ref<NSEvent> MakeEvent(const HeadlessEvent& e)
{
    switch (e.kind) {
    // Menu choices, opened paths and tool picks have no event type of their own: each travels as
    // an other event whose subtype tells them apart, with the tool number in the first data field.
    case HeadlessEvent::Kind::Menu: return NSEvent::otherEvent(NSEventSubtype::MenuChoice, e.text, 0, 0);
    case HeadlessEvent::Kind::Key: return NSEvent::keyEvent(e.text, e.modifiers);
    case HeadlessEvent::Kind::RightClick: return NSEvent::rightMouseEvent(e.location, e.modifiers, e.number, e.index);
    case HeadlessEvent::Kind::Open: return NSEvent::otherEvent(NSEventSubtype::OpenDocument, e.text, 0, 0);
    case HeadlessEvent::Kind::Tool: return NSEvent::otherEvent(NSEventSubtype::PickTool, NSString(), e.number, 0);
    // Quit has no platform event; the main loop stops before asking for one.
    case HeadlessEvent::Kind::Quit: return nullptr;
    }
    return nullptr;
}

}  // namespace appkit
