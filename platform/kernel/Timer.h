// A monotonic stopwatch that starts when it is made.
#pragma once

#include <chrono>

namespace Kernel {

class Timer {
public:
    Timer() : m_start(std::chrono::steady_clock::now()) {}
    void Reset() { m_start = std::chrono::steady_clock::now(); }
    double GetMilliseconds() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace Kernel
