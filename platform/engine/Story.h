// The text story library: stories, languages, positions, ranges, story selections, glyphs, style sheets.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/kernel/Counted.h"
#include "platform/kernel/CountedCFRef.h"
#include "platform/kernel/String.h"

namespace Story {

// A text language, by its locale name ("en_GB").
class Language : public virtual Kernel::Countable {
public:
    explicit Language(Kernel::String dialect) : m_dialect(std::move(dialect)) {}
    Kernel::CountedCFRef GetCFDialect() const { return Kernel::CountedCFRef(m_dialect.str()); }

private:
    Kernel::String m_dialect;
};

// A story's text with one language for all of it.
class StoryText : public virtual Kernel::Countable {
public:
    StoryText(Kernel::String text, Kernel::Counted<Language> language)
        : m_text(std::move(text)), m_language(std::move(language)) {}
    const Kernel::String& GetText() const { return m_text; }
    const Kernel::Counted<Language>& GetLanguage() const { return m_language; }

private:
    Kernel::String m_text;
    Kernel::Counted<Language> m_language;
};

struct GlyphAtts {
    Kernel::Counted<Language> m_language;
};

// A position in a story: a byte offset into its text.
class StoryPos {
public:
    StoryPos() = default;
    StoryPos(Kernel::Counted<const StoryText> story, std::int64_t offset) : m_story(std::move(story)), m_offset(offset) {}
    // The attributes of the glyph at the position (no language without a story).
    GlyphAtts GetGlyphAtts() const;
    std::int64_t GetOffset() const { return m_offset; }

private:
    Kernel::Counted<const StoryText> m_story;
    std::int64_t m_offset = 0;
};

// A run of glyphs, as their text.
class GlyphString {
public:
    GlyphString() = default;
    explicit GlyphString(Kernel::String text) : m_text(std::move(text)) {}
    const Kernel::String& GetText() const { return m_text; }
    friend bool operator==(const GlyphString&, const GlyphString&) = default;

private:
    Kernel::String m_text;
};

// A range of a story. `m_length` is the value a single-range selection's
// callers test: a range with no length selects nothing.
class StoryRange {
public:
    StoryRange() = default;
    StoryRange(Kernel::Counted<const StoryText> story, std::int64_t start, std::int64_t length);

    // The range's text as plain characters (the only format kept here, whatever
    // `formatType`); `maxLength` < 0 means all of it.
    Kernel::String GetString(int formatType, std::int64_t maxLength) const;
    GlyphString GetGlyphs() const { return GlyphString(GetString(544, -1)); }
    StoryPos GetStart() const { return StoryPos(m_story, m_start); }
    const Kernel::Counted<const StoryText>& GetStory() const { return m_story; }

    std::int64_t m_start = 0;
    std::int64_t m_length = 0;

private:
    Kernel::Counted<const StoryText> m_story;
};

// The text selected in one story: any number of ranges.
class Selection {
public:
    Selection() = default;
    explicit Selection(std::vector<StoryRange> ranges) : m_ranges(std::move(ranges)) {}

    std::size_t GetRangeCount() const { return m_ranges.size(); }
    const StoryRange& GetRange(std::size_t index) const { return m_ranges.at(index); }
    // Widens every range to whole words (letters, digits, apostrophes);
    // `includeTrailingSpace` also takes the blanks after the last word.
    void ExtendToSpelling(bool includeTrailingSpace);
    // Leaves out the story's terminator (a final line feed) from every range.
    void ExcludeStoryTerminator();
    // From the first range's start to the last range's end; empty without ranges.
    StoryRange GetMaxRange() const;

private:
    std::vector<StoryRange> m_ranges;
};

// A text field's glyph (a date, a page number...).
class FormattableFieldGlyph : public virtual Kernel::Countable {
public:
    explicit FormattableFieldGlyph(bool formattable = true) : m_formattable(formattable) {}
    bool IsFormattable() const { return m_formattable; }

private:
    bool m_formattable;
};

class StyleSheet : public virtual Kernel::Countable {};

}  // namespace Story
