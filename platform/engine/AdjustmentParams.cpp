// The engine's default gradient and the journal texts of the adjustment records.
#include "platform/engine/AdjustmentParams.h"

#include <atomic>

#include "platform/engine/testing/EngineTesting.h"
#include "platform/kernel/Journal.h"

using platform::Journal;

namespace {

// Counted so that tests see every cube and gradient a record held released.
std::atomic<std::int64_t> g_liveColourCubes{0};
std::atomic<std::int64_t> g_liveGradients{0};

}  // namespace

namespace Raster {

ColourCubeRGB::ColourCubeRGB() { ++g_liveColourCubes; }
ColourCubeRGB::ColourCubeRGB(const ColourCubeRGB& other) : Kernel::Countable(other), m_size(other.m_size), m_values(other.m_values)
{
    ++g_liveColourCubes;
}
ColourCubeRGB::~ColourCubeRGB() { --g_liveColourCubes; }

}  // namespace Raster

Gradient::Gradient() { ++g_liveGradients; }
Gradient::Gradient(const Gradient& other) : Kernel::Countable(other), m_stops(other.m_stops) { ++g_liveGradients; }
Gradient::~Gradient() { --g_liveGradients; }

namespace engine::testing {

std::int64_t LiveColourCubes() { return g_liveColourCubes.load(); }
std::int64_t LiveGradients() { return g_liveGradients.load(); }

}  // namespace engine::testing

GradientMapAdjustmentRasterNode::Params::Params() : m_gradient(Kernel::MakeCounted<Gradient>())
{
    m_gradient->m_stops = {{0.0f, {0, 0, 0, 1}}, {1.0f, {1, 1, 1, 1}}};
}

namespace EngineJournal {

namespace {

template <class Range>
std::string List(const Range& values)
{
    std::string out = "[";
    bool first = true;
    for (const auto& v : values) {
        if (!first) out += ", ";
        first = false;
        if constexpr (std::is_floating_point_v<std::decay_t<decltype(v)>>) out += Journal::Number(double(v));
        else out += Journal::Number(std::int64_t(v));
    }
    return out + "]";
}

std::string F(float v) { return Journal::Number(double(v)); }
std::string I(std::int64_t v) { return Journal::Number(v); }
std::string B(bool v) { return Journal::Bool(v); }

}  // namespace

std::string Describe(const Raster::AdjustmentHeader& h)
{
    return Journal::Fields({{"bounds", List(h.m_bounds)}, {"hasBounds", B(h.m_hasBounds)}, {"linear", B(h.m_linear)},
                            {"reserved", I(h.m_reserved)}});
}

std::string Describe(const Raster::Exposure::Params& p)
{
    return Journal::Fields({{"exposure", F(p.m_exposure)}, {"gamma", F(p.m_gamma)}});
}

std::string Describe(const Raster::LUT3D::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"cube", Journal::Handle("cube", p.m_cube.Get())}});
}

std::string Describe(const Raster::OCIOConvert::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"source", Journal::Text(p.m_source.view())},
                            {"destination", Journal::Text(p.m_destination.view())}});
}

std::string Describe(const Raster::Posterise::Params& p) { return Journal::Fields({{"levels", I(p.m_levels)}}); }

std::string Describe(const Raster::Threshold::Params& p)
{
    return Journal::Fields({{"threshold", F(p.m_threshold)}, {"low", F(p.m_low)}, {"high", F(p.m_high)}});
}

std::string Describe(const Raster::Levels::Params& p)
{
    return Journal::Fields({{"values", List(p.m_values)}, {"channel", I(p.m_channel)}, {"auto", B(p.m_auto)}});
}

std::string Describe(const Raster::Curves::Params& p)
{
    std::string profiles = "[";
    for (std::size_t i = 0; i < p.m_profiles.size(); ++i)
        profiles += (i ? ", " : "") + Journal::Handle("profile", p.m_profiles[i].Get());
    profiles += "]";
    return Journal::Fields({{"profiles", profiles}, {"channel", I(p.m_channel)}, {"amount", F(p.m_amount)}});
}

std::string Describe(const Raster::BrightnessContrast::Params& p)
{
    return Journal::Fields({{"brightness", F(p.m_brightness)}, {"contrast", F(p.m_contrast)}, {"mode", I(p.m_mode)}});
}

std::string Describe(const Raster::ColourBalance::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"values", List(p.m_values)},
                            {"preserveLuminosity", B(p.m_preserveLuminosity)}});
}

std::string Describe(const Raster::ChannelMixer::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"matrix", List(p.m_matrix)}});
}

std::string Describe(const Raster::BlackAndWhite::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"weights", List(p.m_weights)}});
}

std::string Describe(const Raster::SoftProof::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)},
                            {"proofProfile", Journal::Handle("profile", p.m_proofProfile.Get())},
                            {"proofIntent", I(p.m_proofIntent)},
                            {"displayProfile", Journal::Handle("profile", p.m_displayProfile.Get())},
                            {"displayIntent", I(p.m_displayIntent)}, {"options", I(p.m_options)},
                            {"blackPointCompensation", B(p.m_blackPointCompensation)},
                            {"gamutWarning", B(p.m_gamutWarning)}});
}

std::string Describe(const Raster::SelectiveColour::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"mode", I(p.m_mode)}, {"values", List(p.m_values)},
                            {"relative", B(p.m_relative)}});
}

std::string Describe(const Raster::LensFilter::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"colour", List(p.m_colour.channel)},
                            {"density", F(p.m_density)}, {"preserveLuminosity", B(p.m_preserveLuminosity)}});
}

std::string Describe(const Raster::SplitToning::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"values", List(p.m_values)}, {"balance", F(p.m_balance)}});
}

std::string Describe(const Raster::TransformNormals::Params& p)
{
    return Journal::Fields({{"header", Describe(p.m_header)}, {"rotation", F(p.m_rotation)}, {"scale", F(p.m_scale)},
                            {"mode", I(p.m_mode)}});
}

std::string Describe(const HSLShiftAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"mode", I(p.m_mode)}, {"values", List(p.m_values)}, {"ranges", List(p.m_ranges)},
                            {"colourise", B(p.m_colourise)}});
}

std::string Describe(const RecolourAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"hue", F(p.m_hue)}, {"saturation", F(p.m_saturation)}, {"lightness", F(p.m_lightness)}});
}

std::string Describe(const VibranceAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"version", I(p.m_version)}, {"vibrance", F(p.m_vibrance)}, {"saturation", F(p.m_saturation)}});
}

std::string Describe(const WhiteBalanceAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"version", I(p.m_version)}, {"whiteBalance", F(p.m_whiteBalance)}, {"tint", F(p.m_tint)}});
}

std::string Describe(const ShadowsHighlightsAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"shadows", F(p.m_shadows)}, {"highlights", F(p.m_highlights)}});
}

std::string Describe(const GradientMapAdjustmentRasterNode::Params& p)
{
    return Journal::Fields({{"gradient", Journal::Handle("gradient", p.m_gradient.Get())}});
}

std::string Describe(const Renderer::Colour& c)
{
    return Journal::Fields({{"r", F(c.r)}, {"g", F(c.g)}, {"b", F(c.b)}, {"a", F(c.a)}});
}

}  // namespace EngineJournal
