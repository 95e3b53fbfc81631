// The journal: an ordered, thread-safe record of calls that stand-ins hand over
// without reading anything back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct JournalRecord {
    std::string library;
    std::string function;
    std::vector<std::string> arguments;

    // "library function(arg, arg)"
    std::string ToLine() const;
};

class Journal {
public:
    using Listener = std::function<void(const JournalRecord&)>;

    static Journal& Instance();

    void Add(std::string library, std::string function, std::vector<std::string> arguments = {});
    std::vector<JournalRecord> Records() const;
    std::size_t Size() const;
    // Records added since `start`, as lines.
    std::vector<std::string> LinesSince(std::size_t start) const;
    void Clear();
    // While a stream is set, every new record goes to it instead of being
    // kept (records kept before stay), so a long run holds no history; the
    // stream is called under the journal's lock, in record order, and must not
    // add records itself. An empty stream keeps records again.
    void SetStream(Listener stream);

    // Argument renderers.
    static std::string Text(std::string_view text);  // quoted, with \" \\ \n escapes
    static std::string Number(std::int64_t value);
    static std::string Number(std::uint64_t value);
    static std::string Number(int value) { return Number(std::int64_t(value)); }
    static std::string Number(unsigned value) { return Number(std::uint64_t(value)); }
    static std::string Number(double value);
    // Any signed integer or unscoped enumeration, in decimal.
    static std::string Integer(std::int64_t value) { return Number(value); }
    static std::string Bool(bool value) { return value ? "true" : "false"; }
    // A counted object as "kind#id", or "empty".
    static std::string Handle(std::string_view kind, const void* object);
    // Fields of a parameter record: "{name=value, ...}".
    static std::string Fields(std::initializer_list<std::pair<std::string_view, std::string>> fields);

private:
    mutable std::mutex m_lock;
    std::vector<JournalRecord> m_records;
    Listener m_stream;
};

}  // namespace platform
