// Tests of rendering: the colour rule of each format, determinism, memory accounting.
#include <cmath>

#include <gtest/gtest.h>

#include "DocumentEngineTestSupport.h"
#include "platform/engine/ColourMapping.h"
#include "platform/raster/MemoryManager.h"

namespace {

using namespace DocumentEngineTest;

// One spread of 3 x 1: background, then a pixel of `colour` at x = 1.
template <class B>
typename B::Pixel RenderedPixel(const std::string& colour)
{
    // The background #00000000 is fully transparent. The pixel line draws the tested colour at x 1
    // of spread 0.
    auto document = LoadText("colour.tsvelm", "velmira-unit 1\nformat " + std::to_string(B::kFormat) +
                                                  "\nspread 3 1 #00000000\npixel 0 1 0 " + colour + "\n");
    EXPECT_TRUE(document);
    auto render = Render(document);
    // The render stays readable after the document leaves the engine.
    PersonaController::GetInstance()->RemoveDocumentController(document);
    // The template keyword is needed because GetTyped is a member template called on a type that
    // depends on B.
    return render->GetSpread(0)->template GetTyped<B>()->GetPixel(1, 0);
}

TEST_F(EngineFixture, EachFormatMapsTheDrawingColourByItsRule)
{
    using namespace Raster;
    // 16-bit channels are the 8-bit values times 257: 128 gives 32896, 1 gives 257 and 192 gives
    // 49344.
    EXPECT_EQ(RenderedPixel<BitmapRGBA8>("#ff8001c0"), (BitmapRGBA8::Pixel{{255, 128, 1, 192}}));
    EXPECT_EQ(RenderedPixel<BitmapRGBA16>("#ff8001c0"), (BitmapRGBA16::Pixel{{65535, 32896, 257, 49344}}));
    // In float, each 8-bit channel is divided by 255, so 0x33 (51) becomes 51/255.
    EXPECT_EQ(RenderedPixel<BitmapRGBAF>("#ff0033ff"), (BitmapRGBAF::Pixel{{1.0f, 0.0f, 51.0f / 255.0f, 1.0f}}));
    // Grey: Rec. 601 luma, 0.299 r + 0.587 g + 0.114 b rounded.
    EXPECT_EQ(RenderedPixel<BitmapGrey8>("#ff000080"), (BitmapGrey8::Pixel{{76, 128}}));
    // Above, pure red gives 0.299 × 255 = 76.2, rounded to 76, and alpha 0x80 is 128. Here white
    // has luma 255, widened to 65535 like its alpha.
    EXPECT_EQ(RenderedPixel<BitmapGrey16>("#ffffffff"), (BitmapGrey16::Pixel{{65535, 65535}}));
    // CMYK: K = 255 - max; orange (255, 128, 0) is C 0, M 127, Y 255, K 0.
    EXPECT_EQ(RenderedPixel<BitmapCMYK8>("#ff8000ff"), (BitmapCMYK8::Pixel{{0, 127, 255, 0, 255}}));
    // Black has a max of 0, so K is 255 and C, M and Y are 0. For orange, M = 255 − 128 = 127 with
    // K at 0. The fifth word is alpha.
    EXPECT_EQ(RenderedPixel<BitmapCMYK8>("#000000ff"), (BitmapCMYK8::Pixel{{0, 0, 0, 255, 255}}));
    // Lab in ICC v4 words: white is L 100, a = b = 0; black is L 0.
    EXPECT_EQ(RenderedPixel<BitmapLab16>("#ffffffff"), (BitmapLab16::Pixel{{65535, 32896, 32896, 65535}}));
    // Both a and b at 32896 = 128 × 257 mean zero. The last word is alpha, 0 here.
    EXPECT_EQ(RenderedPixel<BitmapLab16>("#00000000"), (BitmapLab16::Pixel{{0, 32896, 32896, 0}}));
}

TEST(ColourMapping, LabOfSaturatedRedMatchesTheStandardValues)
{
    // sRGB red in D50 Lab (Bradford adaptation) is L 54.29, a 80.81, b 69.89.
    const auto red = Engine::MapColour<Raster::BitmapLab16>({255, 0, 0, 255});
    // L is scaled so that 65535 is 100. a and b are stored with 128 × 257 as zero, so word / 257 −
    // 128 gives the signed value.
    EXPECT_NEAR(red[0] * 100.0 / 65535.0, 54.29, 0.05);
    EXPECT_NEAR(red[1] / 257.0 - 128.0, 80.81, 0.05);
    EXPECT_NEAR(red[2] / 257.0 - 128.0, 69.89, 0.05);
    // Grey stays neutral.
    const auto grey = Engine::MapColour<Raster::BitmapLab16>({119, 119, 119, 255});
    // 32896 is zero on the a and b axes; the tolerance of 2 words allows for rounding.
    EXPECT_NEAR(grey[1], 32896, 2);
    EXPECT_NEAR(grey[2], 32896, 2);
}

class RenderFormats : public EngineFixture, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(RenderFormats, RendersAreDeterministicAndDrawTheHistoryOverTheBase)
{
    auto document = LoadText("render.tsvelm", FixtureText(GetParam()));
    ASSERT_TRUE(document);
    // Two renders of one document must match exactly.
    auto first = Render(document), second = Render(document);
    // The fixture text has two spreads, 40 × 30 and 17 wide.
    ASSERT_EQ(first->GetSpreadCount(), 2u);
    EXPECT_TRUE(SameRender(*first, *second));
    const auto* spread = first->GetSpread(0).Get();
    EXPECT_EQ(spread->GetFormat(), GetParam());
    EXPECT_EQ(spread->GetWidth(), 40);
    EXPECT_EQ(spread->GetHeight(), 30);
    EXPECT_EQ(first->GetSpread(1)->GetWidth(), 17);
    // The history's blue square covers part of the base's red rectangle.
    Raster::VisitFormat(GetParam(), [&]<class B>(std::type_identity<B>) {
        const B& bitmap = *spread->GetTyped<B>();
        EXPECT_EQ(bitmap.GetPixel(12, 12), Engine::MapColour<B>({0, 0, 255, 255}));
        EXPECT_EQ(bitmap.GetPixel(5, 5), Engine::MapColour<B>({255, 0, 0, 255}));
        EXPECT_EQ(bitmap.GetPixel(39, 29), Engine::MapColour<B>({0, 255, 0, 128}));
        EXPECT_EQ(bitmap.GetPixel(30, 2), Engine::MapColour<B>({255, 255, 255, 255}));
    });
}

// The test runs once for each entry of kFormats.
INSTANTIATE_TEST_SUITE_P(Formats, RenderFormats, ::testing::ValuesIn(kFormats));

TEST_F(EngineFixture, PlanarMemoryIsExactAndReturnsToZero)
{
    auto* memory = Raster::MemoryManager::Instance();
    // Usage starts from zero, so the counts below are exact.
    ASSERT_EQ(memory->GetPlanarUsage(), 0u);
    auto document = LoadText("small.tsvelm", "velmira-unit 1\nformat 0\nspread 16 16 #ffffffff\n"
                                             "rect 0 2 2 5 5 #ff0000ff\n");
    ASSERT_TRUE(document);
    EXPECT_EQ(memory->GetPlanarUsage(), 0u);  // documents hold drawing operations, not tiles
    // Resetting the peak makes it measure only the render below.
    memory->ResetPlanarPeakUsage();
    {
        auto render = Render(document);
        // A 16 × 16 spread fits in one tile per channel. Four channels at 65536 bytes each give
        // 262144 bytes while the render lives.
        EXPECT_EQ(memory->GetPlanarUsage(), 4u * 65536u);
    }
    EXPECT_EQ(memory->GetPlanarPeakUsage(), 4u * 65536u);  // one tile per channel
    EXPECT_EQ(memory->GetPlanarUsage(), 0u);

    for (std::uint32_t format : kFormats) {
        auto other = LoadText("any.tsvelm", FixtureText(format));
        auto render = Render(other);
        EXPECT_GT(memory->GetPlanarUsage(), 0u);
        // Each render and handle in the loop is released at the end of its iteration.
        PersonaController::GetInstance()->RemoveDocumentController(other);
    }
    // The first document was never removed from the engine. Shutdown drops the engine's reference
    // and Reset drops the caller's, and only after both must usage be back at zero.
    PersonaController::GetInstance()->ShutdownPersona();
    document.Reset();
    EXPECT_EQ(memory->GetPlanarUsage(), 0u);
}

}  // namespace
