// The difference image written straight from the two bitmaps, neither of them changed.
#include <type_traits>

#include "platform/raster/Formats.h"
#include "rastercompare/ConstPixelAccessor.h"
#include "rastercompare/Differences.h"
#include "rastercompare/PNGPrepareRows.h"
#include "rastercompare/PNGRowLoop.h"
#include "rastercompare/PNGRowRules.h"
#include "rastercompare/PNGWrite.h"

namespace {

// Walks the current and the baseline bitmap together and answers the pixels
// that MarkDifferences would leave in the current one: spans through the
// difference cell's block rule, single pixels through its pixel rule.
template <class B>
class DifferenceAccessor {
public:
    // Both accessors walk at identity, so the current and the baseline bitmap always read the same
    // pixel coordinates.
    static constexpr bool kScaled = false;
    using Sample = typename B::Sample;
    using Span = typename B::Span;
    static constexpr int kChannels = B::kChannels;

    DifferenceAccessor(const B& current, const B& baseline, OperationState<Raster::Differences>& state)
        : m_current(current), m_baseline(baseline), m_cell(state)
    {
    }

    void MoveToPixel(int x, int y)
    {
        m_current.MoveToPixel(x, y);
        m_baseline.MoveToPixel(x, y);
        // Clearing the flag makes the next Pointer call recompute the marked pixel for the new
        // position.
        m_marked = false;
    }
    void AdvancePixel()
    {
        m_current.AdvancePixel();
        m_baseline.AdvancePixel();
        m_marked = false;
    }
    const Sample* Pointer(int channel) const
    {
        // The marked pixel is computed lazily, once per position, whichever channel is asked for
        // first; the members are mutable so that this const reader can fill them.
        if (!m_marked) {
            Sample baseline[kChannels];
            for (int c = 0; c < kChannels; ++c) {
                m_pixel[c] = *m_current.Pointer(c);
                baseline[c] = *m_baseline.Pointer(c);
            }
            // Apply overwrites m_pixel in place with the equal colour or the ramp colour; the
            // stride is 1 because the copied channels lie side by side.
            m_cell.Apply(m_pixel, baseline, 1);
            m_marked = true;
        }
        return &m_pixel[channel];
    }
    void SpanRead(Span& span)
    {
        m_current.SpanRead(span);
        m_baseline.SpanRead(m_baselineSpan);
        Sample* marked[kChannels];
        const Sample* baseline[kChannels];
        for (int c = 0; c < kChannels; ++c) {
            marked[c] = span.Channel(c);
            baseline[c] = m_baselineSpan.Channel(c);
        }
        // The caller's span already holds the current samples; ApplyBlock replaces them in place
        // with the 32 marked pixels, so neither bitmap is written.
        m_cell.ApplyBlock(marked, baseline);
        // After a span both accessors rest on its last column, so the flag is cleared to make
        // Pointer recompute there rather than return an older pixel.
        m_marked = false;
    }
    void Release() noexcept
    {
        m_current.Release();
        m_baseline.Release();
    }

private:
    ConstPixelAccessor<B> m_current, m_baseline;
    mutable Raster::Differences::Cell<B> m_cell;
    Span m_baselineSpan;
    mutable Sample m_pixel[kChannels] = {};
    mutable bool m_marked = false;
};

}  // namespace

bool WriteDifferencesToPNG(Raster::PNGRGBA8& png, const Raster::AnyBitmap& current, const Raster::AnyBitmap& baseline,
                           DifferencesParams& params)
{
    bool markedAsEncoded = false;
    Raster::VisitFormat(current.GetFormat(), [&]<class B>(std::type_identity<B>) {
        const B* currentBitmap = current.GetTyped<B>();
        const B* from = baseline.GetTyped<B>();
        if (!currentBitmap || !from || from->GetWidth() != currentBitmap->GetWidth() ||
            from->GetHeight() != currentBitmap->GetHeight())
            return;
        for (const B* bitmap : {currentBitmap, from}) {
            if (bitmap->IsPendingDelayLoad()) bitmap->ForceDelayLoad(nullptr);
            bitmap->SyncHostCache(nullptr, false, nullptr);
        }
        // A reduced level (one a delayed load may have set too) is chosen by
        // marking and writing in turn.
        if (currentBitmap->GetReducedLevelFlag() || from->GetReducedLevelFlag()) return;
        PNGWriteState state;
        state.rect = ClipRegionToPNG(nullptr, png.GetWidth(), png.GetHeight());
        // From here on the result is true, even when the clipped rectangle is empty; false means
        // the format was not handled, the bitmaps differed in format or size, or a reduced level
        // was set.
        markedAsEncoded = true;
        if (state.rect.IsEmpty()) return;
        OperationState<Raster::Differences> operation;
        // The cell reads the block's bits through this pointer; the state has no cancel flag or
        // progress callback.
        operation.parameters = &params;
        DifferenceAccessor<B> in(*currentBitmap, *from, operation);
        PNGUnconvertedRules<B> rules;
        WritePNGRowsFrom<B>(in, png, state, state.rect.left, state.rect.top, state.rect.right, state.rect.bottom, 1,
                            rules);
    });
    return markedAsEncoded;
}
