// Text measurement, cutting and the one-pass "%@" formatter.
#include "platform/appkit/NSString.h"

namespace {

// Decodes one UTF-8 character at `i` (advancing it); invalid bytes count as
// one character of one code unit each, as a replacement character would.
char32_t Decode(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t count = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (count == 0 || i + count > text.size()) { ++i; return 0xFFFD; }
    char32_t c = count == 1 ? lead : lead & (0x7F >> count);
    for (std::size_t k = 1; k < count; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += count;
    return c;
}

std::size_t Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

bool IsWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

NSUInteger NSString::length() const
{
    NSUInteger units = 0;
    for (std::size_t i = 0; i < m_text.size();) units += Units(Decode(m_text, i));
    return units;
}

NSString NSString::substringToIndex(NSUInteger units) const
{
    NSUInteger taken = 0;
    std::size_t i = 0;
    while (i < m_text.size()) {
        std::size_t next = i;
        const std::size_t u = Units(Decode(m_text, next));
        if (taken + u > units) break;
        taken += u;
        i = next;
    }
    return NSString(m_text.substr(0, i));
}

bool NSString::containsWhitespaceOrNewline() const
{
    for (std::size_t i = 0; i < m_text.size();)
        if (IsWhiteSpace(Decode(m_text, i))) return true;
    return false;
}

NSString NSString::stringWithFormat(const NSString& format, std::initializer_list<NSString> arguments)
{
    std::string out;
    const std::string& f = format.m_text;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == '@' && next != arguments.end()) {
            out += next->m_text;
            ++next;
            ++i;
        } else {
            out.push_back(f[i]);
        }
    }
    return NSString(std::move(out));
}

bool NSStringFromObject(const NSObject* object, NSString& out)
{
    auto* text = dynamic_cast<const NSStringObject*>(object);
    if (!text) return false;
    out = text->value();
    return true;
}

Ref<NSObject> NSStringAsObject(NSString value)
{
    return New<NSStringObject>(std::move(value));
}
