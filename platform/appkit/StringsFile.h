// The platform's string-table syntax: "key" = "value"; entries with comments.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace appkit {

struct StringsError {
    std::size_t line = 0;  // from 1
    std::string message;
};

struct StringsTable {
    std::map<std::string, std::string, std::less<>> entries;
    std::vector<StringsError> errors;  // one per skipped entry, in file order
};

// Parses a whole table. Entries are `"key" = "value";` with the escapes
// backslash-quote, backslash-backslash, \n, \t and \r; block and line
// comments and blanks may stand between the parts. A malformed entry is
// reported with its line and skipped up to the end of that line; parsing goes
// on there. A later entry for the same key replaces an earlier one. Texts must
// be valid UTF-8 and may not hold a raw line break.
StringsTable ParseStrings(std::string_view text);

}  // namespace appkit
