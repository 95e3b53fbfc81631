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

namespace Raster::detail {

// One ProcessTile call's accessors and operator cell, with the three ways a
// row's pixels reach the operator: a run of whole spans in place in the tiles,
// one span through planar copies, one pixel.
template <class B, class Op, class Transform>
class CellWalk {
public:
    using Cell = CellOf<Op, B>;
    static constexpr int kChannels = B::kChannels;
    static constexpr bool kIdentity = std::is_same_v<Transform, IdentityTransform>;

    CellWalk(const B& source, B& destination, OperationState<Op>& state, const Transform& transform)
        : m_walk{PixelAccessor<B>(destination), ConstPixelAccessor<B, Transform>(source, transform)}, m_op(state)
    {
    }

    void MoveToPixel(int x, int y)
    {
        m_walk.dest.MoveToPixel(x, y);
        m_walk.source.MoveToPixel(x, y);
    }
    void AdvancePixel()
    {
        m_walk.dest.AdvancePixel();
        m_walk.source.AdvancePixel();
    }
    void Release() noexcept { m_walk.Release(); }

    // The whole spans [x, end) of row y, under the accessors from x on, when they
    // lie in the current tiles of both bitmaps (full resolution only). Leaves
    // both accessors where the span by span walk ends: on the run's last pixel.
    bool ApplyRunInPlace(int x, int end, int y)
    {
        if (!kIdentity || !m_walk.dest.cache.Contains(end - 1, y) || !m_walk.source.cache.Contains(end - 1, y))
            return false;
        typename B::Sample* dest[kChannels];
        const typename B::Sample* source[kChannels];
        for (int c = 0; c < kChannels; ++c) {
            dest[c] = m_walk.dest.Pointer(c);
            source[c] = m_walk.source.Pointer(c);
        }
        m_op.ApplyRun(dest, source, end - x);
        m_walk.dest.cache.MoveInTile(end - 1, y);
        m_walk.source.cache.MoveInTile(end - 1, y);
        return true;
    }

    // The 32-pixel span at the accessors' pixel, read into planar spans and, if
    // the operator writes, written back. Leaves both accessors on its last pixel.
    void ApplySpan()
    {
        m_walk.dest.SpanRead(m_destSpan);
        // Back to the span's start: a span never crosses a destination tile.
        m_walk.dest.cache.x -= 31;
        m_walk.dest.cache.Step(-31);
        m_walk.source.SpanRead(m_sourceSpan);
        typename B::Sample* dest[kChannels];
        const typename B::Sample* source[kChannels];
        for (int c = 0; c < kChannels; ++c) {
            dest[c] = m_destSpan.Channel(c);
            source[c] = m_sourceSpan.Channel(c);
        }
        m_op.ApplyBlock(dest, source);
        if constexpr (Cell::kWritesDestination) {
            m_walk.dest.SpanWrite(m_destSpan);
        } else {
            m_walk.dest.cache.x += 31;
            m_walk.dest.cache.Step(31);
        }
    }

    // The pixel under both accessors.
    void ApplyPixel()
    {
        typename B::Sample pixel[kChannels], sample[kChannels];
        for (int c = 0; c < kChannels; ++c) {
            pixel[c] = *m_walk.dest.Pointer(c);
            sample[c] = *m_walk.source.Pointer(c);
        }
        m_op.Apply(pixel, sample, 1);
        if constexpr (Cell::kWritesDestination)
            for (int c = 0; c < kChannels; ++c) *m_walk.dest.Pointer(c) = pixel[c];
    }

private:
    struct Accessors {
        PixelAccessor<B> dest;
        ConstPixelAccessor<B, Transform> source;
        void Release() noexcept
        {
            dest.Release();
            source.Release();
        }
        ~Accessors() { Release(); }
    } m_walk;
    Cell m_op;  // declared after the accessors: its results are merged before their caches go
    typename B::Span m_destSpan, m_sourceSpan;
};

}  // namespace Raster::detail

// Processes cell C of D against X. Where the 32-pixel spans of a row lie in
// the current tiles of both bitmaps (full resolution), the operator works on
// the tiles in place; elsewhere (reduced level, a source tile edge) each span
// is read into planar spans, processed and written back; single head and tail
// pixels go one by one. Never steps either accessor past the last pixel of a
// row. Caches are released after every row whose number is a multiple of 256
// and on every way out, the destination's first.
template <class B, class Op, class Transform>
void ProcessTile(const B& source, B& destination, OperationState<Op>& state, const Kernel::RectT<int>& cell,
                 bool inlineCell, const Transform& transform)
{
    Raster::detail::CellWalk<B, Op, Transform> walk(source, destination, state, transform);
    if (state.Cancelled()) return;
    const int top = cell.top, bottom = cell.bottom, left = cell.left, right = cell.right;
    for (int y = top; y < bottom; ++y) {
        walk.MoveToPixel(left, y);
        for (int x = left;;) {
            if ((x & 31) == 0 && x + 32 <= right) {
                const int end = x + (right - x) / 32 * 32;  // after the row's last whole span
                if (walk.ApplyRunInPlace(x, end, y)) {
                    x = end;
                } else {
                    walk.ApplySpan();
                    x += 32;
                }
            } else {
                walk.ApplyPixel();
                x += 1;
            }
            if (x >= right) break;
            walk.AdvancePixel();
        }
        if ((y & 255) == 0) walk.Release();
        if (inlineCell && state.progress && (y & 15) == 0)
            state.progress(state.progressContext, float(double(y - top) / double(bottom - top)));
        if (y + 1 == bottom || state.Cancelled()) break;
    }
}
