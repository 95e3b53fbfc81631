// Test hooks of the AppKit stand-in: the application object, the main bundle
// and the main loop over any streams.
#pragma once

#include <iosfwd>

class NSApplication;
class NSBundle;

namespace appkit::testing {

// Makes `app` the application object (null clears). Not retained.
void SetSharedApplication(NSApplication* app);
// Replaces the main bundle (retained; null restores the executable's).
void SetMainBundle(NSBundle* bundle);
// NSApplicationMain reading events from `in`, printing journal lines to `out`
// and errors to `err`.
int RunApplicationMain(int argc, const char** argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace appkit::testing
