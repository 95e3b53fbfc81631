// Tests of documents with many operations: save and reload, the tiled render, deduplication, huge malformed lines.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "DocumentEngineTestSupport.h"
#include "platform/engine/ColourMapping.h"
#include "platform/engine/UnitDocumentFormat.h"
#include "platform/kernel/testing/TraceCapture.h"

namespace {

using namespace DocumentEngineTest;
using Engine::DocumentContent;
using Engine::DrawOperation;

// `count` drawing lines on a `side` x `side` spread: small rectangles and pixels,
// many across tile edges and some partly outside the spread, each with its own
// colour (so no two are identical); every tenth a history entry, the last few
// of those undone.
std::string ManyOperations(std::uint32_t format, int side, std::uint32_t count)
{
    std::string text = "velmira-unit 1\nformat " + std::to_string(format) + "\nspread " + std::to_string(side) + " " +
                       std::to_string(side) + " #204060ff\n";
    std::uint32_t history = 0;
    char line[96];
    std::mt19937 random(format + 1);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t h = std::uint32_t(random());
        const int x = int(h % std::uint32_t(side + 40)) - 20, y = int((h >> 12) % std::uint32_t(side + 40)) - 20;
        const bool inHistory = i % 10 == 9;
        history += inHistory ? 1 : 0;
        const char* prefix = inHistory ? "history " : "";
        if (i % 3 == 0)
            std::snprintf(line, sizeof line, "%spixel 0 %d %d #%06xff\n", prefix, x, y, i);
        else
            std::snprintf(line, sizeof line, "%srect 0 %d %d %u %u #%06x%02x\n", prefix, x, y, 1 + (h >> 24) % 40,
                          1 + (h >> 4) % 40, i, 0x80 + (h & 0x7f));
        text += line;
    }
    return text + "undo-position " + std::to_string(history - 5) + "\n";
}

// The spread drawn the plain way, one operation at a time over the whole bitmap.
Kernel::Counted<Raster::AnyBitmap> DrawOneAtATime(const DocumentContent& content)
{
    Kernel::Counted<Raster::AnyBitmap> result;
    Raster::VisitFormat(content.format, [&]<class B>(std::type_identity<B>) {
        const Engine::SpreadInfo& spread = content.spreads[0];
        auto bitmap = B::Create(spread.width, spread.height, Engine::MapColour<B>(spread.background));
        bitmap->FillRect({0, 0, spread.width, spread.height}, Engine::MapColour<B>(spread.background));
        content.ForEachCurrentOperation([&](const DrawOperation& op) {
            const auto pixel = Engine::MapColour<B>(op.colour);
            if (op.kind == DrawOperation::Kind::SetPixel)
                bitmap->SetPixel(op.x, op.y, pixel);
            else
                bitmap->FillRect({op.x, op.y, op.x + op.width, op.y + op.height}, pixel);
        });
        result = Raster::AnyBitmap::Create(Kernel::Counted<Raster::BitmapBase>(bitmap.Get()));
    });
    return result;
}

TEST_F(EngineFixture, HundredsOfThousandsOfOperationsRoundTripThroughSaveAndReloadToTheSameRender)
{
    auto document = LoadText("many.tsvelm", ManyOperations(0, 512, 100000));
    ASSERT_TRUE(document);
    const DocumentContent content = document->GetContent();
    ASSERT_EQ(content.base.size() + content.history.size(), 100000u);
    const std::string saved = TempPath("many.persona");
    ASSERT_TRUE(Save(*document, saved));
    auto reloaded = Load(saved);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->GetContent(), content);
    const auto render = Render(reloaded);
    EXPECT_TRUE(SameRender(*Render(document), *render));
    EXPECT_TRUE(SameBitmap(render->GetSpread(0).Get(), DrawOneAtATime(content).Get()));
}

