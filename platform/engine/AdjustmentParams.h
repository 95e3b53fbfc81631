// Parameter records of the adjustment layers, and the renderer's blend modes and colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/GeometryCurves.h"
#include "platform/engine/LiveTally.h"
#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"
#include "platform/raster/Channels.h"
#include "platform/raster/ICCManager.h"
#include "platform/raster/Pixel.h"

namespace Renderer {

// The enumerators count up from 0, so Normal is 0 and Erase is 31. Values 32 to 36 have no name
// here.
struct FillBlendMode {
    // 0 to 31 are the layer blend modes; adjustment layers use values above
    // them (37: the adjustment's own default).
    enum BlendMode : std::int32_t {
        Normal = 0, Darken, DarkerColor, Multiply, ColourBurn, LinearBurn, Lighten, LighterColor, Screen,
        ColourDodge, Add, Overlay, SoftLight, HardLight, VividLight, PinLight, LinearLight, HardMix, Difference,
        Exclusion, Subtract, Divide, Hue, Saturation, Luminosity, Colour, Average, Negation, Reflect, Glow,
        ContrastInvert, Erase,
        // An alias for Erase (31), the top of the layer range, so it adds no new value.
        LastLayerMode = Erase,
        AdjustmentDefault = 37,
    };
};

// The defaults are opaque black. The defaulted == compares all four floats exactly, so a NaN
// component never compares equal.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace Renderer

namespace Raster {

using ColourSpace = std::int32_t;
using BlendModeType = std::int32_t;

// The header that ten of the records start with.
struct AdjustmentHeader {
    // Four signed 64-bit values, zeroed by default; Describe writes them as one list.
    std::array<std::int64_t, 4> m_bounds{};
    bool m_hasBounds = false;  // no caller sets it: defaults to false
    bool m_linear = false;
    std::int64_t m_reserved = 0;
};

// A 3-D colour lookup table.
class ColourCubeRGB : public virtual Kernel::Countable {
public:
    // Nothing in this class ties the length of m_values to m_size.
    std::uint32_t m_size = 0;
    std::vector<float> m_values;
    Engine::LiveTally<ColourCubeRGB> m_tally;  // tests see every cube released
};

struct Exposure { struct Params { float m_exposure = 0; float m_gamma = 0; }; };
// m_cube starts empty; the journal writes it as a handle, never as cube data.
struct LUT3D { struct Params { AdjustmentHeader m_header; Kernel::Counted<ColourCubeRGB> m_cube; }; };
struct OCIOConvert {
    // Both colour-space names are held as UTF-8 strings.
    struct Params { AdjustmentHeader m_header; Kernel::StringT<Kernel::TEncUtf8> m_source, m_destination; };
};
struct Posterise { struct Params { std::int32_t m_levels = 0; }; };
struct Threshold { struct Params { float m_threshold = 0, m_low = 0, m_high = 0; }; };
struct Levels {
    // Thirty floats zeroed by the {} initializer, plus the channel and the auto flag.
    struct Params { std::array<float, 30> m_values{}; std::uint32_t m_channel = 0; bool m_auto = false; };
};
struct Curves {
    struct Params {
        // Six profile slots; Describe always lists all six handles.
        std::array<Kernel::Counted<Geometry::SplineProfile>, 6> m_profiles;
        std::uint32_t m_channel = 0;
        float m_amount = 0;
    };
};
struct BrightnessContrast { struct Params { float m_brightness = 0, m_contrast = 0; std::int32_t m_mode = 0; }; };
struct ColourBalance {
    // Nine unsigned values, zeroed by default.
    struct Params { AdjustmentHeader m_header; std::array<std::uint32_t, 9> m_values{}; bool m_preserveLuminosity = false; };
};
// Unlike the fixed arrays of the other records, m_matrix is a vector, so its length is whatever
// the record filled in; List writes every entry it holds.
struct ChannelMixer {
    // m_matrix is the record's own block (30 values: 5 rows of 6).
    struct Params { AdjustmentHeader m_header; std::vector<float> m_matrix; };
};
// Six weights, zeroed by default.
struct BlackAndWhite { struct Params { AdjustmentHeader m_header; std::array<float, 6> m_weights{}; }; };
struct SoftProof {
    struct Params {
        AdjustmentHeader m_header;
        // Held apart from m_displayProfile; each one is journalled as its own "profile" handle.
        Kernel::Counted<ICCProfile> m_proofProfile;
        std::uint32_t m_proofIntent = 0;
        Kernel::Counted<ICCProfile> m_displayProfile;
        std::uint32_t m_displayIntent = 0;
        std::uint32_t m_options = 0;
        bool m_blackPointCompensation = false;
        bool m_gamutWarning = false;
    };
};
struct SelectiveColour {
    // m_values is the record's own block (36 values).
    struct Params { AdjustmentHeader m_header; std::uint16_t m_mode = 0; std::vector<std::uint32_t> m_values; bool m_relative = false; };
};
struct LensFilter {
    using RGBA8 = Pixel<Red8, Green8, Blue8, Alpha8, X5>;
    // The colour is an RGBA8 pixel, and Describe lists its channel values.
    struct Params { AdjustmentHeader m_header; RGBA8 m_colour; float m_density = 0; bool m_preserveLuminosity = false; };
};
struct SplitToning {
    // Four unsigned values and one float balance, zeroed by default.
    struct Params { AdjustmentHeader m_header; std::array<std::uint32_t, 4> m_values{}; float m_balance = 0; };
};
struct TransformNormals {
    // The mode is 16-bit here, as in SelectiveColour and HSLShift; the journal widens it to an
    // integer.
    struct Params { AdjustmentHeader m_header; float m_rotation = 0; float m_scale = 0; std::uint16_t m_mode = 0; };
};

}  // namespace Raster

// The document engine's own adjustment nodes' records.
struct HSLShiftAdjustmentRasterNode {
    // Twenty-one unsigned values and twenty-four floats, all zeroed by default.
    struct Params {
        std::uint16_t m_mode = 0;
        std::array<std::uint32_t, 21> m_values{};
        std::array<float, 24> m_ranges{};  // six hue ranges of four angles
        bool m_colourise = false;
    };
};
struct RecolourAdjustmentRasterNode { struct Params { float m_hue = 0, m_saturation = 0, m_lightness = 0; }; };
// The version fields are signed 32-bit, and Describe writes each one as an integer.
struct VibranceAdjustmentRasterNode { struct Params { std::int32_t m_version = 0; float m_vibrance = 0, m_saturation = 0; }; };
struct WhiteBalanceAdjustmentRasterNode { struct Params { std::int32_t m_version = 0; float m_whiteBalance = 0, m_tint = 0; }; };
struct ShadowsHighlightsAdjustmentRasterNode { struct Params { float m_shadows = 0, m_highlights = 0; }; };

// A gradient of colour stops.
class Gradient : public virtual Kernel::Countable {
public:
    // A position and a colour; the default gradient puts its stops at 0 and 1.
    struct Stop { float position; Renderer::Colour colour; };
    // The shown code does not sort or check the stop positions.
    std::vector<Stop> m_stops;
    Engine::LiveTally<Gradient> m_tally;  // tests see every gradient released
};

struct GradientMapAdjustmentRasterNode {
    // Made with the engine's default gradient: black to white.
    struct Params {
        // Defined out of line, where it makes the black-to-white gradient.
        Params();
        Kernel::Counted<Gradient> m_gradient;
    };
};

// Journal texts of the records: their fields, handles as "kind#N".
namespace EngineJournal {
// There is one overload per record type; each returns Journal::Fields text, and a record that
// holds a header nests this header's text in it.
std::string Describe(const Raster::AdjustmentHeader& header);
std::string Describe(const Raster::Exposure::Params& p);
std::string Describe(const Raster::LUT3D::Params& p);
std::string Describe(const Raster::OCIOConvert::Params& p);
std::string Describe(const Raster::Posterise::Params& p);
std::string Describe(const Raster::Threshold::Params& p);
std::string Describe(const Raster::Levels::Params& p);
std::string Describe(const Raster::Curves::Params& p);
std::string Describe(const Raster::BrightnessContrast::Params& p);
std::string Describe(const Raster::ColourBalance::Params& p);
std::string Describe(const Raster::ChannelMixer::Params& p);
std::string Describe(const Raster::BlackAndWhite::Params& p);
std::string Describe(const Raster::SoftProof::Params& p);
std::string Describe(const Raster::SelectiveColour::Params& p);
std::string Describe(const Raster::LensFilter::Params& p);
std::string Describe(const Raster::SplitToning::Params& p);
std::string Describe(const Raster::TransformNormals::Params& p);
std::string Describe(const HSLShiftAdjustmentRasterNode::Params& p);
std::string Describe(const RecolourAdjustmentRasterNode::Params& p);
std::string Describe(const VibranceAdjustmentRasterNode::Params& p);
std::string Describe(const WhiteBalanceAdjustmentRasterNode::Params& p);
std::string Describe(const ShadowsHighlightsAdjustmentRasterNode::Params& p);
std::string Describe(const GradientMapAdjustmentRasterNode::Params& p);
std::string Describe(const Renderer::Colour& c);
}  // namespace EngineJournal
