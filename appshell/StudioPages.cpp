// The shared vocabulary tables, made once on first use.
#include "appshell/StudioPages.h"

#include <array>
#include <iterator>

#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSDictionary.h"
#include "platform/appkit/NSNumber.h"
#include "platform/appkit/NSString.h"

namespace {

// One row of the page table: the page's constant name as text and its studio number.
struct PageEntry {
    const char* name;
    StudioPageID id;
};

// Stringises each name from VELMIRA_STUDIO_PAGES, so X(ColourPage, 0) becomes {"ColourPage", 0}.
// The array's element type and size are deduced from the entries.
#define VELMIRA_STUDIO_PAGE_ENTRY(name, number) PageEntry{#name, number},
constexpr std::array kPages{VELMIRA_STUDIO_PAGES(VELMIRA_STUDIO_PAGE_ENTRY)};
#undef VELMIRA_STUDIO_PAGE_ENTRY

// Every number from 0 to 77 but 35 appears exactly once.
constexpr bool NumbersAreTheStudios()
{
    // Counts each number 0 to 77. A number out of range, or 35, fails at once, and a duplicate or
    // gap ends with a count other than one.
    std::array<int, 78> seen{};
    for (const PageEntry& page : kPages) {
        if (page.id >= seen.size() || page.id == 35) return false;
        ++seen[page.id];
    }
    for (std::size_t id = 0; id < seen.size(); ++id)
        if (seen[id] != (id == 35 ? 0 : 1)) return false;
    return true;
}

// Adding, removing or renumbering a page without keeping 77 entries and the numbering rule stops
// the build.
static_assert(kPages.size() == 77 && StudioPages::Count == 77);
static_assert(NumbersAreTheStudios());
static_assert(std::size(kAdjustmentItemIdentifiers) == 23);

}  // namespace

NSDictionary* StudioPageIDsByName()
{
    // Kept for the life of the process: never released.
    static NSDictionary* const pages = [] {
        Ref<NSDictionary> made = NSDictionary::dictionary();
        for (const PageEntry& page : kPages) made->setObject(NSNumber::numberWithUnsignedInt(page.id), page.name);
        // Detach hands out the reference without releasing it, which keeps the dictionary alive in
        // the static.
        return made.Detach();
    }();
    return pages;
}

NSArray* AdjustmentItemIDs()
{
    static NSArray* const identifiers = [] {
        Ref<NSArray> made = NSArray::array();
        for (const char* identifier : kAdjustmentItemIdentifiers) made->addObject(NSStringAsObject(identifier));
        return made.Detach();
    }();
    return identifiers;
}

const std::vector<std::int32_t>& ZeroToFourIndices()
{
    static const std::vector<std::int32_t> indices = [] {
        std::vector<std::int32_t> made;
        // Reserving exactly 5 before the five pushes gives the capacity of 5 the header states.
        made.reserve(5);
        for (std::int32_t i = 0; i < 5; ++i) made.push_back(i);
        return made;
    }();
    return indices;
}
