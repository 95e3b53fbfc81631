// Forward declarations of the kernel library's types.
#pragma once

#include <cstddef>

namespace Kernel {
// String is StringT over the TEncUtf8 encoding. These declarations let a header name any of these
// types by reference or pointer without including its definition.
struct TEncUtf8;
template <class Enc> class StringT;
using String = StringT<TEncUtf8>;
class LocalisedString;
class Countable;
template <class T> class Counted;
template <class T> class JailCounted;
template <class T> class NonCounted;
template <class T> struct RectT;
class CommandLineArguments;
class FileSystem;
class FileEnumerator;
struct PathTraitsUnix;
struct BaseCharTraits;
class AssertTrap;
class CriticalSection;
class Timer;
class MetadataInterface;
class System;
}  // namespace Kernel

namespace platform {
// Journal is declared in namespace platform, not in Kernel like the rest.
class Journal;
}
