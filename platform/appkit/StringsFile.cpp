// Parser of string tables.
#include "platform/appkit/StringsFile.h"

#include <optional>

namespace appkit {

namespace {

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

class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text)
    {
        if (m_text.starts_with("\xEF\xBB\xBF")) m_pos = 3;
    }

    StringsTable Run()
    {
        StringsTable table;
        while (true) {
            std::string error;
            if (!SkipBlanks(error)) {
                table.errors.push_back({m_line, error});
                break;  // an unterminated comment runs to the end
            }
            if (m_pos >= m_text.size()) break;
            const std::size_t entryLine = m_line;
            std::string key, value;
            if (ParseEntry(key, value, error)) {
                table.entries[std::move(key)] = std::move(value);
            } else {
                table.errors.push_back({m_errorLine ? m_errorLine : entryLine, error});
                SkipLine();
            }
        }
        return table;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    char Peek(std::size_t ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0'; }
    void Advance()
    {
        if (m_text[m_pos] == '\n') ++m_line;
        ++m_pos;
    }

    // Blanks and comments; false for a comment that never ends.
    bool SkipBlanks(std::string& error)
    {
        while (!AtEnd()) {
            const char c = Peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                Advance();
            } else if (c == '/' && Peek(1) == '/') {
                while (!AtEnd() && Peek() != '\n') Advance();
            } else if (c == '/' && Peek(1) == '*') {
                const std::size_t start = m_line;
                m_pos += 2;
                while (!AtEnd() && !(Peek() == '*' && Peek(1) == '/')) Advance();
                if (AtEnd()) {
                    m_line = start;
                    error = "comment never ends";
                    return false;
                }
                m_pos += 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool Fail(std::string& error, const char* message)
    {
        error = message;
        m_errorLine = m_line;
        return false;
    }

    bool Quoted(std::string& out, std::string& error, const char* missing)
    {
        if (Peek() != '"') return Fail(error, missing);
        ++m_pos;
        while (true) {
            if (AtEnd()) return Fail(error, "text never ends");
            const char c = Peek();
            if (c == '"') { ++m_pos; break; }
            if (c == '\n' || c == '\r') return Fail(error, "line break inside a text");
            if (c == '\\') {
                const char e = Peek(1);
                switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case 'n': out.push_back('\n'); break;
                case 't': out.push_back('\t'); break;
                case 'r': out.push_back('\r'); break;
                default: return Fail(error, "unknown escape");
                }
                m_pos += 2;
                continue;
            }
            out.push_back(c);
            ++m_pos;
        }
        if (!IsValidUtf8(out)) return Fail(error, "text is not valid UTF-8");
        return true;
    }

    // Blanks, then `expected`; when it is missing the position goes back to
    // where the blanks began, so that recovery skips no further line.
    bool Expect(char expected, std::string& error, const char* missing)
    {
        const std::size_t pos = m_pos, line = m_line;
        if (!SkipBlanks(error)) return Fail(error, "comment never ends");
        if (Peek() == expected) {
            ++m_pos;
            return true;
        }
        m_pos = pos;
        m_line = line;
        return Fail(error, missing);
    }

    bool ParseEntry(std::string& key, std::string& value, std::string& error)
    {
        m_errorLine = 0;
        if (!Quoted(key, error, "expected a quoted key")) return false;
        if (!Expect('=', error, "expected '=' after the key")) return false;
        if (!SkipBlanks(error)) return Fail(error, "comment never ends");
        if (!Quoted(value, error, "expected a quoted value")) return false;
        return Expect(';', error, "expected ';' after the value");
    }

    // Moves past the next line break (or to the end).
    void SkipLine()
    {
        while (!AtEnd() && Peek() != '\n') ++m_pos;
        if (!AtEnd()) Advance();
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_line = 1;
    std::size_t m_errorLine = 0;
};

}  // namespace

StringsTable ParseStrings(std::string_view text)
{
    return Parser(text).Run();
}

}  // namespace appkit
