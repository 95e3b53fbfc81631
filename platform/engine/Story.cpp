// The text story library's ranges and selections.
#include "platform/engine/Story.h"

#include <algorithm>

namespace Story {

namespace {

// Letters, digits and the apostrophe join a word, so "don't" stays whole. Hyphens, underscores,
// blanks and other ASCII punctuation end it.
bool IsWordByte(unsigned char c)
{
    // Bytes of multi-byte characters count as word characters.
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '\'';
}

}  // namespace

// Only the language is filled in, and it comes from the story as a whole, so every offset in a
// story gets the same attributes.
GlyphAtts StoryPos::GetGlyphAtts() const
{
    GlyphAtts atts;
    if (m_story) atts.m_language = m_story->GetLanguage();
    return atts;
}

// The constructor clamps start into [0, size] and length into [0, size - start]. For a 10-byte
// text, (12, 5) becomes (10, 0) and (-3, 4) becomes (0, 4). Without a story, both become 0.
StoryRange::StoryRange(Kernel::Counted<const StoryText> story, std::int64_t start, std::int64_t length)
    : m_start(start), m_length(length), m_story(std::move(story))
{
    const std::int64_t size = m_story ? std::int64_t(m_story->GetText().size()) : 0;
    m_start = std::clamp<std::int64_t>(m_start, 0, size);
    m_length = std::clamp<std::int64_t>(m_length, 0, size - m_start);
}

// The constructor keeps start and length inside the text, so substr never goes out of range. For
// example, a length of 8 with `maxLength` 3 gives the first 3 bytes.
Kernel::String StoryRange::GetString(int, std::int64_t maxLength) const
{
    if (!m_story) return {};
    std::int64_t length = m_length;
    if (maxLength >= 0) length = std::min(length, maxLength);
    return Kernel::String(m_story->GetText().view().substr(std::size_t(m_start), std::size_t(length)));
}

// In "the cat's toy", the range (5, 1) grows left to 4 and right to 9, giving "cat's". With
// trailing space it reaches 10. An empty range inside a word takes the whole word.
void Selection::ExtendToSpelling(bool includeTrailingSpace)
{
    for (StoryRange& range : m_ranges) {
        if (!range.GetStory()) continue;
        const std::string_view text = range.GetStory()->GetText().view();
        std::int64_t start = range.m_start, end = range.m_start + range.m_length;
        while (start > 0 && IsWordByte(text[std::size_t(start - 1)])) --start;
        while (end < std::int64_t(text.size()) && IsWordByte(text[std::size_t(end)])) ++end;
        // Only ' ' counts here; tabs and line feeds stop the scan.
        if (includeTrailingSpace)
            while (end < std::int64_t(text.size()) && text[std::size_t(end)] == ' ') ++end;
        range = StoryRange(range.GetStory(), start, end - start);
    }
}

// For "ab\n", the terminator is at 2, so (1, 2) becomes (1, 1) and (2, 1) becomes empty. Ranges
// that end at or before 2 are left as they are.
void Selection::ExcludeStoryTerminator()
{
    for (StoryRange& range : m_ranges) {
        if (!range.GetStory()) continue;
        const std::string_view text = range.GetStory()->GetText().view();
        if (text.empty() || text.back() != '\n') continue;
        const std::int64_t terminator = std::int64_t(text.size()) - 1;
        if (range.m_start + range.m_length > terminator)
            range = StoryRange(range.GetStory(), range.m_start, terminator - range.m_start);
    }
}

// The result spans the smallest start to the largest end, whatever the order of the ranges. For
// example, (5, 2) and (1, 1) give (1, 6). The result uses the first range's story and is clamped
// again by the constructor.
StoryRange Selection::GetMaxRange() const
{
    if (m_ranges.empty()) return {};
    std::int64_t start = m_ranges.front().m_start, end = start;
    for (const StoryRange& range : m_ranges) {
        start = std::min(start, range.m_start);
        end = std::max(end, range.m_start + range.m_length);
    }
    return StoryRange(m_ranges.front().GetStory(), start, end - start);
}

}  // namespace Story
