// Processor count and memory size from the operating system.
#include "platform/kernel/System.h"

#include <sched.h>
#include <unistd.h>

#include <thread>

namespace Kernel {

// The flag is ignored. The count is the CPUs in this process's affinity mask, then
// hardware_concurrency, then 1, so it is never below 1.
int System::GetCpuCount(bool)
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n ? int(n) : 1;
}

std::uint64_t System::GetRamCount()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGE_SIZE);
    // Either query failing (-1) or giving zero yields 0 instead of a meaningless product.
    if (pages <= 0 || size <= 0) return 0;
    return std::uint64_t(pages) * std::uint64_t(size);
}

}  // namespace Kernel
