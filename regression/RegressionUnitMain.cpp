// The unit child's entry (not built yet: it refuses to run).
#include <cstdio>

#include "regression/Entry.h"

int RegressionUnitMain(int, const char* const*)
{
    std::fputs("regressionunit is not built yet\n", stderr);
    return -1;
}
