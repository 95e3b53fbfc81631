// Prints the IPC output options and serialisation policies as they stand when main starts, and after a later attempt to set them again.
#include <cstdio>
#include <cstdlib>

#include "appshell/LibraryDefinitionsAtStart.h"

namespace {

void Print(const char* when)
{
    namespace Options = Tessaron::Interprocess::Communicators::OutputOptions;
    namespace Policies = meta::Value::SerialisationPolicies;
    std::printf("%s Trace=%d Debug=%d Verbose=%d Pretty=%#llx Simple=%#llx Exiftool=%#llx\n", when, Options::Trace,
                Options::Debug, Options::Verbose, static_cast<unsigned long long>(Policies::Pretty.word()),
                static_cast<unsigned long long>(Policies::Simple.word()),
                static_cast<unsigned long long>(Policies::Exiftool.word()));
}

}  // namespace

// Defined in the probe's second source file, which sets the variables too.
bool SecondFileSetTheVariables();

int main()
{
    Print("start");
    // A change of the environment after start-up, and a later file's
    // initialisation, leave the values as the first one set them.
    for (const char* name : {"TessaronIpcTrace", "TessaronIpcDebug", "TessaronIpcVerbose"}) {
        if (std::getenv(name)) ::unsetenv(name);
        else ::setenv(name, "1", 1);
    }
    appshell::InitLibraryDefinitions();
    Print(SecondFileSetTheVariables() ? "later" : "later-unset");
    return 0;
}
