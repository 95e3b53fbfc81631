// The per-cell loop: rows of 32-pixel spans with single head and tail pixels.
#pragma once

#include <type_traits>

#include "platform/raster/Transforms.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/OperationState.h"
#include "rastercompare/PixelAccessor.h"

namespace Raster {

// The operator's per-cell worker. `Apply(dest, source, stride)` handles one
// pixel whose channel c lies at [c * stride]; spans go through `ApplySpan`.
// kWritesDestination false: the operator never changes the destination, so
// the unchanged span need not be stored again.
template <class Op, class B>
using CellOf = typename Op::template Cell<B>;

}  // namespace Raster

// Processes cell C of D against X. Never steps either accessor past the last
// pixel of a row. Caches are released after every row whose number is a
// multiple of 256 and on every way out, the destination's first.
template <class B, class Op, class Transform>
void ProcessTile(const B& source, B& destination, OperationState<Op>& state, const Kernel::RectT<int>& cell,
                 bool inlineCell, const Transform& transform)
{
    using Span = typename B::Span;
    using Sample = typename B::Sample;
    constexpr int kChannels = B::kChannels;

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
    Raster::CellOf<Op, B> op(state);

    if (state.Cancelled()) return;
    const int top = cell.top, bottom = cell.bottom, left = cell.left, right = cell.right;
    Span destSpan, sourceSpan;
    for (int y = top; y < bottom; ++y) {
        walk.dest.MoveToPixel(left, y);
        walk.source.MoveToPixel(left, y);
        for (int x = left;;) {
            if ((x & 31) == 0 && x + 32 <= right) {
                walk.dest.SpanRead(destSpan);
                // Back to x: a span never crosses a destination tile.
                walk.dest.cache.x -= 31;
                walk.dest.cache.Step(-31);
                walk.source.SpanRead(sourceSpan);
                op.ApplySpan(destSpan, sourceSpan);
                if constexpr (Raster::CellOf<Op, B>::kWritesDestination) {
                    walk.dest.SpanWrite(destSpan);
                } else {
                    walk.dest.cache.x += 31;
                    walk.dest.cache.Step(31);
                }
                x += 32;
            } else {
                Sample pixel[kChannels], sample[kChannels];
                for (int c = 0; c < kChannels; ++c) {
                    pixel[c] = *walk.dest.Pointer(c);
                    sample[c] = *walk.source.Pointer(c);
                }
                op.Apply(pixel, sample, 1);
                if constexpr (Raster::CellOf<Op, B>::kWritesDestination)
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
