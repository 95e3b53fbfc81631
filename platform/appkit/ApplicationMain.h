// The platform's application main loop.
#pragma once

int NSApplicationMain(int argc, const char** argv);
