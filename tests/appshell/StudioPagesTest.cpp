// The studio page vocabulary: the page table, the adjustment identifiers and the five indices.
#include <set>

#include "appshell/StudioPages.h"
#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSDictionary.h"
#include "platform/appkit/NSNumber.h"

#include <gtest/gtest.h>

namespace {

// The table must hold 77 names, each ending in "Page" and each mapped to an NSNumber, with 77
// distinct ids running from 0 to 77. That range holds 78 values, so exactly one number is unused,
// and the test pins it as 35.
TEST(StudioPages, ThePageTableHasTheStudiosSeventySevenPagesAndNothingElse)
{
    NSDictionary* pages = StudioPageIDsByName();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->count(), 77u);
    std::set<std::uint32_t> ids;
    for (const NSString& name : pages->allKeys()) {
        // dynamic_cast gives null for a value that is not an NSNumber, so the ASSERT below stops
        // on a wrongly typed entry and names its key.
        auto* number = dynamic_cast<NSNumber*>(pages->objectForKey(name));
        ASSERT_NE(number, nullptr) << name.str();
        EXPECT_TRUE(name.str().ends_with("Page")) << name.str();
        ids.insert(number->unsignedIntValue());
    }
    EXPECT_EQ(ids.size(), 77u);
    EXPECT_EQ(ids.count(35), 0u);
    EXPECT_EQ(*ids.begin(), 0u);
    EXPECT_EQ(*ids.rbegin(), 77u);

    // Each row checks a name against the table and against its compile-time constant, so the table
    // and the StudioPages constants cannot disagree.
    struct Known {
        const char* name;
        StudioPageID id;
        StudioPageID constant;
    };
    // The ends, and numbers that are not in topical order.
    const Known known[] = {
        {"ColourPage", 0, StudioPages::ColourPage},     {"LayerPage", 5, StudioPages::LayerPage},
        {"SwatchesPage", 12, StudioPages::SwatchesPage}, {"InformationPage", 34, StudioPages::InformationPage},
        {"CharacterPage", 36, StudioPages::CharacterPage}, {"GPUPage", 62, StudioPages::GPUPage},
        {"AnchorsPage", 66, StudioPages::AnchorsPage},   {"LayerStatePage", 75, StudioPages::LayerStatePage},
        {"TagsPage", 77, StudioPages::TagsPage},
    };
    for (const Known& k : known) {
        auto* number = dynamic_cast<NSNumber*>(pages->objectForKey(k.name));
        ASSERT_NE(number, nullptr) << k.name;
        EXPECT_EQ(number->unsignedIntValue(), k.id) << k.name;
        EXPECT_EQ(k.constant, k.id) << k.name;
    }
    // Lookups are exact and case-sensitive: an unknown name and a lowercased real name both give
    // null.
    EXPECT_EQ(pages->objectForKey("NoSuchPage"), nullptr);
    EXPECT_EQ(pages->objectForKey("colourpage"), nullptr);
    // One table for the whole process.
    EXPECT_EQ(StudioPageIDsByName(), pages);
}

TEST(StudioPages, AdjustmentIdentifiersAndTheFiveIndices)
{
    // The list must hold 23 identifiers, all distinct, each starting with "com.quorvanet." and
    // ending with "AdjustmentItem", with fixed first and last entries. Repeated calls must return
    // the same array.
    NSArray* adjustments = AdjustmentItemIDs();
    ASSERT_NE(adjustments, nullptr);
    ASSERT_EQ(adjustments->count(), 23u);
    NSString first, last;
    // NSStringFromObject's bool says whether the object converted to a string; the ASSERT stops
    // the test before an unset string is read.
    ASSERT_TRUE(NSStringFromObject(adjustments->objectAtIndex(0), first));
    ASSERT_TRUE(NSStringFromObject(adjustments->objectAtIndex(22), last));
    EXPECT_EQ(first.str(), "com.quorvanet.LevelsAdjustmentItem");
    EXPECT_EQ(last.str(), "com.quorvanet.NormalsAdjustmentItem");
    std::set<std::string> distinct;
    for (const Ref<NSObject>& object : adjustments->objects()) {
        NSString identifier;
        ASSERT_TRUE(NSStringFromObject(object.get(), identifier));
        EXPECT_TRUE(identifier.str().starts_with("com.quorvanet.") && identifier.str().ends_with("AdjustmentItem")) << identifier.str();
        distinct.insert(identifier.str());
    }
    EXPECT_EQ(distinct.size(), 23u);
    EXPECT_EQ(AdjustmentItemIDs(), adjustments);

    const std::vector<std::int32_t>& indices = ZeroToFourIndices();
    EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    // Capacity is checked as well as contents, so the shared vector must be sized to exactly its
    // five elements.
    EXPECT_EQ(indices.capacity(), 5u);
}

}  // namespace
