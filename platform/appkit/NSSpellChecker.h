// The spell checker: a list of known misspellings with their guesses, and
// the words the user has learned.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

// Without a system dictionary, a word is misspelt exactly when it is in the
// checker's list of misspellings (empty unless filled) and not learned.
class NSSpellChecker : public NSObject {
public:
    static NSSpellChecker* sharedSpellChecker();

    const NSString& language() const { return m_language; }
    bool setLanguage(const NSString& language);

    // The first misspelt word at or after `start` (UTF-16 units), as a range;
    // {NSNotFound, 0} when there is none. Words are runs of letters, digits
    // and apostrophes. With `wrap`, words before `start` are checked after.
    NSRange checkSpellingOfString(const NSString& text, NSInteger start, const NSString& language, bool wrap, NSInteger tag,
                                  NSInteger* wordCount);
    std::vector<NSString> guessesForWordRange(NSRange range, const NSString& text, const NSString& language, NSInteger tag);
    bool hasLearnedWord(const NSString& word) const;
    void learnWord(const NSString& word);
    void unlearnWord(const NSString& word);

    // Fills the list of misspellings (word -> guesses, in order).
    void setMisspellings(std::map<NSString, std::vector<NSString>> misspellings);

private:
    friend struct objc::Alloc;
    NSSpellChecker() = default;
    bool isMisspelt(const std::string& word) const;

    mutable std::mutex m_lock;
    NSString m_language{"en"};
    std::map<NSString, std::vector<NSString>> m_misspellings;
    std::set<NSString> m_learned;
};
