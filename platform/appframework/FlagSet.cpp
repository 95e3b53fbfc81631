// The flag set of the serialisation policies.
#include "platform/appframework/LibraryDefinitions.h"

#include <cstdio>
#include <cstdlib>

void FlagSet::set(int flag)
{
    if (flag < 0 || flag >= kFlags) {
        // The header's own assertion: function, file, line and expression as the libraries report them.
        std::fprintf(stderr, "Assertion failed: (false), function setOn, file FlagSet, line 253.\n");
        std::abort();
    }
    m_word |= std::uint64_t(1) << flag;
}

FlagSet& FlagSet::setOn(int a, int b, int c)
{
    set(a);
    set(b);
    set(c);
    return *this;
}

FlagSet& FlagSet::setOn(int a, int b, int c, int d, int e, int f)
{
    set(a);
    set(b);
    set(c);
    return setOn(d, e, f);
}
