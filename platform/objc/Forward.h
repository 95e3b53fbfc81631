// Forward declarations of the object model's types.
#pragma once

namespace Kernel {
template <class T> class Counted;
}

class NSObject;
class SEL;
template <class T> using Ref = Kernel::Counted<T>;

namespace objc {
class Protocol;
class ClassRegistry;
class SelectorSet;
template <class T> class ActionTable;
template <class T> class OutletTable;
enum class Connect;
}  // namespace objc
