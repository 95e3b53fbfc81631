// The platform's application main loop.
#pragma once

namespace objc {
class ClassRegistry;
}

// Creates the principal class named by the main bundle's Info
// ("NSPrincipalClass") through the class registry, starts it up, dispatches
// the headless events read from standard input (docs/headless-events.md)
// until end of input or "quit", printing the journal lines they cause, shuts
// down and returns 0; 1 when the application cannot be made.
int NSApplicationMain(int argc, const char** argv);

// Registers the application's classes; NSApplicationMain calls it first. The
// program defines it in a source compiled into the executable itself (not in
// a static library), where it takes the place of the empty default.
void RegisterApplicationClasses(objc::ClassRegistry& registry);
