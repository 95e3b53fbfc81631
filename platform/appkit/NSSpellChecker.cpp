// The spell checker.
#include "platform/appkit/NSSpellChecker.h"

#include <cctype>

namespace {

// Start and length are in UTF-16 units, so ranges line up with NSString lengths.
struct Word {
    NSUInteger start;  // UTF-16 units
    NSUInteger length;
    std::string text;
};

// Splits into words; bytes of non-ASCII characters count as letters.
std::vector<Word> Words(const std::string& text)
{
    std::vector<Word> words;
    NSUInteger units = 0;
    Word current{0, 0, {}};
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The byte count comes from the lead byte; a byte that starts no sequence counts as one
        // byte.
        const std::size_t bytes = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A four-byte sequence encodes a code point from U+10000, which takes a surrogate pair. In
        // "Hi, " followed by U+1F600, "Hi" is {0,2}, the comma and space take units 2 and 3, and
        // the emoji is the word {4,2}.
        const NSUInteger width = bytes == 4 ? 2 : 1;
        const bool letter = c >= 0x80 || std::isalnum(c) || c == '\'';
        if (letter) {
            if (current.text.empty()) current.start = units;
            current.text.append(text, i, bytes);
            current.length += width;
        } else if (!current.text.empty()) {
            words.push_back(std::move(current));
            // After the move, the word is reset so the next run starts fresh.
            current = {0, 0, {}};
        }
        units += width;
        i += bytes;
    }
    // A word that runs to the end of the text has no separator after it, so it is flushed here.
    if (!current.text.empty()) words.push_back(std::move(current));
    return words;
}

}  // namespace

NSSpellChecker* NSSpellChecker::sharedSpellChecker()
{
    static NSSpellChecker* checker = New<NSSpellChecker>().Detach();  // lives until exit
    return checker;
}

bool NSSpellChecker::setLanguage(const NSString& language)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_language = language;
    return true;
}

bool NSSpellChecker::isMisspelt(const std::string& word) const
{
    // This is called with m_lock already held by the caller, and it does not lock itself because
    // std::mutex is not recursive.
    return m_misspellings.count(NSString(word)) && !m_learned.count(NSString(word));
}

NSRange NSSpellChecker::checkSpellingOfString(const NSString& text, NSInteger start, const NSString&, bool wrap, NSInteger, NSInteger* wordCount)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const std::vector<Word> words = Words(text.str());
    // The count covers every word in the text, not only those from start onward.
    if (wordCount) *wordCount = NSInteger(words.size());
    // A negative start counts as 0.
    const NSUInteger from = start > 0 ? NSUInteger(start) : 0;
    for (const Word& w : words)
        if (w.start >= from && isMisspelt(w.text)) return {w.start, w.length};
    if (wrap)
        for (const Word& w : words)
            if (w.start < from && isMisspelt(w.text)) return {w.start, w.length};
    return {NSUInteger(NSNotFound), 0};
}

std::vector<NSString> NSSpellChecker::guessesForWordRange(NSRange range, const NSString& text, const NSString&, NSInteger)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const Word& w : Words(text.str())) {
        // Only words lying fully inside the range count: for "teh cat", the range {0, 4} takes
        // "teh", but {1, 4} takes none.
        if (w.start < range.location || w.start + w.length > range.location + range.length) continue;
        auto it = m_misspellings.find(NSString(w.text));
        // These are the guesses of the first such word that is misspelt and not learned; the
        // result is empty when there is none.
        if (it != m_misspellings.end() && !m_learned.count(it->first)) return it->second;
    }
    return {};
}

bool NSSpellChecker::hasLearnedWord(const NSString& word) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_learned.count(word) != 0;
}

void NSSpellChecker::learnWord(const NSString& word)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Learning only hides a word from isMisspelt and leaves the list of misspellings unchanged, so
    // unlearnWord restores the word as misspelt.
    m_learned.insert(word);
}

void NSSpellChecker::unlearnWord(const NSString& word)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_learned.erase(word);
}

void NSSpellChecker::setMisspellings(std::map<NSString, std::vector<NSString>> misspellings)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_misspellings = std::move(misspellings);
}
