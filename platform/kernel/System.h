// Facts about the machine.
#pragma once

#include <cstdint>

namespace Kernel {

class System {
public:
    // Processors the process may run on; `logical` counts hardware threads.
    static int GetCpuCount(bool logical = true);
    // Installed memory in bytes.
    static std::uint64_t GetRamCount();
};

}  // namespace Kernel
