// Test hook: makes file writes fail as a full disk or a failing device would.
#pragma once

#include <cstdint>

namespace Kernel::testing {

// While it lives, the writes of every AtomicFile in this process fail with
// `errorNumber` once `bytesBeforeFailure` more bytes have gone out. One at a time.
class AtomicFileWriteFault {
public:
    AtomicFileWriteFault(int errorNumber, std::uint64_t bytesBeforeFailure);
    ~AtomicFileWriteFault();
    AtomicFileWriteFault(const AtomicFileWriteFault&) = delete;
    AtomicFileWriteFault& operator=(const AtomicFileWriteFault&) = delete;
};

}  // namespace Kernel::testing
