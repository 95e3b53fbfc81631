// Parser and writer of the unit document text.
#include "platform/engine/UnitDocumentFormat.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "platform/kernel/ShownText.h"
#include "platform/raster/FormatCode.h"

namespace Engine {

namespace {

// 1 << 24 is 16777216, so a coordinate and a width within that bound add up to at most 33554432,
// well inside int32.
constexpr std::int32_t kMaxCoordinate = 1 << 24;  // keeps x + width inside 32 bits
// Longest piece of the offending text an error quotes: a malformed line may be
// huge, and its error must stay one short line.
constexpr std::size_t kExcerptBytes = 40;

// `text` in double quotes, cut to kExcerptBytes (never inside a UTF-8 sequence)
// with "..." after the cut, and shown escaped: a document's words must not act
// on the terminal that shows the error.
std::string Quoted(std::string_view text)
{
    // Text of at most 40 bytes is escaped whole with no ellipsis; a 41-byte text is cut.
    if (text.size() <= kExcerptBytes) return '"' + Kernel::ShowEscaped(text).str() + '"';
    // `cut` indexes the first byte left out. Stepping back while that byte is a continuation byte
    // drops a character split by the limit as a whole; a three-byte character at offsets 38 to 40
    // gives cut 38.
    std::size_t cut = kExcerptBytes;
    // A sequence has at most three continuation bytes; more are not UTF-8 and are escaped one by one.
    for (int back = 0; back < 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back) --cut;
    // Still on a continuation byte after three steps means the bytes are not valid UTF-8, so the
    // cut returns to 40 and the escaper shows those bytes individually.
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = kExcerptBytes;
    return '"' + Kernel::ShowEscaped(text.substr(0, cut)).str() + "...\"";
}

// Splits one line into blank-separated tokens on demand. `rest` shrinks as tokens are taken, so
// Remainder sees only what Next has not yet consumed.
struct LineReader {
    std::vector<std::string_view> tokens;
    std::string_view rest;  // the text after the tokens taken so far

    explicit LineReader(std::string_view line) : rest(line) {}

    // Only space and tab separate tokens; any other byte, control bytes included, stays inside a
    // token.
    static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
    // Returns the next token and moves past it, or nullopt when only blanks remain, in which case
    // `rest` is left unchanged.
    std::optional<std::string_view> Next()
    {
        std::size_t at = 0;
        while (at < rest.size() && IsBlank(rest[at])) ++at;
        if (at == rest.size()) return std::nullopt;
        std::size_t end = at;
        while (end < rest.size() && !IsBlank(rest[end])) ++end;
        std::string_view token = rest.substr(at, end - at);
        // `rest` keeps the blank that follows the token, and the next Next or Remainder skips it.
        rest = rest.substr(end);
        return token;
    }
    // The rest of the line without its surrounding blanks.
    std::string_view Remainder() const
    {
        // Remainder does not advance `rest`, so a Next call after it would see the same text
        // again.
        std::size_t first = 0, last = rest.size();
        while (first < last && IsBlank(rest[first])) ++first;
        while (last > first && IsBlank(rest[last - 1])) --last;
        return rest.substr(first, last - first);
    }
};

// Fills the DocumentContent it was given, one line at a time. The m_saw flags enforce the header
// first, then the format line, and at most one profile and one undo-position line. On the first
// failure Run stops and Error holds "line N: reason", with the content left partly filled.
class Parser {
public:
    explicit Parser(DocumentContent& content) : m_content(content) {}

    bool Run(std::string_view text);
    const std::string& Error() const { return m_error; }

private:
    // Always returns false, so callers can write return Fail(...); m_line is the current line,
    // counted from 1.
    bool Fail(const std::string& reason)
    {
        m_error = "line " + std::to_string(m_line) + ": " + reason;
        return false;
    }
    bool Line(std::string_view line);
    bool Integer(LineReader& reader, const char* what, std::int64_t low, std::int64_t high, std::int64_t& value);
    bool Colour(LineReader& reader, Rgba8& colour);
    bool Operation(std::string_view kind, LineReader& reader, DrawOperation& op);
    bool End(LineReader& reader);
    bool Debug(LineReader& reader);
    bool Finish();

