// Test hooks of the AppKit stand-in: the application object, the main bundle,
// the main loop over any streams and the clock.
#pragma once

#include <iosfwd>
#include <optional>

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
// Makes NSDate::date() answer that moment (seconds since 1970, UTC); nothing
// gives the system clock back.
void SetCurrentDate(std::optional<double> secondsSince1970);

}  // namespace appkit::testing
