// Per-format conversion of unconverted PNG rows: one pixel, or a 32-pixel span, to 8-bit RGBA.
#pragma once

#include <cstdint>

#include "platform/raster/Formats.h"
#include "platform/raster/ICCManager.h"
#include "rastercompare/PNGChannelRules.h"
#include "rastercompare/PNGPixelAccessor.h"

// Pixel(in, out) reads the samples at the read accessor's pointers; Span(in,
// scratch) answers the converted planes (`scratch` filled, or the input itself
// when it is already 8-bit RGBA). A span gives exactly the bytes its 32 pixels
// give one by one. Colour is never combined with alpha.
template <class B>
struct PNGUnconvertedRules;

template <>
struct PNGUnconvertedRules<Raster::BitmapRGBA8> {
    template <class Accessor>
    static void Pixel(const Accessor& in, std::uint8_t out[4])
    {
        for (int c = 0; c < 4; ++c) out[c] = *in.Pointer(c);
    }
    static const PNGOutputSpan& Span(const Raster::BitmapRGBA8::Span& in, PNGOutputSpan&) { return in; }
};

template <>
struct PNGUnconvertedRules<Raster::BitmapRGBA16> {
    template <class Accessor>
    static void Pixel(const Accessor& in, std::uint8_t out[4])
    {
        for (int c = 0; c < 4; ++c) out[c] = Scale16To8(*in.Pointer(c));
    }
    static const PNGOutputSpan& Span(const Raster::BitmapRGBA16::Span& in, PNGOutputSpan& out)
    {
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 32; ++i) out.samples[c][i] = Scale16To8(in.samples[c][i]);
        return out;
    }
};

template <>
struct PNGUnconvertedRules<Raster::BitmapRGBAF> {
    template <class Accessor>
    static void Pixel(const Accessor& in, std::uint8_t out[4])
    {
        for (int c = 0; c < 3; ++c) out[c] = ColourFloatTo8(*in.Pointer(c));
        out[3] = AlphaFloatTo8(*in.Pointer(3));
    }
    static const PNGOutputSpan& Span(const Raster::BitmapRGBAF::Span& in, PNGOutputSpan& out)
    {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 32; ++i) out.samples[c][i] = ColourFloatTo8(in.samples[c][i]);
        for (int i = 0; i < 32; ++i) out.samples[3][i] = AlphaFloatTo8(in.samples[3][i]);
        return out;
    }
};

// Grey: the intensity goes to red, green and blue alike.
template <>
struct PNGUnconvertedRules<Raster::BitmapGrey8> {
    template <class Accessor>
    static void Pixel(const Accessor& in, std::uint8_t out[4])
    {
        out[0] = out[1] = out[2] = *in.Pointer(0);
        out[3] = *in.Pointer(1);
    }
    static const PNGOutputSpan& Span(const Raster::BitmapGrey8::Span& in, PNGOutputSpan& out)
    {
        for (int i = 0; i < 32; ++i) {
            out.samples[0][i] = out.samples[1][i] = out.samples[2][i] = in.samples[0][i];
            out.samples[3][i] = in.samples[1][i];
        }
        return out;
    }
};

template <>
struct PNGUnconvertedRules<Raster::BitmapGrey16> {
    template <class Accessor>
    static void Pixel(const Accessor& in, std::uint8_t out[4])
    {
        out[0] = out[1] = out[2] = Scale16To8(*in.Pointer(0));
        out[3] = Scale16To8(*in.Pointer(1));
    }
    static const PNGOutputSpan& Span(const Raster::BitmapGrey16::Span& in, PNGOutputSpan& out)
    {
        for (int i = 0; i < 32; ++i) {
            out.samples[0][i] = out.samples[1][i] = out.samples[2][i] = Scale16To8(in.samples[0][i]);
            out.samples[3][i] = Scale16To8(in.samples[1][i]);
        }
        return out;
    }
};

// CMYK: each of cyan, magenta and yellow through the complement rule with black.
template <>
struct PNGUnconvertedRules<Raster::BitmapCMYK8> {
    template <class Accessor>
    static void Pixel(const Accessor& in, std::uint8_t out[4])
    {
        const std::uint8_t k = *in.Pointer(3);
        for (int c = 0; c < 3; ++c) out[c] = ComplementTo8(*in.Pointer(c), k);
        out[3] = *in.Pointer(4);
    }
    static const PNGOutputSpan& Span(const Raster::BitmapCMYK8::Span& in, PNGOutputSpan& out)
    {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 32; ++i) out.samples[c][i] = ComplementTo8(in.samples[c][i], in.samples[3][i]);
        for (int i = 0; i < 32; ++i) out.samples[3][i] = in.samples[4][i];
        return out;
    }
};

// Lab: one pixel per call of the colour manager's fixed Lab to sRGB conversion.
// Its alpha float is preset to the 16-bit alpha scaled to 0..1, so A follows
// the 16-bit rule unless the conversion writes it; colours are limited to 0..1.
template <>
struct PNGUnconvertedRules<Raster::BitmapLab16> {
    static void Convert(const std::uint16_t lab[4], std::uint8_t out[4])
    {
        float rgba[4] = {0.0f, 0.0f, 0.0f, float(lab[3]) * 1.5259022e-5f};
        Raster::ICCManager::GetInstance()->DoLABA16ToRGBAFTransform(lab, rgba, 1);
        for (int c = 0; c < 3; ++c) out[c] = ColourFloatTo8(rgba[c]);
        out[3] = AlphaFloatTo8(rgba[3]);
    }
    template <class Accessor>
    static void Pixel(const Accessor& in, std::uint8_t out[4])
    {
        const std::uint16_t lab[4] = {*in.Pointer(0), *in.Pointer(1), *in.Pointer(2), *in.Pointer(3)};
        Convert(lab, out);
    }
    static const PNGOutputSpan& Span(const Raster::BitmapLab16::Span& in, PNGOutputSpan& out)
    {
        for (int i = 0; i < 32; ++i) {
            const std::uint16_t lab[4] = {in.samples[0][i], in.samples[1][i], in.samples[2][i], in.samples[3][i]};
            std::uint8_t pixel[4];
            Convert(lab, pixel);
            for (int c = 0; c < 4; ++c) out.samples[c][i] = pixel[c];
        }
        return out;
    }
};
