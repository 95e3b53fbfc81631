// Tests of the unit document text: parsing, writing, errors.
#include <gtest/gtest.h>

#include "DocumentEngineTestSupport.h"
#include "platform/engine/UnitDocumentFormat.h"

namespace {

using Engine::DocumentContent;
using Engine::DrawOperation;

TEST(UnitDocument, ParsesEveryKindOfLine)
{
    // FixtureText(4, ...) appends the extra lines to the fixture text. This gives one document
    // with every kind of line, including each debug operation.
    auto parsed = Engine::ParseUnitDocument(DocumentEngineTest::FixtureText(4, "undo-position 2\ndebug drift\n"
                                                                               "debug assert-on ReplayMacro\n"
                                                                               "debug crash-on SetPixel\n"
                                                                               "debug hold-reference\ndebug leak-tiles 3\n"));
    ASSERT_TRUE(parsed) << parsed.Error();
    DocumentContent content = *std::move(parsed);
    EXPECT_EQ(content.format, 4u);
    EXPECT_EQ(content.profile, "USWebCoatedSWOP");  // the default of CMYK documents
    ASSERT_EQ(content.spreads.size(), 2u);
    EXPECT_EQ(content.spreads[1].width, 17);
    EXPECT_EQ(content.spreads[1].background, (Engine::Rgba8{0x10, 0x20, 0x30, 0x40}));
    ASSERT_EQ(content.base.size(), 3u);
    EXPECT_EQ(content.base[1].kind, DrawOperation::Kind::SetPixel);
    EXPECT_EQ(content.base[2].colour, (Engine::Rgba8{0x12, 0x34, 0x56, 0xff}));  // #rrggbb is opaque
    // Negative coordinates are kept as parsed.
    EXPECT_EQ(content.base[2].x, -5);
    EXPECT_EQ(content.history.size(), 3u);
    EXPECT_EQ(content.undoPosition, 2);
    EXPECT_EQ(content.macro, content.history);
    ASSERT_EQ(content.snapshots.size(), 2u);
    EXPECT_EQ(content.snapshots[0].description, "After the blue square");
    EXPECT_FALSE(content.snapshots[1].wanted);
    EXPECT_TRUE(content.debug.drift);
    EXPECT_TRUE(content.debug.holdReference);
    EXPECT_EQ(content.debug.leakTiles, 3u);
    EXPECT_EQ(content.debug.assertOn, std::vector<Kernel::String>{"ReplayMacro"});
    EXPECT_EQ(content.debug.crashOn, std::vector<Kernel::String>{"SetPixel"});

    // The writer's text parses back to the same content.
    auto reparsed = Engine::ParseUnitDocument(Engine::WriteUnitDocument(content));
    ASSERT_TRUE(reparsed) << reparsed.Error();
    DocumentContent again = *std::move(reparsed);
    EXPECT_EQ(again, content);
}

TEST(UnitDocument, DefaultsAndLineEndings)
{
    // A blank line and a comment may come before the header, and CRLF endings are accepted. The
    // profile name is trimmed at both ends but keeps its inner double space.
    auto parsed = Engine::ParseUnitDocument("\n# comment first\r\nvelmira-unit 1\r\nformat 0\r\nprofile  My  Profile \r\n"
                                            "spread 1 1 #000000ff\r\nhistory pixel 0 0 0 #ffffffff\r\n");
    ASSERT_TRUE(parsed) << parsed.Error();
    DocumentContent content = *std::move(parsed);
    EXPECT_EQ(content.profile, "My  Profile");
    EXPECT_EQ(content.undoPosition, 1);  // everything applied unless said otherwise
}

// One rejected text, the exact error expected for it, and a name that becomes the test's parameter
// name.
struct BadCase {
    const char* name;
    std::string text;
    std::string error;
};

class UnitDocumentErrors : public ::testing::TestWithParam<BadCase> {};

// Each bad text must be rejected with exactly the expected message, and line numbers count from 1.
// Checks that need the whole text, undo-position against the history and snapshot depth, name the
// line past the last one: 6 and 5 in their cases.
TEST_P(UnitDocumentErrors, AreReportedWithTheirLine)
{
    const auto parsed = Engine::ParseUnitDocument(GetParam().text);
    ASSERT_FALSE(parsed);
    // Quoted words are cut by source bytes. 40 bytes fit whole, and anything longer ends in "...".
    // An escaped byte counts as one, so 39 b's and the escaped byte fill the 40. A cut falls
    // before a UTF-8 sequence that would cross it, so 39 c's followed by a two-byte letter stop at
    // 39.
    EXPECT_EQ(parsed.Error(), GetParam().error);
}

// Returns count copies of piece joined together, or an empty string when count is 0 or less.
std::string Repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

const std::string kHead = "velmira-unit 1\nformat 0\nspread 10 10 #ffffffff\n";

// The name lambda makes each case's name its test name, so names must be unique valid identifiers.
// In the expected errors, backslashes in words are doubled, which keeps escapes unambiguous, and
// valid UTF-8 letters pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitDocumentErrors,
    ::testing::Values(
        BadCase{"Empty", "", "line 1: not a unit document (empty)"},
        BadCase{"WrongHeader", "velmira-unit 2\n", "line 1: not a unit document (first line must be \"velmira-unit 1\")"},
        BadCase{"NoFormat", "velmira-unit 1\n", "line 2: no format line"},
        BadCase{"FormatNotFirst", "velmira-unit 1\nspread 1 1 #000000\n", "line 2: the format line must come first"},
        BadCase{"UnhandledFormat", "velmira-unit 1\nformat 7\n", "line 2: format must be 0, 1, 2, 3, 4, 5 or 9"},
        BadCase{"TwoFormats", "velmira-unit 1\nformat 0\nformat 1\n", "line 3: format given twice"},
        BadCase{"ZeroSpread", "velmira-unit 1\nformat 0\nspread 0 5 #000000\n", "line 3: width out of range"},
        BadCase{"HugeSpread", "velmira-unit 1\nformat 0\nspread 65536 65536 #000000\n", "line 3: spread too large"},
        BadCase{"BadColour", kHead + "rect 0 0 0 1 1 #12345\n", "line 4: colour must be #rrggbb or #rrggbbaa"},
        BadCase{"BadHex", kHead + "rect 0 0 0 1 1 #1234567g\n", "line 4: bad colour digits"},
        BadCase{"NoSuchSpread", kHead + "rect 1 0 0 1 1 #000000\n", "line 4: spread out of range"},
        BadCase{"NegativeWidth", kHead + "rect 0 0 0 -1 1 #000000\n", "line 4: width out of range"},
        BadCase{"NotANumber", kHead + "pixel 0 1x 0 #000000\n", "line 4: bad x \"1x\""},
        BadCase{"Overflow", kHead + "pixel 0 99999999999999999999 0 #000000\n", "line 4: bad x \"99999999999999999999\""},
        BadCase{"TrailingWord", kHead + "pixel 0 1 1 #000000 extra\n", "line 4: unexpected \"extra\""},
        BadCase{"MissingColour", kHead + "pixel 0 1 1\n", "line 4: missing colour"},
        BadCase{"UnknownKeyword", kHead + "circle 0 1 1 1\n", "line 4: unknown keyword \"circle\""},
        BadCase{"UnknownHistoryOp", kHead + "history circle 0\n", "line 4: unknown operation \"circle\""},
        BadCase{"UndoBeyondHistory", kHead + "history pixel 0 0 0 #000000\nundo-position 2\n",
                "line 6: undo-position beyond the history"},
        BadCase{"SnapshotBeyondHistory", kHead + "snapshot 1 wanted x\n", "line 5: snapshot depth beyond the history"},
        BadCase{"SnapshotFlag", kHead + "snapshot 0 maybe x\n", "line 4: expected wanted or unwanted"},
        BadCase{"ControlInCommandName", kHead + "debug assert-on Load\rDocument\n", "line 4: bad command name"},
        BadCase{"UnknownDebug", kHead + "debug explode\n", "line 4: unknown debug operation \"explode\""},
        BadCase{"LeakTooMany", kHead + "debug leak-tiles 5000\n", "line 4: tile count out of range"},
        BadCase{"NulByte", std::string("velmira-unit 1\nformat 0\n\0", 25), "line 1: NUL byte in text"},
        BadCase{"ControlInProfile", "velmira-unit 1\nformat 0\nprofile a\x01z\n", "line 3: bad profile name"},
        // Quoted text is cut after 40 bytes (never inside a UTF-8 sequence), so a huge line gives a short error.
        BadCase{"WordOfFortyBytes", kHead + "pixel 0 1 1 #000000 " + std::string(40, 'b') + "\n",
                "line 4: unexpected \"" + std::string(40, 'b') + "\""},
        BadCase{"LongWord", kHead + "pixel 0 1 1 #000000 " + std::string(5000, 'b') + "\n",
                "line 4: unexpected \"" + std::string(40, 'b') + "...\""},
        BadCase{"LongKeyword", kHead + std::string(1000, 'k') + " 1\n",
                "line 4: unknown keyword \"" + std::string(40, 'k') + "...\""},
        BadCase{"LongNumber", kHead + "pixel 0 " + std::string(60, '7') + " 0 #000000\n",
                "line 4: bad x \"" + std::string(40, '7') + "...\""},
        // A document's words are shown escaped: a control, a C1 control or a byte that is not UTF-8 as \xHH.
        BadCase{"TerminalSequenceInANumber", kHead + "pixel 0 \x1b]0;pwned\x07\x1b[2J 0 #000000\n",
                "line 4: bad x \"\\x1b]0;pwned\\x07\\x1b[2J\""},
        BadCase{"C1AndInvalidInAKeyword", kHead + "\xc2\x9b" "31m\xff\\caf\xc3\xa9 1\n",
                "line 4: unknown keyword \"\\xc2\\x9b31m\\xff\\\\caf\xc3\xa9\""},
        BadCase{"LongEscapedWord", kHead + "pixel 0 1 1 #000000 " + std::string(39, 'b') + "\x1b" + std::string(9, 'b') + "\n",
                "line 4: unexpected \"" + std::string(39, 'b') + "\\x1b...\""},
        BadCase{"CutInStrayContinuationBytes", kHead + "x" + std::string(60, '\x80') + " 1\n",
                "line 4: unknown keyword \"x" + Repeated("\\x80", 39) + "...\""},
        BadCase{"CutBeforeASequence", kHead + "history " + std::string(39, 'c') + "\xc3\xa9" "dd 0\n",
                "line 4: unknown operation \"" + std::string(39, 'c') + "...\""}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

}  // namespace
