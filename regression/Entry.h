// The two regression run modes, entered from main.
#pragma once

// The runner: 0 when no tested unit failed, 1 otherwise.
int RegressionMain(int argc, const char* const* argv);
// The unit child: 0 when the unit and the leak test passed, else -1.
int RegressionUnitMain(int argc, const char* const* argv);
