// The choice between the three run modes.
#pragma once

struct RunModes {
    int (*regression)(int argc, const char* const* argv);
    int (*regressionUnit)(int argc, const char* const* argv);
    int (*application)(int argc, const char** argv);
};

// Runs the mode that the command line selects, handing it argc and argv
// unchanged, and returns its status unchanged: "regression" first, then
// "regressionunit", else the graphical application.
int RunSelectedMode(int argc, const char** argv, const RunModes& modes);