// Tile widths differ by sample size (256, 128 and 64 samples): the render drawn
// tile by tile gives the pixels of drawing each operation in order, for many
// small operations and for a few that each cover many tiles.
class TiledRender : public EngineFixture, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(TiledRender, GivesThePixelsOfDrawingOneOperationAtATime)
{
    const std::string large = "velmira-unit 1\nformat " + std::to_string(GetParam()) +
                              "\nspread 700 600 #ffffffff\nrect 0 -10 -10 800 300 #ff000080\n"
                              "rect 0 100 50 500 500 #00ff00ff\npixel 0 699 599 #0000ffff\n"
                              "rect 0 255 0 2 600 #123456ff\n";
    for (const std::string& text : {ManyOperations(GetParam(), 700, 20000), large}) {
        auto document = LoadText("tiled.tsvelm", text);
        ASSERT_TRUE(document);
        EXPECT_TRUE(SameBitmap(Render(document)->GetSpread(0).Get(), DrawOneAtATime(document->GetContent()).Get()));
        PersonaController::GetInstance()->RemoveDocumentController(document);
    }
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, TiledRender, ::testing::Values(0u, 1u, 9u));

TEST_F(EngineFixture, DeduplicationOfManyOperationsRemovesExactlyTheEarlierCopies)
{
    std::string text = ManyOperations(0, 512, 50000);
    // Every seventh of the first 7,000 base lines (each distinct) again at the
    // end: 1,000 first copies that never show.
    std::istringstream lines(text);
    std::vector<std::string> base;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("rect ", 0) == 0 || line.rfind("pixel ", 0) == 0) base.push_back(line);
    std::string copies;
    for (std::size_t n = 0; n < 7000; n += 7) copies += base[n] + "\n";
    auto document = LoadText("dups.tsvelm", text + copies);
    ASSERT_TRUE(document);
    const std::size_t before = document->GetContent().base.size();
    const auto render = Render(document);
    Execute(*document, Kernel::Counted<DocumentCommand>(new DeduplicateTilestoreCommand));
    const DocumentContent after = document->GetContent();
    EXPECT_EQ(after.base.size(), before - 1000);
    // The copies now stand at the end, in their order.
    EXPECT_NE(Engine::WriteUnitDocument(after).find(copies), std::string::npos);
    EXPECT_TRUE(SameRender(*Render(document), *render));
}

// The peak resident set of this process since `Reset`, from /proc.
class PeakMemory {
public:
    static bool Reset() { return bool(std::ofstream("/proc/self/clear_refs") << "5"); }
    static std::uint64_t Kilobytes(const char* field)
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0) return std::stoull(line.substr(std::strlen(field)));
        return 0;
    }
};

TEST_F(EngineFixture, AHugeMalformedLineGivesAShortErrorAndIsNeverCopiedWhole)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the thread sanitizer's shadow memory multiplies the resident set this test bounds";
#endif
    constexpr std::size_t kLineBytes = std::size_t(100) << 20;
    const std::string path = TempPath("huge-line.tsvelm");
    {
        std::ofstream out(path, std::ios::binary);
        out << "velmira-unit 1\nformat 0\nspread 4 4 #000000\npixel 0 1 1 #000000 ";
        const std::string chunk(1 << 20, 'a');
        for (std::size_t done = 0; done < kLineBytes; done += chunk.size()) out << chunk;
        out << "\n";
    }
    if (!PeakMemory::Reset()) GTEST_SKIP() << "the peak resident set cannot be reset here";
    const std::uint64_t startKiB = PeakMemory::Kilobytes("VmRSS:");
    Kernel::testing::TraceCapture trace;
    EXPECT_FALSE(Load(path));
    const std::uint64_t grownKiB = PeakMemory::Kilobytes("VmHWM:") - startKiB;
    std::remove(path.c_str());

    // The file is read whole once; a copy of the line (as the error once made
    // several) would at least double that.
    EXPECT_LT(grownKiB, (kLineBytes + kLineBytes / 2) / 1024);
    const std::string excerpt = "line 4: unexpected \"" + std::string(40, 'a') + "...\"\n";
    EXPECT_NE(trace.Text().find(excerpt), std::string::npos);
    EXPECT_LT(trace.Text().size(), 400u);
}

}  // namespace
