// Whole-word command-line lookups.
#include "platform/kernel/CommandLineArguments.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace Kernel {

namespace {

bool Matches(std::string_view word, const std::string& name, const std::string& alias)
{
    // An empty word never matches, even when the alias is empty.
    return !word.empty() && (word == name || word == alias);
}

}  // namespace

std::string_view CommandLineArguments::OptionName(std::string_view word)
{
    // "-x" gives "x" and "--name" gives "name". A lone "-" gives an empty view, and so does any
    // word that does not start with '-'. "--" also ends up empty, so neither of them matches an
    // option.
    if (word.size() < 2 || word[0] != '-') return {};
    word.remove_prefix(word[1] == '-' ? 2 : 1);
    return word;
}

CommandLineArguments::CommandLineArguments(int argc, const char* const* argv)
{
    // argv[0] is skipped, and a null entry is kept as an empty word so that indexes line up.
    for (int i = 1; i < argc && argv; ++i)
        m_words.emplace_back(argv[i] ? argv[i] : "");
}

int CommandLineArguments::FindOption(const std::string& name, const std::string& alias) const
{
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        if (Matches(OptionName(m_words[i]), name, alias))
            return int(i);
    }
    return -1;
}

bool CommandLineArguments::HasValue(const std::string& name, const std::string& alias) const
{
    for (const std::string& word : m_words) {
        // A bare word such as "name" counts here as well as "-name" or "--name".
        if (Matches(word, name, alias) || Matches(OptionName(word), name, alias))
            return true;
    }
    return false;
}

bool CommandLineArguments::GetValue(const std::string& name, const std::string& alias, bool& out, bool defaultValue) const
{
    out = defaultValue;
    if (FindOption(name, alias) < 0) return false;
    out = true;
    return true;
}

bool CommandLineArguments::GetValue(const std::string& name, const std::string& alias, int& out, int defaultValue) const
{
    out = defaultValue;
    const int at = FindOption(name, alias);
    // The value is the word after the option. If the option is the last word, there is no value
    // and `out` keeps the default.
    if (at < 0 || std::size_t(at) + 1 >= m_words.size()) return false;
    const std::string& text = m_words[std::size_t(at) + 1];
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Only the whole word in base 10, within int range, is accepted. "12abc" or a number beyond
    // the range of int leaves the default.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return false;
    out = int(value);
    return true;
}

bool CommandLineArguments::GetValue(const std::string& name, const std::string& alias, String& out, const String& defaultValue) const
{
    out = defaultValue;
    const int at = FindOption(name, alias);
    if (at < 0 || std::size_t(at) + 1 >= m_words.size()) return false;
    // The next word is taken as it stands, even if it begins with '-'.
    out = String(m_words[std::size_t(at) + 1]);
    return true;
}

}  // namespace Kernel
