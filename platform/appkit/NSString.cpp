// Text measurement, cutting, the list order of names and the one-pass "%@" formatter.
#include "platform/appkit/NSString.h"

#include <algorithm>

namespace {

// Decodes one UTF-8 character at `i` (advancing it); invalid bytes count as
// one character of one code unit each, as a replacement character would.
char32_t Decode(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // A count of 0 marks a continuation byte, or a lead byte that starts no sequence.
    std::size_t count = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text also gives one replacement character for its lead
    // byte.
    if (count == 0 || i + count > text.size()) { ++i; return 0xFFFD; }
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t c = count == 1 ? lead : lead & (0x7F >> count);
    for (std::size_t k = 1; k < count; ++k) {
        // Only the lead byte is skipped, so the following byte is decoded again on its own.
        if ((byte(i + k) & 0xC0) != 0x80) { ++i; return 0xFFFD; }
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    i += count;
    return c;
}

// Code points from U+10000 take a surrogate pair in UTF-16.
std::size_t Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }

bool IsWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// One step of the list order: a run of ASCII digits, or one character with
// its group (symbols, then digits, then letters, then the rest) and its key.
struct OrderToken {
    int group = 0;
    char32_t key = 0;
    // This view points into the compared text, so a token is valid only while that string lives.
    std::string_view digits;
};

constexpr int kSymbols = 0, kDigits = 1, kLetters = 2, kOthers = 3;

// The base letters of U+00C0 to U+00FF; '*' marks the two signs among them.
constexpr char kLatin1Base[] = "aaaaaaaceeeeiiiidnooooo*ouuuuyts"
                               "aaaaaaaceeeeiiiidnooooo*ouuuuyty";

OrderToken NextOrderToken(std::string_view text, std::size_t& i)
{
    // A whole run of digits is one token, so "10" compares as ten, not as '1' followed by '0'.
    if (text[i] >= '0' && text[i] <= '9') {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return {kDigits, 0, text.substr(start, i - start)};
    }
    const char32_t c = Decode(text, i);
    // Upper-case ASCII folds to lower case, so "B" and "b" share a key and differ only at the
    // final byte comparison.
    if (c >= 'A' && c <= 'Z') return {kLetters, c - 'A' + 'a', {}};
    if (c >= 'a' && c <= 'z') return {kLetters, c, {}};
    // Entries marked '*' fall through to the symbol group below.
    if (c >= 0xC0 && c <= 0xFF && kLatin1Base[c - 0xC0] != '*')
        return {kLetters, char32_t(kLatin1Base[c - 0xC0]), {}};
    // Everything else below U+0100, and the U+2000 to U+206F block, are symbols and sort before
    // digits.
    if (c < 0x100 || (c >= 0x2000 && c <= 0x206F)) return {kSymbols, c, {}};
    return {kOthers, c, {}};
}

// Digit runs by value: leading zeros do not count.
int CompareDigitRuns(std::string_view a, std::string_view b)
{
    // find_first_not_of gives npos for a run made only of zeros; min caps it, so such a run
    // becomes empty and all-zero runs compare equal.
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
    // Example: "007" against "10" compares "7" with "10"; the shorter run is smaller, so the
    // result is -1.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

}  // namespace

NSComparisonResult NSString::localizedStandardCompare(const NSString& other) const
{
    const std::string_view a = m_text, b = other.m_text;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const OrderToken x = NextOrderToken(a, i), y = NextOrderToken(b, j);
        // Example: for "file2" against "file10", the letters tie, then the digit runs "2" and "10"
        // give Ascending.
        int order = x.group != y.group ? x.group - y.group
                    : x.group == kDigits ? CompareDigitRuns(x.digits, y.digits)
                                         : (x.key < y.key ? -1 : x.key > y.key ? 1 : 0);
        if (order != 0) return order < 0 ? NSOrderedAscending : NSOrderedDescending;
    }
    // One text ran out of tokens first, and the longer one sorts after.
    if (i < a.size()) return NSOrderedDescending;
    if (j < b.size()) return NSOrderedAscending;
    // The tokens tied, as for "File" and "file" or "7" and "07". The byte order still separates
    // them, so the result is Same only for equal texts.
    const int bytes = a.compare(b);
    return bytes < 0 ? NSOrderedAscending : bytes > 0 ? NSOrderedDescending : NSOrderedSame;
}

NSUInteger NSString::length() const
{
    NSUInteger units = 0;
    // For "a" followed by U+1F600, the length is 3.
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
        // A character that would pass the limit is left out whole, so a surrogate pair is never
        // split: "a", U+1F600, "b" cut at 2 gives "a".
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
        // Only "%@" is replaced, with arguments taken in order. Once they run out, any further
        // "%@" stays as written: "%@ of %@" with the single argument "1" gives "1 of %@".
        // Arguments beyond the placeholders are dropped.
        if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == '@' && next != arguments.end()) {
            out += next->m_text;
            ++next;
            // This skips the '@' as well.
            ++i;
        } else {
            out.push_back(f[i]);
        }
    }
    return NSString(std::move(out));
}

bool NSStringFromObject(const NSObject* object, NSString& out)
{
    // dynamic_cast gives null for a null object or for one that is not a string object, and then
    // `out` is left unchanged.
    auto* text = dynamic_cast<const NSStringObject*>(object);
    if (!text) return false;
    out = text->value();
    return true;
}

Ref<NSObject> NSStringAsObject(NSString value)
{
    return New<NSStringObject>(std::move(value));
}
