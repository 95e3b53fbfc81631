// Copying a run of samples between a tile and a span.
#pragma once

#include <cstring>

// A whole span's run has a constant size, so it compiles to a few vector moves.
template <class Sample>
inline void CopySamples(Sample* to, const Sample* from, int count)
{
    if (count == 32)
        std::memcpy(to, from, sizeof(Sample) * 32);
    else
        std::memcpy(to, from, sizeof(Sample) * unsigned(count));
}
