// Building the harness's messages, names and paths from kernel texts.
#pragma once

#include <cstdint>

#include "platform/kernel/String.h"

// Fill a format's numbered placeholders "%1".."%3"; numbers are plain decimal.
Kernel::String FormatText(const char* format, std::uint64_t a);
Kernel::String FormatText(const char* format, std::uint64_t a, std::uint64_t b);
Kernel::String FormatText(const char* format, std::uint64_t a, std::uint64_t b, const Kernel::String& c);
Kernel::String FormatText(const char* format, int a);
Kernel::String FormatText(const char* format, int a, int b, int c);
Kernel::String FormatText(const char* format, const char* file, int line, const char* expression);
Kernel::String FormatText(const char* format, const Kernel::String& a);

// A negative length measures the C text up to its terminating zero byte.
Kernel::String MakeText(const char* text, int length);
void AppendText(Kernel::String& target, const char* text, int length);

// Appends one component with a single separator; false (and no change) for a
// null or empty component.
bool AppendPathComponent(Kernel::String& path, const char* component, int length);

// What a file that is not a regular one is, by its stat mode: "a folder",
// "a FIFO", "a device" or "a socket".
const char* FileTypeWords(unsigned mode);
