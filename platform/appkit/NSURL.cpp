// File and web addresses.
#include "platform/appkit/NSURL.h"

#include <cctype>

#include "platform/kernel/FileSystem.h"

namespace {

// Keeps ASCII letters, digits and the listed path punctuation as they are; every other byte,
// including each byte of a multi-byte UTF-8 character, becomes "%" and two uppercase hex digits,
// so "a b" becomes "a%20b".
std::string PercentEncodePath(std::string_view path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        // The high and low four bits pick the two hex digits: a space (0x20) gives '2' then '0'.
        if (std::isalnum(c) || std::string_view("/-._~!$&'()*+,;=:@").find(char(c)) != std::string_view::npos) out.push_back(char(c));
        else { out.push_back('%'); out.push_back(hex[c >> 4]); out.push_back(hex[c & 15]); }
    }
    return out;
}

// A -1 result lets PercentDecode keep a malformed escape such as "%zz" as literal text.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int hi, lo;
        // Needs two hex digits after the '%', so "%2f" decodes to '/', while "%4" at the end or
        // "%zz" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && (hi = HexValue(text[i + 1])) >= 0 && (lo = HexValue(text[i + 2])) >= 0) {
            out.push_back(char(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

bool NSURL::init(NSString text, NSString path, bool file)
{
    if (!NSObject::init()) return false;
    m_text = std::move(text);
    m_path = std::move(path);
    m_file = file;
    return true;
}

Ref<NSURL> NSURL::fileURLWithPath(const NSString& path)
{
    // An empty path gives a null reference, not a URL.
    if (path.empty()) return nullptr;
    Kernel::String absolute = path.kernelString();
    // A relative path is joined to the current directory, so the stored path is always absolute.
    if (Kernel::PathTraitsUnix::IsRelative(absolute))
        absolute = Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetCurrentDirectory(), absolute);
    // Only the address text is escaped; the stored path keeps the raw bytes.
    return New<NSURL>(NSString("file://" + PercentEncodePath(absolute.view())), NSString(absolute), true);
}

Ref<NSURL> NSURL::URLWithString(const NSString& text)
{
    const std::string& s = text.str();
    const std::size_t colon = s.find(':');
    // The scheme must be non-empty and start with a letter, so ":x" and "1a:x" give null.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(s[0]))) return nullptr;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return nullptr;
    }
    // Matches only when the scheme is exactly "file"; the comparison is case-sensitive, so "FILE:"
    // is treated as a web address.
    if (s.compare(0, colon, "file") == 0) {
        std::string_view rest = std::string_view(s).substr(colon + 1);
        if (rest.starts_with("//")) {
            rest.remove_prefix(2);
            const std::size_t slash = rest.find('/');
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        }
        return New<NSURL>(text, NSString(PercentDecode(rest)), true);
    }
    // Any other scheme keeps its text and gets an empty path.
    return New<NSURL>(text, NSString(), false);
}
