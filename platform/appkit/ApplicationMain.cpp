// The graphical application's main loop (not built yet: it refuses to run).
#include "platform/appkit/ApplicationMain.h"

#include <cstdio>

int NSApplicationMain(int, const char**)
{
    std::fputs("the graphical application is not built yet\n", stderr);
    return 1;
}
