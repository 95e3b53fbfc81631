// The engine's default gradient and the journal texts of the adjustment records.
#include "platform/engine/AdjustmentParams.h"

#include "platform/engine/testing/DocumentEngineTesting.h"
#include "platform/kernel/Journal.h"

using platform::Journal;

namespace engine::testing {

// Reads the live count that the LiveTally member of every ColourCubeRGB keeps, widened to a signed
// 64-bit number for the tests.
std::int64_t LiveColourCubes() { return std::int64_t(Engine::LiveTally<Raster::ColourCubeRGB>::Live()); }
std::int64_t LiveGradients() { return std::int64_t(Engine::LiveTally<Gradient>::Live()); }

}  // namespace engine::testing

// Each Params made this way gets a gradient of its own, which then counts toward LiveGradients.
GradientMapAdjustmentRasterNode::Params::Params() : m_gradient(Kernel::MakeCounted<Gradient>())
{
    // Two opaque stops: black at position 0 and white at position 1.
    m_gradient->m_stops = {{0.0f, {0, 0, 0, 1}}, {1.0f, {1, 1, 1, 1}}};
}

namespace EngineJournal {

namespace {

// Joins the values as "[a, b, c]", with ", " only between items; an empty range gives "[]". For
// example, the uint32 values {1, 2} give "[1, 2]".
template <class Range>
std::string List(const Range& values)
{
    std::string out = "[";
    bool first = true;
    for (const auto& v : values) {
        if (!first) out += ", ";
        first = false;
        // v is a const reference, so std::decay_t is needed; is_floating_point of the reference
        // type itself is false. Floating values use the double overload of Journal::Number, and
        // every other value is written as a 64-bit integer.
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>) out += Journal::Number(double(v));
        else out += Journal::Number(std::int64_t(v));
    }
    return out + "]";
}

// Floats are widened to double so that every float field goes through the same Journal::Number
// overload as List's floating values.
std::string FloatText(float v) { return Journal::Number(double(v)); }

}  // namespace

// Each record that holds a header nests this text under a "header" field, in the field order
// written here.
std::string Describe(const Raster::AdjustmentHeader& h)
{
    return Journal::Fields({{"bounds", List(h.m_bounds)},
                            {"hasBounds", Journal::Bool(h.m_hasBounds)},
                            {"linear", Journal::Bool(h.m_linear)},
                            {"reserved", Journal::Integer(h.m_reserved)}});
}

std::string Describe(const Raster::Exposure::Params& p)
{
    return Journal::Fields({{"exposure", FloatText(p.m_exposure)}, {"gamma", FloatText(p.m_gamma)}});
}

std::string Describe(const Raster::LUT3D::Params& p)
{
    // The cube is written as a handle only, not its size or values.
    return Journal::Fields({{"header", Describe(p.m_header)}, {"cube", Journal::Handle("cube", p.m_cube.Get())}});
}

std::string Describe(const Raster::OCIOConvert::Params& p)
{
    // The two colour-space names are written as UTF-8 text through their views.
    return Journal::Fields({{"header", Describe(p.m_header)}, {"source", Journal::Text(p.m_source.view())},
                            {"destination", Journal::Text(p.m_destination.view())}});
}

std::string Describe(const Raster::Posterise::Params& p)
{
    return Journal::Fields({{"levels", Journal::Integer(p.m_levels)}});
}

std::string Describe(const Raster::Threshold::Params& p)
{
    return Journal::Fields(
        {{"threshold", FloatText(p.m_threshold)}, {"low", FloatText(p.m_low)}, {"high", FloatText(p.m_high)}});
}

std::string Describe(const Raster::Levels::Params& p)
{
    return Journal::Fields(
        {{"values", List(p.m_values)}, {"channel", Journal::Integer(p.m_channel)}, {"auto", Journal::Bool(p.m_auto)}});
}

// The profiles are handles, not numbers, so List cannot write them; the list is built by hand. It
// always has six entries, one for each slot of the fixed array.
std::string Describe(const Raster::Curves::Params& p)
{
    std::string profiles = "[";
    // The separator goes only before entries after the first, the same as List's.
    for (std::size_t i = 0; i < p.m_profiles.size(); ++i)
        profiles += (i ? ", " : "") + Journal::Handle("profile", p.m_profiles[i].Get());
    profiles += "]";
    return Journal::Fields(
        {{"profiles", profiles}, {"channel", Journal::Integer(p.m_channel)}, {"amount", FloatText(p.m_amount)}});
}

