// The records the raster menu's adjustment layers start from, filled with their fixed defaults.
#pragma once

#include <cstdint>

#include "platform/engine/AdjustmentParams.h"

// Every adjustment layer is added with this opacity and blend mode; Levels, Curves and ChannelMixer also take the
// colour space.
constexpr double kAdjustmentOpacity = -1.0;
constexpr Renderer::FillBlendMode::BlendMode kAdjustmentBlendMode = Renderer::FillBlendMode::AdjustmentDefault;
constexpr Raster::ColourSpace kAdjustmentColourSpace = 0;

// Fill the header from the four values (its unset flag keeps the type's default), clear its other
// fields and set both colour-space names to "role_scene_linear".
void InitOCIOConvertParams(Raster::OCIOConvert::Params& params, std::int64_t left, std::int64_t top, std::int64_t right,
                           std::int64_t bottom);
// All six profiles hold the one shared default profile 0 (or none when the geometry library has none).
void InitCurvesParams(Raster::Curves::Params& params);
// The proof profile is format 4's default (CMYK 8-bit), the display profile format 0's (RGBA 8-bit);
// either may be empty.
void InitSoftProofParams(Raster::SoftProof::Params& params, std::int64_t left, std::int64_t top, std::int64_t right,
                         std::int64_t bottom);

// One fresh record per call: the caller owns it and what it holds.
namespace adjustmentdefaults {

Raster::Exposure::Params Exposure();
Raster::LUT3D::Params LUT3D();
Raster::OCIOConvert::Params OCIO();
Raster::Posterise::Params Posterise();
Raster::Threshold::Params Threshold();
Raster::Levels::Params Levels();
Raster::Curves::Params Curves();
Raster::BrightnessContrast::Params BrightnessContrast();
HSLShiftAdjustmentRasterNode::Params HSLShift();
RecolourAdjustmentRasterNode::Params Recolour();
VibranceAdjustmentRasterNode::Params Vibrance();
WhiteBalanceAdjustmentRasterNode::Params WhiteBalance();
Raster::ColourBalance::Params ColourBalance();
Raster::ChannelMixer::Params ChannelMixer();
Raster::BlackAndWhite::Params BlackAndWhite();
Raster::SoftProof::Params SoftProof();
GradientMapAdjustmentRasterNode::Params GradientMap();
Raster::SelectiveColour::Params SelectiveColour();
ShadowsHighlightsAdjustmentRasterNode::Params ShadowsHighlights();
Raster::LensFilter::Params PhotoFilter();
Raster::SplitToning::Params SplitToning();
Raster::TransformNormals::Params Normals();

}  // namespace adjustmentdefaults
