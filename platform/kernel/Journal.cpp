// The process-wide journal of handed-over calls.
#include "platform/kernel/Journal.h"

#include <cstdio>
#include <map>

#include "platform/kernel/String.h"

namespace platform {

// For library "lib", function "f" and arguments {"1", "\"a\""}, this gives `lib f(1, "a")`. With
// no arguments it gives `lib f()`. The arguments are used exactly as given, already rendered.
std::string JournalRecord::ToLine() const
{
    std::string line = library + " " + function + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i) line += ", ";
        line += arguments[i];
    }
    line += ")";
    return line;
}

Journal& Journal::Instance()
{
    // Allocated and never deleted, so no static destructor tears the journal down while other
    // exit-time code still adds records.
    static Journal* journal = new Journal;  // recorded into until exit
    return *journal;
}

void Journal::Add(std::string library, std::string function, std::vector<std::string> arguments)
{
    // The record is built before the lock is taken, so moving its strings does not hold up other
    // threads.
    JournalRecord record{std::move(library), std::move(function), std::move(arguments)};
    std::lock_guard<std::mutex> hold(m_lock);
    // With a stream set, the record is handed to it and not kept. Size, Records and LinesSince
    // then count only records kept before or after streaming.
    if (m_stream) m_stream(record);
    else m_records.push_back(std::move(record));
}

std::vector<JournalRecord> Journal::Records() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Returns a copy, so the caller reads it without holding the lock.
    return m_records;
}

std::size_t Journal::Size() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_records.size();
}

std::vector<std::string> Journal::LinesSince(std::size_t start) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<std::string> lines;
    // A `start` at or past the end gives an empty list. If Size was 3 and two records were added
    // since, LinesSince(3) gives those two lines.
    for (std::size_t i = start; i < m_records.size(); ++i) lines.push_back(m_records[i].ToLine());
    return lines;
}

void Journal::Clear()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Only the records go. The ids that Handle hands out live in their own maps, so numbering goes
    // on from where it was.
    m_records.clear();
}

void Journal::SetStream(Listener stream)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_stream = std::move(stream);
}

std::string Journal::Text(std::string_view text)
{
    // Input a"b followed by a newline becomes "a\"b\n" (backslash and n as two characters). Other
    // control characters pass through unchanged.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') { out.push_back('\\'); out.push_back(c); }
        else if (c == '\n') out += "\\n";
        else out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string Journal::Number(std::int64_t value) { return Kernel::ToString(value).str(); }
std::string Journal::Number(std::uint64_t value) { return Kernel::ToString(value).str(); }

std::string Journal::Number(double value)
{
    char buffer[64];
    // %g keeps six significant digits: 0.5 gives "0.5", and 1234567.0 gives "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string Journal::Handle(std::string_view kind, const void* object)
{
    if (!object) return "empty";
    // Ids are handed out in order of first appearance, so journals are stable
    // from run to run whatever the addresses.
    static std::mutex lock;
    // Keyed by kind and address, so one address under two kinds gets two ids. Each kind counts
    // from 1: the first "buffer" seen is buffer#1, the next distinct one buffer#2, and a first
    // "texture" is texture#1. The maps are never freed.
    static std::map<std::pair<std::string, const void*>, int>* ids = new std::map<std::pair<std::string, const void*>, int>;
    static std::map<std::string, int>* counters = new std::map<std::string, int>;
    std::lock_guard<std::mutex> hold(lock);
    auto key = std::make_pair(std::string(kind), object);
    auto it = ids->find(key);
    // The counter for a new kind is created as 0 and incremented before use, so ids start at 1.
    if (it == ids->end()) it = ids->emplace(key, ++(*counters)[key.first]).first;
    return std::string(kind) + "#" + std::to_string(it->second);
}

std::string Journal::Fields(std::initializer_list<std::pair<std::string_view, std::string>> fields)
{
    std::string out = "{";
    bool first = true;
    for (const auto& [name, value] : fields) {
        if (!first) out += ", ";
        first = false;
        // Names and values are appended unescaped. {{"w","3"},{"h","4"}} gives "{w=3, h=4}", and
        // an empty list gives "{}".
        out.append(name).append("=").append(value);
    }
    out += "}";
    return out;
}

}  // namespace platform
