// Merging the recorded command names with the registry's listing.
#include "regression/CoverageReport.h"

#include <gtest/gtest.h>

using Kernel::String;
using namespace RegressionRunner;

namespace {

using Strings = std::vector<String>;

TEST(CoverageReport, MergeReportsBothSidesAndSkipsEmptyDetails)
{
    // Registered B has no recorded name, so its detail "Beta" is reported. D is also unrecorded,
    // but its empty detail is skipped. Recorded C has no registration.
    const CoverageResult result = CompareCoverage({"A", "C"}, {{"A", "Alpha"}, {"B", "Beta"}, {"D", ""}});
    EXPECT_EQ(result.unrecorded, Strings{"Beta"});
    EXPECT_EQ(result.unregistered, Strings{"C"});
}

TEST(CoverageReport, MergeEdges)
{
    CoverageResult result = CompareCoverage({}, {{"B", "Beta"}, {"C", "Adjust colour"}});
    // Unrecorded entries come out sorted by detail, so C's "Adjust colour" comes before B's
    // "Beta".
    EXPECT_EQ(result.unrecorded, (Strings{"Adjust colour", "Beta"}));
    EXPECT_TRUE(result.unregistered.empty());

    result = CompareCoverage({"A", "B", "Z"}, {});
    EXPECT_EQ(result.unregistered, (Strings{"A", "B", "Z"}));
    EXPECT_TRUE(result.unrecorded.empty());

    // Names before, between and after the registered ones; case matters.
    result = CompareCoverage({"0", "M", "a", "zz"}, {{"B", "b"}, {"M", "m"}, {"Y", "y"}});
    // Recorded "M" matches and drops out. Lowercase "a" is a different name from any registered
    // one.
    EXPECT_EQ(result.unregistered, (Strings{"0", "a", "zz"}));
    EXPECT_EQ(result.unrecorded, (Strings{"b", "y"}));
}

TEST(CoverageReport, ListingKeepsOnlyCommandLines)
{
    GetRegisteredCommandsProcess listing;
    // Only lines beginning with "[COMMAND]" are kept. A bare "[COMMAND]" still gives a record with
    // an empty name and detail.
    for (const char* line : {"[COMMAND]A|Alpha", "noise", "[INFO]B|Beta", "[COMMAND]D|", "[COMMAND]"})
        listing.OnLine(line);
    const std::vector<CommandRecord> expected{{"A", "Alpha"}, {"D", ""}, {"", ""}};
    EXPECT_EQ(listing.RegisteredCommands(), expected);
}

}  // namespace
