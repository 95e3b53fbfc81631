// Parser of string tables.
#include "platform/appkit/StringsFile.h"

#include <string>
#include <utility>

#include "platform/kernel/Result.h"

namespace appkit {

namespace {

// Walks one sequence at a time: n is the number of continuation bytes the lead byte announces, and
// cp gathers their payload bits. For example, C3 A9 gives n = 1 and cp = (0x03 << 6) | 0x29 =
// 0xE9, which is at least 0x80, so it passes, and i moves on by 2.
bool IsValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        char32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c >> 5) == 0x6) { n = 1; cp = c & 0x1F; }
        else if ((c >> 4) == 0xE) { n = 2; cp = c & 0x0F; }
        else if ((c >> 3) == 0x1E) { n = 3; cp = c & 0x07; }
        else return false;
        // The last continuation byte would be at i + n, so it must lie inside the text; a sequence
        // cut off at the end is refused.
        if (i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// Keeps one cursor (m_pos) and the line it stands on (m_line) over the borrowed text; Run drives
// SkipBlanks and ParseEntry, and every error takes its line from m_line at the moment it is made.
class Parser {
public:
    // A leading UTF-8 byte order mark is stepped over, so the first key is not refused as
    // "expected a quoted key"; the line count stays 1.
    explicit Parser(std::string_view text) : m_text(text)
    {
        if (m_text.starts_with("\xEF\xBB\xBF")) m_pos = 3;
    }

    // A later duplicate key overwrites the earlier value through operator[]. A failed entry is
    // never stored; SkipLine then moves past the line the failure left the cursor on, so parsing
    // goes on with the next line.
    StringsTable Run()
    {
        StringsTable table;
        while (true) {
            // Only an unterminated block comment fails here, and it has already consumed the rest
            // of the text, so nothing is left to parse.
            if (Step blanks = SkipBlanks(); !blanks) {
                table.errors.push_back(blanks.Error());
                break;  // an unterminated comment runs to the end
            }
            if (m_pos >= m_text.size()) break;
            if (auto entry = ParseEntry()) {
                table.entries[std::move(entry->first)] = std::move(entry->second);
            } else {
                table.errors.push_back(entry.Error());
                SkipLine();
            }
        }
        return table;
    }

private:
    using Step = Kernel::Result<void, StringsError>;

    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek(std::size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }
    // Every newline the parser crosses must go through Advance for m_line to stay right; the plain
    // m_pos steps elsewhere only pass quotes, escapes and comment delimiters, never a newline.
    void Advance()
    {
        if (m_text[m_pos] == '\n') ++m_line;
        ++m_pos;
    }

    // The reason, on the line the parser stands on.
    Kernel::Failure<StringsError> Error(const char* message) const { return Kernel::Failure(StringsError{m_line, message}); }

    // Blanks and comments; refused for a comment that never ends, on its first line.
    Step SkipBlanks()
    {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                Advance();
            } else if (c == '/' && Peek(1) == '/') {
                while (!AtEnd() && Peek() != '\n') Advance();
            } else if (c == '/' && Peek(1) == '*') {
                // Kept so that the error names the line where the comment opened rather than the
                // last line of the text.
                const std::size_t start = m_line;
                m_pos += 2;
                while (!AtEnd() && !(Peek() == '*' && Peek(1) == '/')) Advance();
                if (AtEnd()) {
                    m_line = start;
                    return Error("comment never ends");
                }
                m_pos += 2;
            } else {
                break;
            }
        }
        return {};
    }

    // Reads one quoted text and decodes its escapes; `missing` is the message used when no opening
    // quote stands at the cursor.
    Kernel::Result<std::string, StringsError> Quoted(const char* missing)
    {
        if (Peek() != '"') return Error(missing);
        ++m_pos;
        std::string out;
        while (true) {
            if (AtEnd()) return Error("text never ends");
            const char c = Peek();
            if (c == '"') { ++m_pos; break; }
            // Because raw breaks are refused, m_line is still the line where the text began when
            // any of these errors is made.
            if (c == '\n' || c == '\r') return Error("line break inside a text");
            if (c == '\\') {
                const char e = Peek(1);
                switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case 'n': out.push_back('\n'); break;
                case 't': out.push_back('\t'); break;
                case 'r': out.push_back('\r'); break;
                // This also covers a backslash just before a line break or at the very end, since
                // Peek gives '\0' there.
                default: return Error("unknown escape");
                }
                // The backslash and its letter are two bytes, neither of them a newline.
                m_pos += 2;
                continue;
            }
            out.push_back(c);
            ++m_pos;
        }
        // Checked after decoding; every escape yields an ASCII byte, so the result is the same as
        // checking the raw bytes.
        if (!IsValidUtf8(out)) return Error("text is not valid UTF-8");
        return out;
    }

    // Blanks, then `expected`; when it is missing the position goes back to
    // where the blanks began, so that recovery skips no further line.
    Step Expect(char expected, const char* missing)
    {
        const std::size_t pos = m_pos, line = m_line;
        if (Step blanks = SkipBlanks(); !blanks) return blanks;
        if (Peek() == expected) {
            ++m_pos;
            return {};
        }
        // With the cursor put back at the end of the key or value, SkipLine skips only the rest of
        // that line. For example, with `"a" = "b"` and no ';', the next entry on the following
        // line is still read.
        m_pos = pos;
        m_line = line;
        return Error(missing);
    }

    // Run has already skipped the blanks before the key. Quoted skips no blanks itself, so the
    // blanks before the value are skipped here, while Expect skips its own. A ';' on the next line
    // is therefore still accepted.
    Kernel::Result<std::pair<std::string, std::string>, StringsError> ParseEntry()
    {
        auto key = Quoted("expected a quoted key");
        if (!key) return Kernel::Failure(key.Error());
        if (Step equals = Expect('=', "expected '=' after the key"); !equals) return Kernel::Failure(equals.Error());
        if (Step blanks = SkipBlanks(); !blanks) return Kernel::Failure(blanks.Error());
        auto value = Quoted("expected a quoted value");
        if (!value) return Kernel::Failure(value.Error());
        if (Step end = Expect(';', "expected ';' after the value"); !end) return Kernel::Failure(end.Error());
        return std::pair(std::move(*key), std::move(*value));
    }

    // Moves past the next line break (or to the end).
    void SkipLine()
    {
        while (!AtEnd() && Peek() != '\n') ++m_pos;
        // Crossing the break through Advance keeps the line count right for the next entry.
        if (!AtEnd()) Advance();
    }

    // Borrowed: the text must outlive the parser. ParseStrings keeps the parser to a single call.
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
};

}  // namespace

StringsTable ParseStrings(std::string_view text)
{
    return Parser(text).Run();
}

}  // namespace appkit
