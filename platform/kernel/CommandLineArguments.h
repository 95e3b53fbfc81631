// The process's command line as words, with whole-word lookups of options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/String.h"

namespace Kernel {

// argv[0] is the program and never an option. An option is a word with one or
// two leading dashes; HasValue also matches a bare word ("regression"). Text
// options take the next word verbatim, even when it is empty or starts with a
// dash. The caller's argv is copied, never modified.
class CommandLineArguments {
public:
    CommandLineArguments(int argc, const char* const* argv);

    bool HasValue(const std::string& name, const std::string& alias) const;

    // Each sets `out` and reports whether the option was given; absent (or, for
    // an int, not a whole decimal number) leaves `out` at the default.
    bool GetValue(const std::string& name, const std::string& alias, bool& out, bool defaultValue) const;
    bool GetValue(const std::string& name, const std::string& alias, int& out, int defaultValue) const;
    bool GetValue(const std::string& name, const std::string& alias, String& out, const String& defaultValue) const;

    const std::vector<std::string>& Words() const { return m_words; }

    // The option name of a dashed word ("-file" and "--file" give "file"), or
    // an empty view for any other word.
    static std::string_view OptionName(std::string_view word);

private:
    // Index of the dashed option named `name` or `alias`, or -1.
    int FindOption(const std::string& name, const std::string& alias) const;

    std::vector<std::string> m_words;  // argv[1...]
};

}  // namespace Kernel
