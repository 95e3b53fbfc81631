// The value-or-reason answer of readers and parsers.
#include "platform/kernel/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/kernel/Counted.h"

namespace {

// Circle derives from Shape, so a handle to a Circle can be converted to a handle to a Shape in
// the conversion test below.
struct Shape : Kernel::Countable {};
struct Circle : Shape {};

// Odd n gives the reason "odd" and even n gives n / 2: 8 gives 4 and 7 fails. A negative odd n
// leaves remainder -1, which is also nonzero and so also fails.
Kernel::Result<int> Half(int n)
{
    if (n % 2) return Kernel::Failure("odd");
    return n / 2;
}

Kernel::Result<void> Check(bool ok)
{
    // Success of a void result is the empty braces on the next line.
    if (!ok) return Kernel::Failure(std::string("not ok"));
    return {};
}

// Counts each OnAssert call, so the last test can check that every wrong-side access asserted
// exactly once.
struct ResultTrap : Kernel::AssertTrap {
    void OnAssert(const char*, const char*, int) override { ++count; }
    int count = 0;
};

TEST(Result, HoldsEitherTheValueOrTheReason)
{
    const Kernel::Result<int> even = Half(8);
    ASSERT_TRUE(even);
    EXPECT_EQ(*even, 4);
    const Kernel::Result<int> odd = Half(7);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.Error(), "odd");

    EXPECT_TRUE(Check(true));
    ASSERT_FALSE(Check(false));
    EXPECT_EQ(Check(false).Error(), "not ok");

    // A text result is never mistaken for its reason.
    const Kernel::Result<std::string> text = std::string("value");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "value");
}

TEST(Result, MovesOutValuesThatCannotBeCopiedAndConvertsHandles)
{
    Kernel::Result<std::unique_ptr<int>> owned = std::make_unique<int>(5);
    ASSERT_TRUE(owned);
    // Dereferencing the result as an rvalue moves the unique_ptr out, which a copy could not do.
    const std::unique_ptr<int> taken = *std::move(owned);
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, 5);

    // Only what converts implicitly is a value: a size is no vector of bytes.
    static_assert(!std::is_convertible_v<int, Kernel::Result<std::vector<int>>>);
    static_assert(std::is_convertible_v<Kernel::Counted<Circle>, Kernel::Result<Kernel::Counted<Shape>>>);
    const Kernel::Result<Kernel::Counted<Shape>> handle = Kernel::MakeCounted<Circle>();
    ASSERT_TRUE(handle);
    EXPECT_TRUE(*handle);
}

TEST(Result, ReasonsOfTheirOwnTypePassThroughUnchanged)
{
    enum class Why { Missing, Broken };
    // The reason type is Why, not text, so Error() returns the enum value unchanged.
    const auto read = [](bool missing) -> Kernel::Result<int, Why> {
        return Kernel::Failure(missing ? Why::Missing : Why::Broken);
    };
    EXPECT_EQ(read(true).Error(), Why::Missing);
    EXPECT_EQ(read(false).Error(), Why::Broken);
}

// Taking the side a result does not hold asserts, and never reads the other side.
TEST(Result, TheWrongSideAssertsInsteadOfReadingGarbage)
{
    ResultTrap trap;
    const Kernel::Result<int> odd = Half(3);
    // The test expects the access both to raise one assertion and still to throw
    // bad_variant_access.
    EXPECT_THROW(static_cast<void>(*odd), std::bad_variant_access);
    EXPECT_EQ(trap.count, 1);
    const Kernel::Result<int> even = Half(2);
    EXPECT_THROW(static_cast<void>(even.Error()), std::bad_variant_access);
    EXPECT_EQ(trap.count, 2);
}

}  // namespace
