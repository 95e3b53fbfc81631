// The per-cell loop: rows of 32-pixel spans with single head and tail pixels.
#pragma once

#include <type_traits>

#include "platform/raster/Transforms.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/OperationState.h"
#include "rastercompare/PixelAccessor.h"

namespace Raster {

// The operator's per-cell worker, made once per cell from the run's state:
// `Apply(dest, source, stride)` handles one pixel whose channel c lies at
// [c * stride]; `ApplyBlock(dest, source)` 32 pixels whose channel c lies at
// dest[c][0..31] and source[c][0..31]; `ApplyRun(dest, source, count)` the
// same for a multiple of 32 pixels, block after block. kWritesDestination false: the operator
// never changes the destination, so unchanged spans are not stored again.
template <class Op, class B>
using CellOf = typename Op::template Cell<B>;

}  // namespace Raster

// Processes cell C of D against X. Where the 32-pixel spans of a row lie in
// the current tiles of both bitmaps (full resolution), the operator works on
// the tiles in place; elsewhere (reduced level, a source tile edge) each span
// is read into planar spans, processed and written back. Never steps either
// accessor past the last pixel of a row. Caches are released after every row
// whose number is a multiple of 256 and on every way out, the destination's
// first.
template <class B, class Op, class Transform>
void ProcessTile(const B& source, B& destination, OperationState<Op>& state, const Kernel::RectT<int>& cell,
                 bool inlineCell, const Transform& transform)
{
    using Span = typename B::Span;
    using Sample = typename B::Sample;
    using Cell = Raster::CellOf<Op, B>;
    constexpr int kChannels = B::kChannels;
    constexpr bool kIdentity = std::is_same_v<Transform, Raster::IdentityTransform>;

    struct Accessors {
        PixelAccessor<B> dest;
        ConstPixelAccessor<B, Transform> source;
        void Release() noexcept
        {
            dest.Release();
            source.Release();
        }
        ~Accessors() { Release(); }
    } walk{PixelAccessor<B>(destination), ConstPixelAccessor<B, Transform>(source, transform)};
    Cell op(state);

    if (state.Cancelled()) return;
    const int top = cell.top, bottom = cell.bottom, left = cell.left, right = cell.right;
    Span destSpan, sourceSpan;
    Sample* destBlock[kChannels];
    const Sample* sourceBlock[kChannels];
    for (int y = top; y < bottom; ++y) {
        walk.dest.MoveToPixel(left, y);
        walk.source.MoveToPixel(left, y);
        for (int x = left;;) {
            if ((x & 31) == 0 && x + 32 <= right) {
                const int end = x + (right - x) / 32 * 32;  // after the row's last whole span
                if (kIdentity && walk.dest.cache.Contains(end - 1, y) && walk.source.cache.Contains(end - 1, y)) {
                    for (int c = 0; c < kChannels; ++c) {
                        destBlock[c] = walk.dest.Pointer(c);
                        sourceBlock[c] = walk.source.Pointer(c);
                    }
                    op.ApplyRun(destBlock, sourceBlock, end - x);
                    // Where the span by span walk ends: on the last pixel of the last span.
                    walk.dest.cache.MoveInTile(end - 1, y);
                    walk.source.cache.MoveInTile(end - 1, y);
                    x = end;
                } else {
                    walk.dest.SpanRead(destSpan);
                    // Back to x: a span never crosses a destination tile.
                    walk.dest.cache.x -= 31;
                    walk.dest.cache.Step(-31);
                    walk.source.SpanRead(sourceSpan);
                    for (int c = 0; c < kChannels; ++c) {
                        destBlock[c] = destSpan.Channel(c);
                        sourceBlock[c] = sourceSpan.Channel(c);
                    }
                    op.ApplyBlock(destBlock, sourceBlock);
                    if constexpr (Cell::kWritesDestination) {
                        walk.dest.SpanWrite(destSpan);
                    } else {
                        walk.dest.cache.x += 31;
                        walk.dest.cache.Step(31);
                    }
                    x += 32;
                }
            } else {
                Sample pixel[kChannels], sample[kChannels];
                for (int c = 0; c < kChannels; ++c) {
                    pixel[c] = *walk.dest.Pointer(c);
                    sample[c] = *walk.source.Pointer(c);
                }
                op.Apply(pixel, sample, 1);
                if constexpr (Cell::kWritesDestination)
                    for (int c = 0; c < kChannels; ++c) *walk.dest.Pointer(c) = pixel[c];
                x += 1;
            }
            if (x >= right) break;
            walk.dest.AdvancePixel();
            walk.source.AdvancePixel();
        }
        if ((y & 255) == 0) walk.Release();
        if (inlineCell && state.progress && (y & 15) == 0)
            state.progress(state.progressContext, float(double(y - top) / double(bottom - top)));
        if (y + 1 == bottom || state.Cancelled()) break;
    }
}
