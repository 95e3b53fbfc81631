// Tests of native files: save and reload in every format, the thumbnail as the reader sees it, damaged files.
#include <gtest/gtest.h>

#include "DocumentEngineTestSupport.h"
#include "platform/engine/NativeDocumentFile.h"
#include "platform/engine/UnitDocumentFormat.h"
#include "platform/kernel/testing/TraceCapture.h"
#include "tests/support/PngDecode.h"

namespace {

using namespace DocumentEngineTest;
using TestPng::DecodedPNG;

std::uint64_t LE(const std::vector<std::uint8_t>& bytes, std::size_t at, int size)
{
    // Assembles `size` bytes starting at `at`, least significant byte first. There is no bounds
    // check, so callers must test the length before calling.
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint64_t(bytes[at + std::size_t(i)]) << (8 * i);
    return value;
}

// The thumbnail reader's rules, step by step: the thumbnail bytes, or empty.
std::vector<std::uint8_t> ReadThumbnailAsTheViewDoes(const std::vector<std::uint8_t>& file)
{
    // Every field of the fixed header lies within the first 64 bytes, so shorter files are refused
    // before any of them is read.
    if (file.size() < 64) return {};
    // The header needs a fixed value at byte 0, a 16-bit version from 7 to 11 at byte 4, and a
    // section tag at byte 12.
    if (LE(file, 0, 4) != 0x414BFF00 || LE(file, 4, 2) < 7 || LE(file, 4, 2) > 11 || LE(file, 12, 4) != 0x666E4923)
        return {};
    // `o` is the information section's offset. It is tested against the size before the
    // subtraction so that size - o cannot wrap around. At least 29 bytes must follow it, which
    // covers the fields read at o+16 and o+24.
    const std::uint64_t o = LE(file, 24, 8);
    if (o > file.size() || file.size() - o < 16 + 13) return {};
    if (LE(file, o, 4) != 0xFFFFFFFF || LE(file, o + 4, 4) != 0x626D6854) return {};
    // `r` is the thumbnail's offset measured from the section start, and `s` is its byte length.
    const std::uint64_t r = LE(file, o + 16, 8), s = LE(file, o + 24, 4);
    // Each test uses only ranges already checked, so nothing wraps. For example, with a 1000-byte
    // file, o = 64 and r = 900, 36 bytes remain, so s = 40 is refused. A zero length is refused as
    // well.
    if (r > file.size() - o || s == 0 || s > file.size() - o - r) return {};
    return {file.begin() + std::ptrdiff_t(o + r), file.begin() + std::ptrdiff_t(o + r + s)};
}

class NativeFileFormats : public EngineFixture, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(NativeFileFormats, SaveAndReloadGiveAnEqualDocumentAndEqualRenders)
{
    const std::uint32_t format = GetParam();
    // The format number is part of each file name, so different instances do not share files.
    auto document = LoadText("fixture" + std::to_string(format) + ".tsvelm", FixtureText(format));
    ASSERT_TRUE(document);
    const std::string saved = TempPath("saved" + std::to_string(format) + ".persona");
    ASSERT_TRUE(Save(*document, saved));

    auto reloaded = Load(saved);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->GetContent(), document->GetContent());
    EXPECT_EQ(reloaded->GetFormat(), format);
    EXPECT_TRUE(SameRender(*Render(document), *Render(reloaded)));

