// The adjustment layers' starting records: the fixed values each new layer is given.
#include "commands/RasterAdjustmentDefaults.h"

#include "platform/raster/FormatCode.h"

namespace {

// Builds the starting parameter records for raster adjustment layers. The three Init functions
// fill a caller's record in place, first setting its header through the shared helper and then the
// type's own fields. The functions in adjustmentdefaults either wrap those with all-zero bounds or
// return a record built from literals, using ZeroHeader where the record leads with a header.
// Every call builds a new record, and nothing is cached between calls.
constexpr const char* kSceneLinear = "role_scene_linear";

// The header's defined values; its unset flag keeps the type's own default.
void SetAdjustmentHeader(Raster::AdjustmentHeader& header, std::int64_t left, std::int64_t top, std::int64_t right,
                         std::int64_t bottom)
{
    // The bounds are stored in the order given, with no check that right and left, or bottom and
    // top, are in order, so the all-zero bounds pass through unchanged.
    header.m_bounds = {left, top, right, bottom};
    header.m_linear = false;
    header.m_reserved = 0;
}

// Records that have no extent when they are created start from this: all four bounds zero and the
// same cleared fields as the Init functions.
Raster::AdjustmentHeader ZeroHeader()
{
    Raster::AdjustmentHeader header;
    SetAdjustmentHeader(header, 0, 0, 0, 0);
    return header;
}

}  // namespace

void InitOCIOConvertParams(Raster::OCIOConvert::Params& params, std::int64_t left, std::int64_t top, std::int64_t right,
                           std::int64_t bottom)
{
    SetAdjustmentHeader(params.m_header, left, top, right, bottom);
    // Source and destination name the same role, and each gets its own string built from the one
    // literal.
    params.m_source = Kernel::StringT<Kernel::TEncUtf8>(kSceneLinear);
    params.m_destination = Kernel::StringT<Kernel::TEncUtf8>(kSceneLinear);
}

void InitCurvesParams(Raster::Curves::Params& params)
{
    // One profile object shared by all six channels, not six copies.
    const Kernel::Counted<Geometry::SplineProfile> profile = Geometry::Spline::GetDefaultProfile(0);
    // Every slot receives the same counted handle, so a change made to the profile object through
    // one channel shows in all six; a null default profile leaves all six null.
    for (auto& each : params.m_profiles) each = profile;
    params.m_channel = 0;
    params.m_amount = 1.0f;
}

void InitSoftProofParams(Raster::SoftProof::Params& params, std::int64_t left, std::int64_t top, std::int64_t right,
                         std::int64_t bottom)
{
    SetAdjustmentHeader(params.m_header, left, top, right, bottom);
    Raster::ICCManager* colours = Raster::ICCManager::GetInstance();
    // Both profiles come from the ICC manager's defaults at the moment of the call, so two calls
    // can differ if those defaults change in between.
    params.m_proofProfile = colours->GetDefaultProfileForFormat(Raster::kFormatCMYK8);
    params.m_proofIntent = 0;
    params.m_displayProfile = colours->GetDefaultProfileForFormat(Raster::kFormatRGBA8);
    params.m_displayIntent = 1;
    params.m_options = 3;
    params.m_blackPointCompensation = true;
    params.m_gamutWarning = false;
}

namespace adjustmentdefaults {

Raster::Exposure::Params Exposure() { return {0.0f, 2.2f}; }

// A new colour cube is made per call, so two LUT3D records never share one.
Raster::LUT3D::Params LUT3D() { return {ZeroHeader(), Kernel::MakeCounted<Raster::ColourCubeRGB>()}; }

Raster::OCIOConvert::Params OCIO()
{
    Raster::OCIOConvert::Params params;
    InitOCIOConvertParams(params, 0, 0, 0, 0);
    return params;
}

Raster::Posterise::Params Posterise() { return {4}; }

Raster::Threshold::Params Threshold() { return {0.5f, 0.0f, 1.0f}; }

Raster::Levels::Params Levels()
{
    Raster::Levels::Params params;
    params.m_values = {0, 1, 1, 0, 1,  0, 0, 0, 0, 0,  1, 1, 1, 1, 1,
                       1, 1, 1, 1, 1,  0, 0, 0, 0, 0,  1, 1, 1, 1, 1};
    params.m_channel = 0;
    params.m_auto = false;
    return params;
}

Raster::Curves::Params Curves()
{
    Raster::Curves::Params params;
    InitCurvesParams(params);
    return params;
}

Raster::BrightnessContrast::Params BrightnessContrast() { return {1.0f, 0.0f, 0}; }

HSLShiftAdjustmentRasterNode::Params HSLShift()
{
    HSLShiftAdjustmentRasterNode::Params params;
    params.m_mode = 2;
    // The values start zeroed. In the loop below, range 0's corners work out to 315, 345, (375 %
    // 360) = 15 and 45, with the modulo wrapping the last two past 360.
    params.m_values = {};
    // Six ranges of 90 degrees in steps of 30, around 0, 60, 120, 180, 240 and 300.
    for (int range = 0; range < 6; ++range)
        for (int corner = 0; corner < 4; ++corner) params.m_ranges[range * 4 + corner] = float((315 + 60 * range + 30 * corner) % 360);
    params.m_colourise = false;
    return params;
}

RecolourAdjustmentRasterNode::Params Recolour() { return {0.0f, 1.0f, 0.0f}; }

VibranceAdjustmentRasterNode::Params Vibrance() { return {2, 0.0f, 0.0f}; }

WhiteBalanceAdjustmentRasterNode::Params WhiteBalance() { return {2, 0.0f, 0.0f}; }

Raster::ColourBalance::Params ColourBalance() { return {ZeroHeader(), {}, false}; }

Raster::ChannelMixer::Params ChannelMixer()
{
    // Five rows of six: row r passes channel r + 1 through.
    Raster::ChannelMixer::Params params{ZeroHeader(), std::vector<float>(30, 0.0f)};
    // Row 0 sets index 1, and row 4 sets 4 * 6 + 4 + 1 = 29, the last of the 30 entries; column 0
    // of every row stays zero.
    for (int row = 0; row < 5; ++row) params.m_matrix[row * 6 + row + 1] = 1.0f;
    return params;
}

Raster::BlackAndWhite::Params BlackAndWhite() { return {ZeroHeader(), {1, 1, 1, 1, 1, 1}}; }

Raster::SoftProof::Params SoftProof()
{
    Raster::SoftProof::Params params;
    InitSoftProofParams(params, 0, 0, 0, 0);
    return params;
}

GradientMapAdjustmentRasterNode::Params GradientMap() { return {}; }

Raster::SelectiveColour::Params SelectiveColour() { return {ZeroHeader(), 2, std::vector<std::uint32_t>(36, 0), true}; }

ShadowsHighlightsAdjustmentRasterNode::Params ShadowsHighlights() { return {0.0f, 0.0f}; }

Raster::LensFilter::Params PhotoFilter()
{
    // The colour is the 8-bit RGBA pixel itself: the engine's dynamic pixel type is not linked here.
    return {ZeroHeader(), Raster::LensFilter::RGBA8{{236, 138, 0, 255}}, 0.5f, true};
}

Raster::SplitToning::Params SplitToning() { return {ZeroHeader(), {}, 0.5f}; }

Raster::TransformNormals::Params Normals() { return {ZeroHeader(), 0.0f, 1.0f, 0}; }

}  // namespace adjustmentdefaults