    DocumentContent& m_content;
    std::string m_error;
    std::size_t m_line = 0;
    bool m_sawHeader = false, m_sawFormat = false, m_sawProfile = false, m_sawUndo = false;
};

// Rejects C0 control bytes and DEL. Bytes 0x80 and above pass, so UTF-8 text is accepted.
bool IsPrintable(std::string_view text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Reads one token as a base-10 integer within low to high. "12a" fails as bad because from_chars
// stops at the a, "+5" fails because from_chars takes no plus sign, and "-5" with low 0 fails as
// out of range.
bool Parser::Integer(LineReader& reader, const char* what, std::int64_t low, std::int64_t high, std::int64_t& value)
{
    auto token = reader.Next();
    if (!token) return Fail(std::string("missing ") + what);
    const char* first = token->data();
    const char* last = first + token->size();
    auto [end, ec] = std::from_chars(first, last, value);
    // end != last rejects trailing characters, and an overflowing number sets ec, so it is
    // reported as bad too.
    if (ec != std::errc() || end != last) return Fail(std::string("bad ") + what + " " + Quoted(*token));
    if (value < low || value > high) return Fail(std::string(what) + " out of range");
    return true;
}

// Accepts #rrggbb, with alpha defaulting to 255, or #rrggbbaa; #ff8000 gives 255, 128, 0, 255.
bool Parser::Colour(LineReader& reader, Rgba8& colour)
{
    auto token = reader.Next();
    if (!token) return Fail("missing colour");
    if ((token->size() != 7 && token->size() != 9) || (*token)[0] != '#') return Fail("colour must be #rrggbb or #rrggbbaa");
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    // i steps over the hex digits two at a time: 0, 2 and 4 for seven characters, plus 6 for nine.
    for (std::size_t i = 0; i + 1 < token->size(); i += 2) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(token->data() + 1 + i, token->data() + 3 + i, value, 16);
        // Base-16 from_chars accepts either letter case but no sign, so a sign or any non-hex
        // character leaves end short and fails.
        if (ec != std::errc() || end != token->data() + 3 + i) return Fail("bad colour digits");
        bytes[i / 2] = std::uint8_t(value);
    }
    colour = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}

// Fails on any token left on the line, so every line that ends with End rejects trailing words.
bool Parser::End(LineReader& reader)
{
    if (auto extra = reader.Next()) return Fail("unexpected " + Quoted(*extra));
    return true;
}

// Reads spread, x and y, then width and height for rect only (pixels keep 1 by 1), then a colour
// and nothing more. The spread must already be declared: with no spread lines the upper bound is
// -1, so every index fails.
bool Parser::Operation(std::string_view kind, LineReader& reader, DrawOperation& op)
{
    std::int64_t spread, x, y, width = 1, height = 1;
    if (kind == "rect") op.kind = DrawOperation::Kind::FillRect;
    else if (kind == "pixel") op.kind = DrawOperation::Kind::SetPixel;
    else return Fail("unknown operation " + Quoted(kind));
    if (!Integer(reader, "spread", 0, std::int64_t(m_content.spreads.size()) - 1, spread)) return false;
    if (!Integer(reader, "x", -kMaxCoordinate, kMaxCoordinate, x)) return false;
    if (!Integer(reader, "y", -kMaxCoordinate, kMaxCoordinate, y)) return false;
    if (op.kind == DrawOperation::Kind::FillRect) {
        if (!Integer(reader, "width", 0, kMaxCoordinate, width)) return false;
        if (!Integer(reader, "height", 0, kMaxCoordinate, height)) return false;
    }
    // The op's numeric fields are assigned only after every token has passed its check.
    if (!Colour(reader, op.colour) || !End(reader)) return false;
    op.spread = std::uint32_t(spread);
    op.x = std::int32_t(x);
    op.y = std::int32_t(y);
    op.width = std::int32_t(width);
    op.height = std::int32_t(height);
    // Counts only operations already stored, not this one, so at most kMaxOperations fit across
    // base, history and macro together.
    const std::size_t total = m_content.base.size() + m_content.history.size() + m_content.macro.size();
    if (total >= DocumentContent::kMaxOperations) return Fail("too many operations");
    return true;
}

// Each debug line either appends a command name, sets a flag, or sets the leaked tile count.
bool Parser::Debug(LineReader& reader)
{
    auto what = reader.Next();
    if (!what) return Fail("missing debug operation");
    auto& debug = m_content.debug;
    if (*what == "assert-on" || *what == "crash-on") {
        auto name = reader.Next();
        if (!name) return Fail("missing command name");
        if (!IsPrintable(*name)) return Fail("bad command name");
        (*what == "assert-on" ? debug.assertOn : debug.crashOn).emplace_back(*name);
        return End(reader);
    }
    if (*what == "drift") { debug.drift = true; return End(reader); }
    if (*what == "hold-reference") { debug.holdReference = true; return End(reader); }
    if (*what == "leak-tiles") {
        std::int64_t count;
        // A later leak-tiles line overwrites an earlier count; repeats are not rejected.
        if (!Integer(reader, "tile count", 1, DocumentContent::kMaxLeakTiles, count)) return false;
        debug.leakTiles = std::uint32_t(count);
        return End(reader);
    }
    return Fail("unknown debug operation " + Quoted(*what));
}

// Blank lines, and lines whose first token starts with #, are skipped everywhere, even before the
// header.
bool Parser::Line(std::string_view line)
{
    LineReader reader(line);
    auto keyword = reader.Next();
    if (!keyword || (*keyword)[0] == '#') return true;  // blank or comment
    if (!m_sawHeader) {
        // The header is compared against the whole line, so blanks around it fail; only a trailing
        // CR has been removed before this point.
        if (line != kUnitHeader) return Fail("not a unit document (first line must be \"velmira-unit 1\")");
        m_sawHeader = true;
        return true;
    }
    if (*keyword == "format") {
        std::int64_t format;
        if (m_sawFormat) return Fail("format given twice");
        // The 0 to 9 range check comes first, so 10 fails as out of range before IsDocumentFormat
        // sees it.
        if (!Integer(reader, "format", 0, 9, format) || !End(reader)) return false;
        if (!Raster::IsDocumentFormat(std::uint32_t(format))) return Fail("format must be 0, 1, 2, 3, 4, 5 or 9");
        m_content.format = std::uint32_t(format);
        m_sawFormat = true;
        return true;
    }
    // Every other keyword has to follow the format line, so a spread or drawing line placed before
    // it fails.
    if (!m_sawFormat) return Fail("the format line must come first");
    if (*keyword == "profile") {
        if (m_sawProfile) return Fail("profile given twice");
        // The profile name is the rest of the line, so it may contain inner blanks.
        std::string_view name = reader.Remainder();
        if (name.empty() || !IsPrintable(name)) return Fail("bad profile name");
        m_content.profile = Kernel::String(name);
        m_sawProfile = true;
        return true;
    }
    if (*keyword == "spread") {
        std::int64_t width, height;
        SpreadInfo spread;
        if (m_content.spreads.size() >= DocumentContent::kMaxSpreads) return Fail("too many spreads");
        if (!Integer(reader, "width", 1, DocumentContent::kMaxSide, width) ||
            !Integer(reader, "height", 1, DocumentContent::kMaxSide, height) || !Colour(reader, spread.background) ||
            !End(reader))
            return false;
        // The area is computed in 64 bits and checked against kMaxSpreadPixels; 2000 by 3000 is
        // 6000000 pixels.
        if (width * height > DocumentContent::kMaxSpreadPixels) return Fail("spread too large");
        spread.width = std::int32_t(width);
        spread.height = std::int32_t(height);
        m_content.spreads.push_back(spread);
        return true;
    }
    if (*keyword == "rect" || *keyword == "pixel") {
        DrawOperation op;
        if (!Operation(*keyword, reader, op)) return false;
        // Plain rect and pixel lines go to base; history and macro lines take the operation kind
        // as their second token.
        m_content.base.push_back(op);
        return true;
    }
    if (*keyword == "history" || *keyword == "macro") {
        auto kind = reader.Next();
        DrawOperation op;
        if (!kind) return Fail("missing operation");
        if (!Operation(*kind, reader, op)) return false;
        (*keyword == "history" ? m_content.history : m_content.macro).push_back(op);
        return true;
    }
    if (*keyword == "undo-position") {
        std::int64_t position;
        if (m_sawUndo) return Fail("undo-position given twice");
        // Only the kMaxOperations bound is checked here; Finish later compares the position with
        // the real history length.
        if (!Integer(reader, "undo position", 0, DocumentContent::kMaxOperations, position) || !End(reader))
            return false;
        m_content.undoPosition = std::int32_t(position);
        m_sawUndo = true;
        return true;
    }
    if (*keyword == "snapshot") {
        std::int64_t depth;
        SnapshotInfo snapshot;
        // Snapshots share the kMaxSpreads count limit.
        if (m_content.snapshots.size() >= DocumentContent::kMaxSpreads) return Fail("too many snapshots");
        if (!Integer(reader, "history depth", 0, DocumentContent::kMaxOperations, depth)) return false;
        auto wanted = reader.Next();
        if (!wanted || (*wanted != "wanted" && *wanted != "unwanted")) return Fail("expected wanted or unwanted");
        // The description may be empty and may contain blanks; only control bytes are rejected.
        const std::string_view description = reader.Remainder();
        if (!IsPrintable(description)) return Fail("bad snapshot description");
        snapshot.depth = std::int32_t(depth);
        snapshot.wanted = *wanted == "wanted";
        snapshot.description = Kernel::String(description);
        m_content.snapshots.push_back(std::move(snapshot));
        return true;
    }
    if (*keyword == "debug") return Debug(reader);
    return Fail("unknown keyword " + Quoted(*keyword));
}

// Runs after the last line. Without an undo-position line the position equals the history length,
// so nothing counts as undone. A history of 3 with undo-position 5 fails, and snapshot depths are
// checked the same way. A missing profile takes DefaultProfileName for the format.
bool Parser::Finish()
{
    const auto size = std::int64_t(m_content.history.size());
    if (!m_sawHeader) return Fail("not a unit document (empty)");
    if (!m_sawFormat) return Fail("no format line");
    if (!m_sawUndo) m_content.undoPosition = std::int32_t(size);
    if (m_content.undoPosition > size) return Fail("undo-position beyond the history");
    for (const auto& snapshot : m_content.snapshots)
        if (snapshot.depth > size) return Fail("snapshot depth beyond the history");
    if (!m_sawProfile) m_content.profile = DefaultProfileName(m_content.format);
    return true;
}

bool Parser::Run(std::string_view text)
{
    if (text.find('\0') != std::string_view::npos) {
        m_error = "line 1: NUL byte in text";
        return false;
    }
    // Most lines of a large document are base drawing lines: room for one per
    // line up front spares the copies of a growing array (only what is used
    // is ever touched).
    const auto lines = std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    // The reserve is capped at kMaxOperations, since base lines beyond that would fail anyway.
    m_content.base.reserve(std::min(lines, DocumentContent::kMaxOperations));
    while (!text.empty()) {
        ++m_line;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final newline leaves the text empty, so no extra empty line is parsed; text without
        // one still has its last line parsed.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // CRLF endings are accepted by dropping one trailing CR.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!Line(line)) return false;
    }
    ++m_line;
    return Finish();
}

// Appends the writer's text to a byte array, a line at a time, numbers through
// to_chars: no temporary strings for the many drawing lines.
template <class Bytes>
class TextOut {
public:
    explicit TextOut(Bytes& out) : m_out(out) {}

