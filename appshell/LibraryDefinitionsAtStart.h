// Included by the one source file of a program that sets the libraries' variables before main runs.
#pragma once

#include "appshell/LibraryDefinitions.h"

namespace {
// Runs during this file's static initialisation; the variables it sets are
// constant-initialised, so nothing depends on the order of other files.
[[maybe_unused]] const bool kLibraryDefinitionsSet = (appshell::InitLibraryDefinitions(), true);
}  // namespace