    // The thumbnail: the reader's rules accept the file and the bytes decode as
    // a PNG of the first spread (40 x 30), blue where the history drew.
    const auto bytes = ReadBytes(saved);
    const auto png = ReadThumbnailAsTheViewDoes(bytes);
    ASSERT_FALSE(png.empty());
    const DecodedPNG image = TestPng::DecodePNGToRGBA(png);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);
    // Index (12 * 40 + 12) * 4 = 1968 is pixel 12,12. It lies inside the blue history square, and
    // the 4 x 4 entry at 0,0 does not reach it.
    const std::uint8_t* blue = &image.samples[(12 * 40 + 12) * 4];
    EXPECT_EQ(std::vector<std::uint8_t>(blue, blue + 4), (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

INSTANTIATE_TEST_SUITE_P(Formats, NativeFileFormats, ::testing::ValuesIn(kFormats));

TEST(NativeFile, LargeSpreadsGetAThumbnailThatFits)
{
    auto parsed = Engine::ParseUnitDocument("velmira-unit 1\nformat 0\nspread 3000 1000 #ff0000ff\n"
                                            "rect 0 1500 0 1500 1000 #00ff00ff\n");
    ASSERT_TRUE(parsed) << parsed.Error();
    Engine::DocumentContent content = *std::move(parsed);
    const auto file = Engine::WriteNativeFile(content);
    ASSERT_TRUE(file) << file.Error();
    const DecodedPNG image = TestPng::DecodePNGToRGBA(ReadThumbnailAsTheViewDoes(*file));
    ASSERT_TRUE(image.ok);
    // The thumbnail is capped at 256 wide, so 1000 x 256 / 3000 = 85.3 gives 85 rows.
    EXPECT_EQ(image.width, 256);
    EXPECT_EQ(image.height, 85);
    // Sample 0 is the red channel of the left edge; sample (255) * 4 + 1 is the green channel of
    // the last pixel in the first row.
    EXPECT_EQ(image.samples[0], 255);                  // left half red
    EXPECT_EQ(image.samples[(255) * 4 + 1], 255);      // right half green
}

// Damage applied to a good file: each must be refused, with a reason and no document.
struct Damage {
    // `name` sets both the test instance's name and the name of the damaged file.
    const char* name;
    void (*apply)(std::vector<std::uint8_t>&);
    const char* reason;
};

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    // Writes `v` least significant byte first, the same order LE reads.
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

class NativeFileDamage : public EngineFixture, public ::testing::WithParamInterface<Damage> {};

TEST_P(NativeFileDamage, IsRefusedWithATracedReason)
{
    auto parsed = Engine::ParseUnitDocument(FixtureText(0));
    ASSERT_TRUE(parsed) << parsed.Error();
    Engine::DocumentContent content = *std::move(parsed);
    auto written = Engine::WriteNativeFile(content);
    ASSERT_TRUE(written) << written.Error();
    std::vector<std::uint8_t> bytes = *std::move(written);
    // The bytes come from a file that was just written correctly, so the only fault is the damage
    // applied here.
    GetParam().apply(bytes);

    const auto read = Engine::ReadNativeFile(bytes);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.Error(), GetParam().reason);

    // The same damaged bytes also go through the full load path, which must trace the same reason
    // and leave no document.
    const std::string path = TempPath(std::string("damaged-") + GetParam().name + ".tsvelm");
    WriteBytes(path, bytes);
    Kernel::testing::TraceCapture trace;
    EXPECT_FALSE(Load(path));
    EXPECT_NE(trace.Text().find(GetParam().reason), std::string::npos) << trace.Text();
    EXPECT_EQ(PersonaController::GetInstance()->GetDocumentCount(), 0u);
}

// The offsets below match the written file: version byte at 4, section tag at 12, section offset
// at 24. The section starts at byte 64, so its tag byte is at 68 and the thumbnail length at 64 +
// 24. Versions 6 and 12 lie just outside 7..11.
INSTANTIATE_TEST_SUITE_P(
    Cases, NativeFileDamage,
    ::testing::Values(
        Damage{"Header63", [](auto& b) { b.resize(63); }, "native file shorter than its 64-byte header"},
        Damage{"Version6", [](auto& b) { b[4] = 6; }, "unsupported native file version"},
        Damage{"Version12", [](auto& b) { b[4] = 12; }, "unsupported native file version"},
        Damage{"InfTag", [](auto& b) { b[12] ^= 1; }, "native file has no information section tag"},
        Damage{"InfoPastEnd", [](auto& b) { Put32(b, 24, std::uint32_t(b.size())); },
               "native file information section lies outside the file"},
        Damage{"ThmbTag", [](auto& b) { b[68] ^= 1; }, "native file information section has no thumbnail"},
        Damage{"ZeroLength", [](auto& b) { Put32(b, 64 + 24, 0); }, "native file thumbnail lies outside the file"},
        Damage{"LengthPastEnd", [](auto& b) { Put32(b, 64 + 24, 0xFFFFFFF0u); },
               "native file thumbnail lies outside the file"},
        Damage{"CutInBody", [](auto& b) { b.resize(b.size() - 10); }, "native file body lies outside the file"},
        Damage{"CutInThumbnail", [](auto& b) { b.resize(100); }, "native file thumbnail lies outside the file"},
        Damage{"BodyByte", [](auto& b) { b.back() ^= 0x20; }, "native file body is corrupt (checksum)"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(EngineFixture, UnreadableOrMalformedUnitFilesGiveNoDocument)
{
    Kernel::testing::TraceCapture trace;
    EXPECT_FALSE(Load(TempPath("does-not-exist.tsvelm")));
    EXPECT_FALSE(Load(Kernel::FileSystem::GetTemporaryDirectory().str()));  // a folder
    EXPECT_FALSE(LoadText("broken.tsvelm", "velmira-unit 1\nformat 0\nrect 0 0 0 1 1 #000000\n"));
    EXPECT_NE(trace.Text().find("cannot open"), std::string::npos);
    EXPECT_NE(trace.Text().find("not a regular file"), std::string::npos);
    EXPECT_NE(trace.Text().find("line 3: spread out of range"), std::string::npos);
    EXPECT_EQ(PersonaController::GetInstance()->GetDocumentCount(), 0u);
}

TEST_F(EngineFixture, AFailedSaveLeavesNoFileBehind)
{
    auto document = LoadText("tosave.tsvelm", FixtureText(0));
    ASSERT_TRUE(document);
    // The save goes into a folder that does not exist. It must fail without creating that folder.
    const std::string folder = TempPath("no-such-folder");
    Kernel::testing::TraceCapture trace;
    EXPECT_FALSE(Save(*document, folder + "/x.persona"));
    EXPECT_FALSE(Kernel::FileSystem::Exists(folder.c_str()));
    EXPECT_NE(trace.Text().find("cannot save"), std::string::npos);
}

}  // namespace
