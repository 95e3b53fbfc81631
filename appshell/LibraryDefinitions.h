// Setting the variables the libraries read (IPC output options, serialisation policies), once per process.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/appframework/LibraryDefinitions.h"

namespace appshell {

// A serialisation policy: the flags it starts with and those set on it
// afterwards with FlagSet::setOn, in ascending order.
struct PolicyFlags {
    std::uint64_t start;
    int on[6];
    int count;

    constexpr std::uint64_t Word() const
    {
        std::uint64_t word = start;
        for (int i = 0; i < count; ++i) word |= std::uint64_t(1) << on[i];
        return word;
    }
};

inline constexpr PolicyFlags kPrettyFlags{1, {3, 4, 6}, 3};
inline constexpr PolicyFlags kSimpleFlags{0, {0, 2, 5}, 3};
inline constexpr PolicyFlags kExiftoolFlags{1, {1, 4, 5, 6, 7, 8}, 6};

static_assert(kPrettyFlags.Word() == 0x59);
static_assert(kSimpleFlags.Word() == 0x25);
static_assert(kExiftoolFlags.Word() == 0x1F3);

// The environment variables that switch the IPC output options on by being
// present (their values are never looked at).
inline constexpr const char* kIpcTraceVariable = "TessaronIpcTrace";
inline constexpr const char* kIpcDebugVariable = "TessaronIpcDebug";
inline constexpr const char* kIpcVerboseVariable = "TessaronIpcVerbose";

// Each sets its variable the first time it is called in the process and does
// nothing afterwards (a later change of the environment has no effect). A
// call that throws leaves the variable unset, so that the next call tries again.
void InitIpcTraceOption();
void InitIpcDebugOption();
void InitIpcVerboseOption();
void SerialisationPolicyInits();

// All of the above, in the libraries' order: Trace, Debug, Verbose, then the
// policies Pretty, Simple, Exiftool.
void InitLibraryDefinitions();

}  // namespace appshell
