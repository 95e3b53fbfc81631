// Assertion traps: while a trap lives it receives every kernel assertion.
#pragma once

namespace Kernel {

// Installing a trap stacks it over the one before, which comes back when it is
// destroyed. The handler returns normally and execution goes on after the
// failed assertion. Without a trap an assertion is traced and execution goes on.
class AssertTrap {
public:
    AssertTrap();
    virtual ~AssertTrap();
    virtual void OnAssert(const char* file, const char* expression, int line) = 0;

    AssertTrap(const AssertTrap&) = delete;
    AssertTrap& operator=(const AssertTrap&) = delete;

private:
    AssertTrap* m_previous;
};

// The assertion entry point; may be called from any thread.
void AssertionFailed(const char* file, const char* expression, int line);

}  // namespace Kernel

#define KERNEL_ASSERT(expression) \
    ((expression) ? static_cast<void>(0) : ::Kernel::AssertionFailed(__FILE__, #expression, __LINE__))