    // Appends the bytes at the end of the array; Bytes can be std::string or a byte vector.
    TextOut& operator<<(std::string_view text)
    {
        m_out.insert(m_out.end(), text.begin(), text.end());
        return *this;
    }
    TextOut& operator<<(std::int64_t number)
    {
        // 24 bytes hold any int64 in decimal; the longest, the minimum value with its sign, is 20
        // characters.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        return *this << std::string_view(digits, std::size_t(end - digits));
    }
    // Writes a leading space, then #rrggbbaa in lower case with alpha always included; 255, 128,
    // 0, 255 becomes " #ff8000ff".
    TextOut& operator<<(const Rgba8& c)
    {
        static constexpr char kHex[] = "0123456789abcdef";
        const char text[10] = {' ', '#', kHex[c.r >> 4], kHex[c.r & 15], kHex[c.g >> 4], kHex[c.g & 15],
                               kHex[c.b >> 4], kHex[c.b & 15], kHex[c.a >> 4], kHex[c.a & 15]};
        return *this << std::string_view(text, sizeof text);
    }
    // Writes the prefix, the kind, spread, x, y and, for rect only, width and height; the colour
    // then adds its own leading space and the line ends with a newline.
    void Operation(std::string_view prefix, const DrawOperation& op)
    {
        // Built in a local buffer and appended once: the longest line is about 70 bytes.
        char line[128];
        char* at = std::copy(prefix.begin(), prefix.end(), line);
        const bool rect = op.kind == DrawOperation::Kind::FillRect;
        const std::string_view kind = rect ? "rect " : "pixel ";
        at = std::copy(kind.begin(), kind.end(), at);
        char* const end = line + sizeof line;
        at = std::to_chars(at, end, op.spread).ptr;
        *at++ = ' ';
        at = std::to_chars(at, end, op.x).ptr;
        *at++ = ' ';
        at = std::to_chars(at, end, op.y).ptr;
        if (rect) {
            *at++ = ' ';
            at = std::to_chars(at, end, op.width).ptr;
            *at++ = ' ';
            at = std::to_chars(at, end, op.height).ptr;
        }
        *this << std::string_view(line, std::size_t(at - line)) << op.colour << "\n";
    }

private:
    Bytes& m_out;
};

// Writes in the order the parser accepts: header, then format before everything else, profile, and
// spreads before the drawing lines that index them. Then come base, history, undo-position, macro,
// snapshots and debug lines.
template <class Bytes>
void AppendText(const DocumentContent& content, Bytes& bytes)
{
    // Room for the drawing lines up front (about 32 bytes each).
    const std::size_t operations = content.base.size() + content.history.size() + content.macro.size();
    // Reserves 256 bytes for the fixed lines plus 40 per operation.
    bytes.reserve(bytes.size() + 256 + 40 * operations);
    TextOut<Bytes> out(bytes);
    out << kUnitHeader << "\nformat " << std::int64_t(content.format) << "\n";
    // The profile is always written, so a profile the parser filled in by default becomes explicit
    // in the text.
    out << "profile " << content.profile.view() << "\n";
    for (const auto& spread : content.spreads)
        out << "spread " << std::int64_t(spread.width) << " " << std::int64_t(spread.height) << spread.background
            << "\n";
    for (const auto& op : content.base) out.Operation("", op);
    for (const auto& op : content.history) out.Operation("history ", op);
    out << "undo-position " << std::int64_t(content.undoPosition) << "\n";
    for (const auto& op : content.macro) out.Operation("macro ", op);
    for (const auto& snapshot : content.snapshots) {
        out << "snapshot " << std::int64_t(snapshot.depth) << (snapshot.wanted ? " wanted" : " unwanted");
        // An empty description is left off the line, which the parser reads back as an empty
        // description.
        if (!snapshot.description.empty()) out << " " << snapshot.description.view();
        out << "\n";
    }
    for (const auto& name : content.debug.assertOn) out << "debug assert-on " << name.view() << "\n";
    for (const auto& name : content.debug.crashOn) out << "debug crash-on " << name.view() << "\n";
    if (content.debug.drift) out << "debug drift\n";
    if (content.debug.holdReference) out << "debug hold-reference\n";
    // A leakTiles count of 0 means off and writes no line.
    if (content.debug.leakTiles) out << "debug leak-tiles " << std::int64_t(content.debug.leakTiles) << "\n";
}

}  // namespace

// Parses into a fresh DocumentContent; on failure the partial content is discarded and only the
// error text is returned.
Kernel::Result<DocumentContent> ParseUnitDocument(std::string_view text)
{
    DocumentContent parsed;
    Parser parser(parsed);
    if (!parser.Run(text)) return Kernel::Failure(parser.Error());
    return parsed;
}

std::string WriteUnitDocument(const DocumentContent& content)
{
    std::string out;
    AppendText(content, out);
    return out;
}

// Same text as WriteUnitDocument, appended after whatever the vector already holds.
void AppendUnitDocument(const DocumentContent& content, std::vector<std::uint8_t>& bytes)
{
    AppendText(content, bytes);
}

}  // namespace Engine
