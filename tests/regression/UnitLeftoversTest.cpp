// What killed writers of a unit's companion files leave beside it, by name.
#include "regression/UnitLeftovers.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/AtomicFile.h"
#include "tests/support/TemporaryFolder.h"

using Kernel::AtomicFile;
using namespace RegressionRunner;
namespace fs = std::filesystem;

namespace {

// A companion whose name is too long to carry a temporary's suffix is written
// under a shortened stem: the unit's rule knows its own, never another unit's.
TEST(UnitLeftovers, ShortenedStemsOfTheUnitsOwnCompanionsAreKnown)
{
    const std::string longUnit = std::string(230, 'u') + ".tsvelm";
    const std::string shortUnit = "a.tsvelm";
    const std::string longPng = "." + std::string(240, 'x') + ".png";
    struct Row {
        std::string unit, stem;
        bool own;
    };
    const Row rows[] = {
        {longUnit, longUnit + "_baseline", true},
        {longUnit, AtomicFile::TemporaryStem(longUnit + "_baseline.metadata"), true},
        {longUnit, AtomicFile::TemporaryStem(longUnit + ".undo-redo.difference.png"), true},
        {shortUnit, AtomicFile::TemporaryStem(shortUnit + longPng), true},
        {shortUnit, AtomicFile::TemporaryStem("b.tsvelm" + longPng), false},
        {longUnit, AtomicFile::TemporaryStem("v" + longUnit.substr(1) + "_baseline"), false},
        {longUnit, std::string(206, 'u') + "~0123456789abcdeg", false},  // not a hash
        {longUnit, std::string(206, 'u') + "-0123456789abcdef", false},
        {longUnit, longUnit + "_notes", false},
        {"", AtomicFile::TemporaryStem(longUnit + "_baseline"), false},
    };
    for (const Row& row : rows) EXPECT_EQ(IsUnitCompanionStem(row.unit, row.stem), row.own) << row.stem;
}

// The temporary of a writer that ended beside a unit of the longest name whose
// metadata fits goes; a look-alike of another unit and the unit's files stay.
TEST(UnitLeftovers, AnEndedWritersTemporaryBesideALongUnitIsRemoved)
{
    const TestSupport::TemporaryFolder folder("unit-leftovers");
    const std::string unit = (folder.Path() / (std::string(229, 'u') + ".tsvelm")).string();
    std::ofstream(unit) << "unit";
    std::ofstream(unit + "_baseline") << "baseline";
    const std::string other = (folder.Path() / ("v" + std::string(228, 'u') + ".tsvelm_baseline.metadata")).string();
    const std::string otherTemporary = (folder.Path() / AtomicFile::TemporaryStem(fs::path(other).filename().string())).string() +
                                       ".tmp" + std::to_string(::getpid()) + ".0.a1";
    std::ofstream(otherTemporary) << "another unit's";

    AtomicFile held(unit + "_baseline.metadata");
    ASSERT_TRUE(held.Open()) << held.Error();
    ASSERT_TRUE(held.Write("partial"));
    EXPECT_EQ(RemoveUnitLeftovers(Kernel::String(unit), long(::getpid())), 1);
    EXPECT_FALSE(fs::exists(held.TemporaryPath()));
    for (const std::string& kept : {unit, unit + "_baseline", otherTemporary}) EXPECT_TRUE(fs::exists(kept)) << kept;
}

}  // namespace
