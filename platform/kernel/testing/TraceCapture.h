// Test hook: captures everything traced while the object lives.
#pragma once

#include <string>

namespace Kernel::testing {

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    std::string Text() const;

    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
};

}  // namespace Kernel::testing
