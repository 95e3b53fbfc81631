// The kernel's UTF-8 text value and the conversions the system builds texts with.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Kernel {

struct TEncUtf8 {};

// A UTF-8 text with value semantics: a copy never changes when the original is
// appended to, and the bytes always end with a zero byte.
template <class Enc>
class StringT {
public:
    StringT() = default;
    StringT(const char* text) : m_text(text ? text : "") {}
    StringT(const char* text, std::size_t length) : m_text(text ? std::string(text, length) : std::string()) {}
    StringT(std::string text) : m_text(std::move(text)) {}
    StringT(std::string_view text) : m_text(text) {}

    const char* c_str() const { return m_text.c_str(); }
    const char* GetBuffer() const { return m_text.c_str(); }
    std::size_t GetLength() const { return m_text.size(); }
    std::size_t size() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }
    bool empty() const { return m_text.empty(); }
    const std::string& str() const { return m_text; }
    std::string_view view() const { return m_text; }
    operator std::string_view() const { return m_text; }

    void Clear() { m_text.clear(); }
    void Append(const char* text, std::size_t length) { m_text.append(text, length); }
    void Append(std::string_view text) { m_text.append(text); }
    StringT& operator+=(std::string_view text) { m_text.append(text); return *this; }
    StringT& operator+=(char c) { m_text.push_back(c); return *this; }

    // Raw writing: make room for `capacity` bytes, write them, then settle the
    // length. Used by the path helpers that fill a buffer in place.
    char* LockBuffer(std::size_t capacity) { m_text.resize(capacity); return m_text.data(); }
    void UnlockBuffer(std::size_t length) { m_text.resize(length); }

    friend bool operator==(const StringT& a, const StringT& b) { return a.m_text == b.m_text; }
    friend bool operator==(const StringT& a, const char* b) { return a.m_text == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const StringT& a, const StringT& b) { return a.m_text <=> b.m_text; }
    friend StringT operator+(const StringT& a, std::string_view b) { StringT r(a); r += b; return r; }

private:
    std::string m_text;
};

using String = StringT<TEncUtf8>;

// A text that a library function hands out already localised.
class LocalisedString : public StringT<TEncUtf8> {
public:
    using StringT<TEncUtf8>::StringT;
    LocalisedString(const StringT<TEncUtf8>& text) : StringT<TEncUtf8>(text) {}
};

// Converts a C text between encodings; only UTF-8 to UTF-8 exists here. A
// negative length measures up to the terminating zero byte.
template <class To, class From>
StringT<To> ConvertEnc(const char* text, std::ptrdiff_t length = -1)
{
    if (!text) return {};
    if (length < 0) return StringT<To>(text);
    return StringT<To>(text, static_cast<std::size_t>(length));
}

inline String ConcatString(std::string_view a, std::string_view b)
{
    std::string r;
    r.reserve(a.size() + b.size());
    r.append(a).append(b);
    return String(std::move(r));
}

// Sign style 0 writes a minus sign for negative values only; a plus sign is
// written for positive values with style 1. Grouping inserts "," every three digits.
String ToString(std::int64_t value, int signStyle = 0, bool grouping = false);
String ToString(std::uint64_t value, int signStyle = 0, bool grouping = false);
inline String ToString(int value, int signStyle = 0, bool grouping = false) { return ToString(std::int64_t(value), signStyle, grouping); }
inline String ToString(unsigned value, int signStyle = 0, bool grouping = false) { return ToString(std::uint64_t(value), signStyle, grouping); }
inline String ToString(long long value, int signStyle = 0, bool grouping = false) { return ToString(std::int64_t(value), signStyle, grouping); }
inline String ToString(unsigned long long value, int signStyle = 0, bool grouping = false) { return ToString(std::uint64_t(value), signStyle, grouping); }

template <class Enc, class Number>
StringT<Enc> ToStringT(Number value, int signStyle = 0, bool grouping = false)
{
    return StringT<Enc>(ToString(value, signStyle, grouping).str());
}

// Appends `format` to `target`, putting argument N in place of each "%N" (N from
// 1 to the number of arguments). One pass: text that an argument brings in is
// never scanned again. A placeholder without an argument is copied as it stands.
void AppendFormatVT(String& target, const char* format, const String* arguments, std::size_t count);
inline void AppendFormatVT(String& target, const char* format, std::initializer_list<String> arguments)
{
    AppendFormatVT(target, format, arguments.begin(), arguments.size());
}

// Byte-wise text operations: comparisons are case-sensitive.
struct BaseCharTraits {
    static int Compare(std::string_view a, std::string_view b);
    static bool IsEqual(std::string_view a, std::string_view b) { return a == b; }
    static void TrimLeft(String& text);
    static void TrimRight(String& text);
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
};

}  // namespace Kernel
