// fast_dynamic_cast answers like dynamic_cast, memo or not.
#include "platform/kernel/FastDynamicCast.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The fields give each class a nonzero size, so base subobjects sit at distinct offsets and wrong
// pointer adjustments show.
struct Base { virtual ~Base() = default; long b = 1; };
struct Other { virtual ~Other() = default; long o = 2; };
struct Left : Base { long l = 3; };
struct Right : Base { long r = 4; };
// `Other` is a virtual base of `Target`, so reaching `Target` from `Other` needs the dynamic
// type's layout.
struct Target : virtual Other { long t = 5; };
// Target sits at a non-zero offset, Other behind it as a virtual base.
struct Mixed : Left, Target { long m = 6; };
// Base appears twice, so a cast to it is ambiguous.
struct Diamond : Left, Right { long d = 7; };
// `Plain` derives from `Base` alone, so casts from it to `Diamond` or `Target` must give null.
struct Plain : Base {};

// Casts three times so that both the first answer and any memoized repeat are compared with
// `dynamic_cast`.
template <class To, class From>
void ExpectSame(From* from)
{
    To* expected = dynamic_cast<To*>(from);
    for (int i = 0; i < 3; ++i) ASSERT_EQ((Kernel::fast_dynamic_cast<To*>(from)), expected);
}

TEST(FastDynamicCast, AnswersLikeDynamicCastOnRepeatedAndAlternatingCalls)
{
    Mixed mixed;
    Diamond diamond;
    Plain plain;
    Target target;
    // Each round changes source type and target between calls, so a memo kept from the previous
    // call is tested against a different question.
    for (int round = 0; round < 4; ++round) {
        ExpectSame<Target>(static_cast<Other*>(&mixed));
        ExpectSame<Left>(static_cast<Other*>(&mixed));                         // cross-cast from a virtual base
        ExpectSame<Base>(static_cast<Base*>(static_cast<Left*>(&diamond)));    // ambiguous: null
        ExpectSame<Target>(static_cast<Base*>(static_cast<Left*>(&mixed)));
        ExpectSame<Mixed>(static_cast<Base*>(static_cast<Left*>(&mixed)));
        ExpectSame<Right>(static_cast<Base*>(static_cast<Left*>(&diamond)));   // cross-cast
        ExpectSame<Right>(static_cast<Base*>(static_cast<Right*>(&diamond)));  // other Base subobject
        ExpectSame<Diamond>(static_cast<Base*>(static_cast<Right*>(&diamond)));
        ExpectSame<Diamond>(static_cast<Base*>(&plain));                        // not a target
        ExpectSame<Target>(static_cast<Other*>(&target));
        ExpectSame<Target>(static_cast<Base*>(&plain));
    }
    // A null source must give null.
    Base* none = nullptr;
    EXPECT_EQ(Kernel::fast_dynamic_cast<Left*>(none), nullptr);
    const Base* constant = static_cast<const Left*>(&diamond);
    // A const source keeps its constness and still finds the whole `Diamond`.
    EXPECT_EQ(Kernel::fast_dynamic_cast<const Diamond*>(constant), &diamond);
}

TEST(FastDynamicCast, MemoIsPerThread)
{
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([t, &mismatches] {
            Mixed mixed;
            Plain plain;
            for (int i = 0; i < 20000; ++i) {
                // The two threads alternate sources in opposite phase: one thread asks about
                // `Mixed` while the other asks about `Plain`. A memo shared between threads would
                // then give wrong answers.
                Base* from = ((i + t) % 2) ? static_cast<Base*>(static_cast<Left*>(&mixed)) : static_cast<Base*>(&plain);
                if (Kernel::fast_dynamic_cast<Target*>(from) != dynamic_cast<Target*>(from)) mismatches.fetch_add(1);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
