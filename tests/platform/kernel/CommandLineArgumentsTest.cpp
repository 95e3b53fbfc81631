// Whole-word option lookups and typed values.
#include "platform/kernel/CommandLineArguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Prepends a program name as argv[0], as `main` would receive it. The vector is taken by value, so
// the insert touches only this copy.
Kernel::CommandLineArguments Make(std::vector<const char*> words)
{
    words.insert(words.begin(), "/bin/Velmira");
    return Kernel::CommandLineArguments(int(words.size()), words.data());
}

TEST(CommandLineArguments, MatchesWholeWordsWithOneOrTwoDashes)
{
    // Options match whole words only, so "regression" and "upd" are not found. A bare word without
    // dashes, such as "regressionunit", counts as present.
    const auto args = Make({"--update", "-file", "x.tsvelm", "regressionunit"});
    EXPECT_TRUE(args.HasValue("regressionunit", "regressionunit"));
    EXPECT_FALSE(args.HasValue("regression", "regression"));
    EXPECT_TRUE(args.HasValue("update", "update"));
    EXPECT_TRUE(args.HasValue("file", "file"));
    EXPECT_FALSE(args.HasValue("upd", "upd"));

    bool update = false, nodump = true;
    // A flag that is present sets the bool to true; an absent one returns false and stores the
    // given default, so `nodump` goes from true to false.
    EXPECT_TRUE(args.GetValue("update", "update", update, false));
    EXPECT_TRUE(update);
    EXPECT_FALSE(args.GetValue("nodump", "nodump", nodump, false));
    EXPECT_FALSE(nodump);
}

TEST(CommandLineArguments, ProgramNameIsNeverAnOption)
{
    // argv[0] is skipped even when it spells an option's name.
    const char* argv[] = {"regression", "-x"};
    const Kernel::CommandLineArguments args(2, argv);
    EXPECT_FALSE(args.HasValue("regression", "regression"));
}

TEST(CommandLineArguments, TextValueIsTakenVerbatim)
{
    struct Case { std::vector<const char*> words; const char* expected; bool given; };
    // The word after the option is taken as given: an empty word, or one that starts with a dash.
    // A missing word returns false and stores the default.
    const Case cases[] = {
        {{"-file", "a b.tsvelm"}, "a b.tsvelm", true},
        {{"--file", ""}, "", true},
        {{"-file", "-update"}, "-update", true},
        {{"-file"}, "default", false},
        {{}, "default", false},
    };
    for (const Case& c : cases) {
        // Starts as "stale" so the test shows that every outcome overwrites the value.
        Kernel::String value("stale");
        EXPECT_EQ(Make(c.words).GetValue("file", "file", value, Kernel::String("default")), c.given);
        EXPECT_EQ(value.str(), c.expected);
    }
}

TEST(CommandLineArguments, IntValuesAndDefaults)
{
    int ram = 0;
    EXPECT_TRUE(Make({"-ram", "512"}).GetValue("ram", "ram", ram, 1024));
    EXPECT_EQ(ram, 512);
    // "-3" after the option is read as a negative value, not as another option.
    EXPECT_TRUE(Make({"--cpus", "-3"}).GetValue("cpus", "cpus", ram, 8));
    EXPECT_EQ(ram, -3);
    // No option, no value, trailing letters, or a value too large for int each return false and
    // store the default 1024.
    for (auto words : {std::vector<const char*>{}, {"-ram"}, {"-ram", "12x"}, {"-ram", "99999999999"}}) {
        EXPECT_FALSE(Make(words).GetValue("ram", "ram", ram, 1024));
        EXPECT_EQ(ram, 1024);
    }
}

TEST(CommandLineArguments, FlagFollowedByBareWord)
{
    const auto args = Make({"-getcommands", "regressionunit"});
    EXPECT_TRUE(args.HasValue("regressionunit", "regressionunit"));
    bool getCommands = false;
    EXPECT_TRUE(args.GetValue("getcommands", "getcommands", getCommands, false));
    EXPECT_TRUE(getCommands);
}

TEST(CommandLineArguments, ArgvIsNotModified)
{
    // Writable arrays, so any change the parser made to argv would show in the checks below.
    char a0[] = "prog", a1[] = "--update", a2[] = "-file", a3[] = "x";
    char* argv[] = {a0, a1, a2, a3};
    const Kernel::CommandLineArguments args(4, argv);
    Kernel::String file;
    args.GetValue("file", "file", file, Kernel::String());
    EXPECT_STREQ(argv[1], "--update");
    EXPECT_STREQ(argv[2], "-file");
    EXPECT_EQ(file.str(), "x");
}

}  // namespace