std::string Describe(const Raster::BrightnessContrast::Params& p)
{
    return Journal::Fields({{"brightness", FloatText(p.m_brightness)},
                            {"contrast", FloatText(p.m_contrast)},
                            {"mode", Journal::Integer(p.m_mode)}});
}

std::string Describe(const Raster::ColourBalance::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)},
                            {"values", List(p.m_values)},
                            {"preserveLuminosity", Journal::Bool(p.m_preserveLuminosity)}});
}

std::string Describe(const Raster::ChannelMixer::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"matrix", List(p.m_matrix)}});
}

std::string Describe(const Raster::BlackAndWhite::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"weights", List(p.m_weights)}});
}

// Both profile fields use the kind "profile", so they can be told apart only by field name and
// handle number.
std::string Describe(const Raster::SoftProof::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)},
                            {"proofProfile", Journal::Handle("profile", p.m_proofProfile.Get())},
                            {"proofIntent", Journal::Integer(p.m_proofIntent)},
                            {"displayProfile", Journal::Handle("profile", p.m_displayProfile.Get())},
                            {"displayIntent", Journal::Integer(p.m_displayIntent)},
                            {"options", Journal::Integer(p.m_options)},
                            {"blackPointCompensation", Journal::Bool(p.m_blackPointCompensation)},
                            {"gamutWarning", Journal::Bool(p.m_gamutWarning)}});
}

std::string Describe(const Raster::SelectiveColour::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)},
                            {"mode", Journal::Integer(p.m_mode)},
                            {"values", List(p.m_values)},
                            {"relative", Journal::Bool(p.m_relative)}});
}

// The filter colour is listed by the pixel's channel values.
std::string Describe(const Raster::LensFilter::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)},
                            {"colour", List(p.m_colour.channel)},
                            {"density", FloatText(p.m_density)},
                            {"preserveLuminosity", Journal::Bool(p.m_preserveLuminosity)}});
}

std::string Describe(const Raster::SplitToning::Params& p)
{
    return Journal::Fields(
        {{"header", Describe(p.m_header)}, {"values", List(p.m_values)}, {"balance", FloatText(p.m_balance)}});
}

std::string Describe(const Raster::TransformNormals::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)},
                            {"rotation", FloatText(p.m_rotation)},
                            {"scale", FloatText(p.m_scale)},
                            {"mode", Journal::Integer(p.m_mode)}});
}

std::string Describe(const HSLShiftAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"mode", Journal::Integer(p.m_mode)},
                            {"values", List(p.m_values)},
                            {"ranges", List(p.m_ranges)},
                            {"colourise", Journal::Bool(p.m_colourise)}});
}

std::string Describe(const RecolourAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"hue", FloatText(p.m_hue)},
                            {"saturation", FloatText(p.m_saturation)},
                            {"lightness", FloatText(p.m_lightness)}});
}

std::string Describe(const VibranceAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"version", Journal::Integer(p.m_version)},
                            {"vibrance", FloatText(p.m_vibrance)},
                            {"saturation", FloatText(p.m_saturation)}});
}

std::string Describe(const WhiteBalanceAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"version", Journal::Integer(p.m_version)},
                            {"whiteBalance", FloatText(p.m_whiteBalance)},
                            {"tint", FloatText(p.m_tint)}});
}

std::string Describe(const ShadowsHighlightsAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"shadows", FloatText(p.m_shadows)}, {"highlights", FloatText(p.m_highlights)}});
}

// Only the gradient's handle is written; its stops are not.
std::string Describe(const GradientMapAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"gradient", Journal::Handle("gradient", p.m_gradient.Get())}});
}

// The four components always appear in r, g, b, a order.
std::string Describe(const Renderer::Colour& c)
{
    return Journal::Fields(
        {{"r", FloatText(c.r)}, {"g", FloatText(c.g)}, {"b", FloatText(c.b)}, {"a", FloatText(c.a)}});
}

}  // namespace EngineJournal
