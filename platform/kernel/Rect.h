// A rectangle with exclusive right and bottom edges.
#pragma once

namespace Kernel {

template <class T>
struct RectT {
    T left = 0, top = 0, right = 0, bottom = 0;

    T Width() const { return right - left; }
    T Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const RectT&, const RectT&) = default;
};

}  // namespace Kernel
