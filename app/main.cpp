// Process entry: chooses the run mode and does nothing else.
#include "app/RunMode.h"
#include "platform/appkit/ApplicationMain.h"
#include "regression/Entry.h"

int main(int argc, char* argv[])
{
    return RunSelectedMode(argc, const_cast<const char**>(argv), {RegressionMain, RegressionUnitMain, NSApplicationMain});
}
