// A drawing colour (8-bit RGBA) as a pixel of each format, by the raster library's one colour rule.
#pragma once

#include "platform/engine/DocumentContent.h"
#include "platform/raster/DynamicPixel.h"

namespace Engine {

template <class B>
typename B::Pixel MapColour(const Rgba8& c)
{
    Raster::DynamicPixel colour;
    colour = Raster::DynamicPixel::RGBA8{{c.r, c.g, c.b, c.a}};
    return colour.Get<B>();
}

}  // namespace Engine
