// Message formatting and path building for the regression harness.
#include "regression/TextHelpers.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/kernel/FileSystem.h"

using Kernel::String;

namespace {

// Creates an empty string and fills the format's numbered placeholders from the arguments in
// order, so "%1" takes the first. Every FormatText overload ends up here once its arguments have
// been turned into texts.
String Fill(const char* format, std::initializer_list<String> arguments)
{
    String result;
    Kernel::AppendFormatVT(result, format, arguments);
    return result;
}

// Plain decimal with no padding or grouping, e.g. 4096 gives "4096". Separate overloads let each
// FormatText overload convert its own argument type without a cast.
String Decimal(std::uint64_t value) { return Kernel::ToStringT<Kernel::TEncUtf8>(value, 0, false); }
String Decimal(int value) { return Kernel::ToStringT<Kernel::TEncUtf8>(value, 0, false); }

// Turns a C string into a kernel String. FormatText uses it for the file and expression of
// assertion messages.
String CText(const char* text) { return Kernel::ConvertEnc<Kernel::TEncUtf8, Kernel::TEncUtf8>(text); }

// Length rule shared by MakeText, AppendText and AppendPathComponent: null text measures 0
// whatever the length, and a negative length means strlen. Any other length is taken as given, so
// ("abc", -1) gives 3 and ("abc", 2) gives 2.
std::size_t Measure(const char* text, int length)
{
    if (!text) return 0;
    return length < 0 ? std::strlen(text) : std::size_t(length);
}

}  // namespace

String FormatText(const char* format, std::uint64_t a) { return Fill(format, {Decimal(a)}); }
String FormatText(const char* format, std::uint64_t a, std::uint64_t b) { return Fill(format, {Decimal(a), Decimal(b)}); }
String FormatText(const char* format, std::uint64_t a, std::uint64_t b, const String& c)
{
    return Fill(format, {Decimal(a), Decimal(b), c});
}
String FormatText(const char* format, int a) { return Fill(format, {Decimal(a)}); }
String FormatText(const char* format, int a, int b, int c) { return Fill(format, {Decimal(a), Decimal(b), Decimal(c)}); }
String FormatText(const char* format, const char* file, int line, const char* expression)
{
    return Fill(format, {CText(file), Decimal(line), CText(expression)});
}
String FormatText(const char* format, const String& a) { return Fill(format, {a}); }

String MakeText(const char* text, int length) { return String(text, Measure(text, length)); }

void AppendText(String& target, const char* text, int length)
{
    const std::size_t n = Measure(text, length);
    // A measured length of zero (null text, empty text or length 0) leaves the target untouched,
    // so Append is never reached with a null pointer.
    if (n) target.Append(text, n);
}

bool AppendPathComponent(String& path, const char* component, int length)
{
    // Null and an explicit length of 0 are refused before measuring. An empty C string with a
    // negative length measures 0 and is refused by the next check.
    if (!component || length == 0) return false;
    const std::size_t componentLength = Measure(component, length);
    if (componentLength == 0) return false;
    const std::size_t oldLength = path.GetLength();
    // Both lengths plus two bytes of slack, e.g. "/tmp" and "data" ask for 4 + 4 + 2 = 10.
    const std::size_t capacity = oldLength + componentLength + 2;
    char* buffer = path.LockBuffer(capacity);
    // The value Append returns is what UnlockBuffer receives, so the buffer is released in the
    // same statement that fills it.
    path.UnlockBuffer(Kernel::PathTraitsUnix::Append(buffer, component, capacity, oldLength, componentLength));
    return true;
}

// Symbolic links and regular files match none of the tests and give "something else"; character
// and block devices share "a device".
const char* FileTypeWords(unsigned mode)
{
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "something else";
}
