// The regression runner's entry (not built yet: it refuses to run).
#include <cstdio>

#include "regression/Entry.h"

int RegressionMain(int, const char* const*)
{
    std::fputs("regression is not built yet\n", stderr);
    return 1;
}
