// Prints the process's temporary folder after making a file in it, then exits
// normally (or abnormally with "abort"), so a test can see what is left behind.
// With "sweep" it only removes what stale processes left, as a runner does at
// start, so a test can run the sweep in a mount namespace of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/kernel/FileSystem.h"

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "sweep") == 0) {
        std::printf("%d\n", Kernel::FileSystem::RemoveStaleTemporaryDirectories());
        return 0;
    }
    const Kernel::String dir = Kernel::FileSystem::GetTemporaryDirectory();
    std::ofstream(Kernel::PathTraitsUnix::Append(dir, Kernel::String("probe.txt")).str()) << "x";
    std::printf("%s\n", dir.c_str());
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "abort") == 0) std::_Exit(3);
    return 0;
}
