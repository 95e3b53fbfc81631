// The probe's second source file: it carries its own copy of the start-up initialisation, as every file of the program may.
#include "appshell/LibraryDefinitionsAtStart.h"

bool SecondFileSetTheVariables() { return kLibraryDefinitionsSet; }
