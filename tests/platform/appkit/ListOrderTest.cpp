// The order names are listed in, and the narrowing of numbers to key codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/appkit/NSNumber.h"
#include "platform/appkit/NSString.h"

namespace {

TEST(ListOrder, PairsCompareBothWays)
{
    struct Case {
        const char* lower;
        const char* higher;
    };
    const Case cases[] = {
        {"32-bit Preview", "Brushes"},      // digits before letters
        {"Brushes", "Layers"},
        {"brushes", "Layers"},              // case does not lead
        {"Brushes", "layers"},
        {"Page 2", "Page 10"},              // digit runs by value
        {"Page 9 b", "Page 10 a"},
        {"Page 007", "Page 8"},             // leading zeros do not count
        {"Page", "Page 1"},                 // a prefix first
        {"", "a"},
        {"Layer-Two", "Layer1"},            // symbols before digits
        {"\xC3\x89" "clair", "Fill"},       // É sorts as E
        {"Fill", "\xC3\xB8" "pen"},         // ø sorts as o
        {"Zoom", "\xCE\xA9mega"},           // letters outside Latin-1 after Latin letters
        {"A", "a"},                         // alike: the bytes decide
        {"Page 07", "Page 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + " < " + c.higher);
        EXPECT_EQ(NSString(c.lower).localizedStandardCompare(c.higher), NSOrderedAscending);
        EXPECT_EQ(NSString(c.higher).localizedStandardCompare(c.lower), NSOrderedDescending);
    }
    for (const char* same : {"", "Layers", "Page 10", "\xC3\x89" "clair"})
        EXPECT_EQ(NSString(same).localizedStandardCompare(same), NSOrderedSame) << same;
}

TEST(ListOrder, SortsPanelNames)
{
    std::vector<NSString> names{"Layers", "layer effects", "Brushes", "32-bit Preview", "3D", "Channels", "10-bit"};
    std::sort(names.begin(), names.end(),
              [](const NSString& a, const NSString& b) { return a.localizedStandardCompare(b) == NSOrderedAscending; });
    const std::vector<NSString> expected{"3D", "10-bit", "32-bit Preview", "Brushes", "Channels", "layer effects", "Layers"};
    EXPECT_EQ(names, expected);
}

TEST(KeyCodeNumbers, KeepTheLowEightBits)
{
    EXPECT_EQ(NSNumber::numberWithInteger('m')->unsignedCharValue(), 'm');
    EXPECT_EQ(NSNumber::numberWithInteger(0xE9)->unsignedCharValue(), 0xE9);
    EXPECT_EQ(NSNumber::numberWithInteger(0x16D)->unsignedCharValue(), 0x6D);
    EXPECT_EQ(NSNumber::numberWithInteger(-1)->unsignedCharValue(), 0xFF);  // a signed character 0xFF
    EXPECT_EQ(NSNumber::numberWithBool(true)->unsignedCharValue(), 1);
}

}  // namespace
