// The colour rule: an 8-bit RGBA colour as grey, CMYK and Lab, checked against independent computations.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/raster/DynamicPixel.h"
#include "platform/raster/ICCManager.h"

namespace Raster {
namespace {

using RGBA = DynamicPixel::RGBA8;

// Lab words of an sRGB colour by Little CMS, from its own sRGB profile to its
// D50 Lab profile in double precision, encoded as ICC v4 words.
class LabOracle {
public:
    // Builds an sRGB to D50 Lab transform with optimisation and caching off, so each colour goes
    // through the full double-precision pipeline. The profiles can be closed once the transform
    // exists.
    LabOracle()
    {
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        cmsHPROFILE lab = cmsCreateLab4Profile(cmsD50_xyY());
        m_transform = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
        cmsCloseProfile(srgb);
        cmsCloseProfile(lab);
    }
    ~LabOracle()
    {
        // The transform may be null if creation failed; Ready reports this, and only a non-null
        // transform is deleted.
        if (m_transform) cmsDeleteTransform(m_transform);
    }
    // Copying is disabled so that two objects never delete the same transform.
    LabOracle(const LabOracle&) = delete;
    LabOracle& operator=(const LabOracle&) = delete;

    bool Ready() const { return m_transform != nullptr; }
    BitmapLab16::Pixel operator()(const RGBA& colour) const
    {
        // Bytes are scaled to 0 to 1 for the double-precision RGB input.
        const double rgb[3] = {colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0};
        cmsCIELab lab;
        cmsDoTransform(m_transform, rgb, &lab, 1);
        cmsUInt16Number words[3];
        cmsFloat2LabEncoded(words, &lab);
        // Alpha is scaled by 257, so 255 maps to 65535 and 128 to 32896.
        return {{words[0], words[1], words[2], std::uint16_t(colour[3] * 257)}};
    }

private:
    cmsHTRANSFORM m_transform = nullptr;
};

// Assigns the RGBA8 colour to a DynamicPixel and reads it back as format B's pixel.
template <class B>
typename B::Pixel As(const RGBA& colour)
{
    DynamicPixel pixel;
    pixel = colour;
    return pixel.Get<B>();
}

// Rec. 601 luma in exact decimal weights, rounded half up.
double Luma(const RGBA& c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }
// Adds 0.5 and floors, so 127.5 becomes 128.
std::uint16_t Rounded(double v) { return std::uint16_t(std::floor(v + 0.5)); }

TEST(DynamicPixelTest, CornersOfEverySpaceMatchIndependentValues)
{
    const LabOracle lab;
    ASSERT_TRUE(lab.Ready());
    struct Case {
        const char* name;
        RGBA colour;
        BitmapCMYK8::Pixel cmyk;
    };
    // CMYK is the complement of RGB with alpha last: red (255, 0, 0) gives C 0, M 255, Y 255.
    // Greys go wholly into K, so 128 becomes K 127.
    const Case cases[] = {
        {"black", {{0, 0, 0, 255}}, {{0, 0, 0, 255, 255}}},
        {"white", {{255, 255, 255, 255}}, {{0, 0, 0, 0, 255}}},
        {"red", {{255, 0, 0, 255}}, {{0, 255, 255, 0, 255}}},
        {"green", {{0, 255, 0, 255}}, {{255, 0, 255, 0, 255}}},
        {"blue", {{0, 0, 255, 255}}, {{255, 255, 0, 0, 255}}},
        {"cyan", {{0, 255, 255, 255}}, {{255, 0, 0, 0, 255}}},
        {"magenta", {{255, 0, 255, 255}}, {{0, 255, 0, 0, 255}}},
        {"yellow", {{255, 255, 0, 255}}, {{0, 0, 255, 0, 255}}},
        {"mid grey, half alpha", {{128, 128, 128, 128}}, {{0, 0, 0, 127, 128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mid grey gives luma exactly 128, so grey8 expects 128 and grey16 expects 128 * 257 =
        // 32896.
        const double luma = Luma(c.colour);
        EXPECT_EQ(As<BitmapGrey8>(c.colour), (BitmapGrey8::Pixel{{std::uint8_t(Rounded(luma)), c.colour[3]}}));
        EXPECT_EQ(As<BitmapGrey16>(c.colour),
                  (BitmapGrey16::Pixel{{Rounded(luma * 257.0), std::uint16_t(c.colour[3] * 257)}}));
        EXPECT_EQ(As<BitmapCMYK8>(c.colour), c.cmyk);
        EXPECT_EQ(As<BitmapLab16>(c.colour), lab(c.colour));
        EXPECT_EQ(As<BitmapRGBA16>(c.colour), (BitmapRGBA16::Pixel{{std::uint16_t(c.colour[0] * 257),
                                                                    std::uint16_t(c.colour[1] * 257),
                                                                    std::uint16_t(c.colour[2] * 257),
                                                                    std::uint16_t(c.colour[3] * 257)}}));
        // Float channels are bytes divided by 255, so 128 gives about 0.502.
        EXPECT_EQ(As<BitmapRGBAF>(c.colour), (BitmapRGBAF::Pixel{{c.colour[0] / 255.0f, c.colour[1] / 255.0f,
                                                                  c.colour[2] / 255.0f, c.colour[3] / 255.0f}}));
    }
    // The neutral axis is exact, not merely close.
    EXPECT_EQ(As<BitmapLab16>(RGBA{{255, 255, 255, 255}}), (BitmapLab16::Pixel{{65535, 32896, 32896, 65535}}));
}

TEST(DynamicPixelTest, LabFollowsLittleCMSAcrossTheCube)
{
    // Little CMS evaluates its pipeline stages in single precision, which moves
    // a word that lies near a rounding boundary by one.
    constexpr int kSinglePrecisionWords = 1;
    const LabOracle lab;
    ASSERT_TRUE(lab.Ready());
    int worst = 0;
    // Steps of 15 reach 255 exactly, giving 18 values per axis and 5832 colours with every corner
    // of the cube included.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 15) {
                const RGBA colour{{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255}};
                const auto ours = As<BitmapLab16>(colour), theirs = lab(colour);
                // Only L, a and b are compared; alpha is fixed at 255.
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(ours[c]) - int(theirs[c])));
            }
    EXPECT_LE(worst, kSinglePrecisionWords);
}

TEST(DynamicPixelTest, LabReturnsThroughTheFixedLabToRGBConversion)
{
    constexpr float kSameByte = 0.5f;  // the way back rounds to the byte the colour started from
    for (RGBA colour : {RGBA{{0, 0, 0, 255}}, RGBA{{255, 255, 255, 255}}, RGBA{{255, 0, 0, 255}},
                        RGBA{{0, 255, 255, 255}}, RGBA{{128, 128, 128, 255}}, RGBA{{30, 200, 90, 255}}}) {
        const auto words = As<BitmapLab16>(colour);
        float rgba[4] = {};
        // One Lab pixel comes back as float RGBA in the range 0 to 1, so multiplying by 255
        // returns to the byte scale.
        ICCManager::GetInstance()->DoLABA16ToRGBAFTransform(words.channel, rgba, 1);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(rgba[c] * 255.0f, colour[c], kSameByte) << int(colour[0]) << " channel " << c;
    }
}

}  // namespace
}  // namespace Raster
