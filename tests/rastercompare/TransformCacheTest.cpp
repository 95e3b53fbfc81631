// Tests of the colour transform cache: keys, identity of profiles, the RGBA 8-bit shortcut, failures and threads.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/testing/TraceCapture.h"
#include "platform/raster/Formats.h"
#include "platform/raster/ICCManager.h"
#include "platform/raster/testing/BitmapFormats.h"
#include "platform/raster/testing/ICCManagerTesting.h"
#include "rastercompare/TransformCache.h"
#include "rastercompare/testing/TransformCacheTesting.h"
#include "tests/platform/raster/SyntheticProfiles.h"

namespace {

using namespace Raster;
using Profile = Kernel::Counted<ICCProfile>;

using Raster::testing::Manager;
using Raster::testing::SRGB;

// How many times `line` occurs in `text`.
int Occurrences(const std::string& text, const std::string& line)
{
    // Restarting each search at at + 1 counts overlapping matches, so "aa" occurs twice in "aaa".
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

template <class B>
class TransformCacheFormatTest : public ::testing::Test {};
// The typed test runs once for each bitmap type in HandledBitmapTypes, so every format the cache
// handles gets its own key checks.
TYPED_TEST_SUITE(TransformCacheFormatTest, Raster::testing::HandledBitmapTypes);

// Every key is created once; intent, compensation and the format each make a
// key of their own; the engine gets the mapped intent and the 0x2000 flag.
TYPED_TEST(TransformCacheFormatTest, EachKeyIsCreatedOnce)
{
    using B = TypeParam;
    Profile source = Raster::testing::MakeSourceProfileFor<B>(), destination = SRGB();
    // The creation counter and entry count are process-wide and other tests add to them, so each
    // test snapshots them first and checks only the difference.
    const std::uint64_t calls = Raster::testing::CreateTransformCalls();
    const std::size_t entries = TransformCacheTesting::EntryCount();

    // The first request for this key reaches the engine; the fields of that call are checked
    // against the profiles' engine handles.
    void* first = GetCachedTransform<B>(Manager(), source, destination, kIntentPerceptual, 0);
    ASSERT_NE(first, nullptr);
    const auto call = Raster::testing::LastCreateTransformCall();
    EXPECT_EQ(call.sourceProfile, source->GetHandle());
    EXPECT_EQ(call.destinationProfile, destination->GetHandle());
    // The destination type checked here is RGBA 8-bit for every bitmap type in the suite; only the
    // source side follows B.
    EXPECT_EQ(call.destinationType, Manager()._TYPE_RGBA_8());
    // The engine sees the intent only after ICCIntentFromIntent has mapped it.
    EXPECT_EQ(call.intent, Manager().ICCIntentFromIntent(kIntentPerceptual));
    EXPECT_EQ(call.flags, 0u);
    // An identical second request returns the same pointer, and the counter rises by one only, so
    // the cached entry answered it.
    EXPECT_EQ(GetCachedTransform<B>(Manager(), source, destination, kIntentPerceptual, 0), first);
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + 1);

    void* relative = GetCachedTransform<B>(Manager(), source, destination, kIntentRelativeColorimetric, 0);
    // Relative colorimetric reaches the engine as the engine's own INTENT_RELATIVE_COLORIMETRIC
    // value.
    EXPECT_EQ(Raster::testing::LastCreateTransformCall().intent, std::uint32_t(INTENT_RELATIVE_COLORIMETRIC));
    void* compensated = GetCachedTransform<B>(Manager(), source, destination, kIntentPerceptual, 1);
    // A compensation argument of 1 shows up only in the engine flags, which is why it must be part
    // of the key.
    EXPECT_EQ(Raster::testing::LastCreateTransformCall().flags, 0x2000u);
    // Perceptual, relative and compensated perceptual are three keys, so three creations.
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + 3);
    EXPECT_NE(relative, nullptr);
    EXPECT_NE(compensated, nullptr);
    EXPECT_NE(relative, first);
    EXPECT_NE(compensated, first);
    EXPECT_NE(compensated, relative);
    EXPECT_EQ(GetCachedTransform<B>(Manager(), source, destination, kIntentRelativeColorimetric, 0), relative);
    EXPECT_EQ(GetCachedTransform<B>(Manager(), source, destination, kIntentPerceptual, 1), compensated);
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + 3);
    // Repeating the three keys created nothing, and the cache holds exactly three more entries
    // than before.
    EXPECT_EQ(TransformCacheTesting::EntryCount(), entries + 3);

    // Each cached entry keeps a counted reference to its source profile, so the profile outlives
    // the caller's handle while the entry exists.
    EXPECT_EQ(source->GetRefCount(), 4) << "the caller's handle and one per entry";
}

TEST(TransformCacheTest, TheSourceFormatIsPartOfTheKey)
{
    Profile source = Raster::testing::MakeWideRGBProfile(), destination = SRGB();
    const std::uint64_t calls = Raster::testing::CreateTransformCalls();
    // The profiles and intent are the same in all three requests; only the bitmap type changes,
    // and each type gives a distinct key and transform.
    void* eight = GetCachedTransform<BitmapRGBA8>(Manager(), source, destination, kIntentPerceptual, 0);
    void* sixteen = GetCachedTransform<BitmapRGBA16>(Manager(), source, destination, kIntentPerceptual, 0);
    void* floats = GetCachedTransform<BitmapRGBAF>(Manager(), source, destination, kIntentPerceptual, 0);
    // The last request was for float pixels, so the engine was given the float RGBA source type.
    EXPECT_EQ(Raster::testing::LastCreateTransformCall().sourceType, Manager()._TYPE_RGBA_FLT());
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + 3);
    EXPECT_NE(eight, sixteen);
    EXPECT_NE(sixteen, floats);
    EXPECT_NE(eight, floats);
}

// Profiles are keys by identity: equal contents in two objects are two keys.
TEST(TransformCacheTest, ProfilesAreComparedByIdentityNotContent)
{
    // Both profiles are built with the same argument, yet they are separate objects.
    Profile a = Raster::testing::MakeWideRGBProfile("same"), b = Raster::testing::MakeWideRGBProfile("same");
    const std::uint64_t calls = Raster::testing::CreateTransformCalls();
    void* fromA = GetCachedTransform<BitmapRGBA16>(Manager(), a, SRGB(), kIntentPerceptual, 0);
    void* fromB = GetCachedTransform<BitmapRGBA16>(Manager(), b, SRGB(), kIntentPerceptual, 0);
    // Two creations, not one: the second request did not reuse the first entry.
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + 2);
    EXPECT_NE(fromA, nullptr);
    EXPECT_NE(fromB, nullptr);
    EXPECT_NE(fromA, fromB);
    // Two objects of equal content on both sides are still two profiles.
    EXPECT_NE(GetCachedTransform<BitmapRGBA8>(Manager(), a, b, kIntentPerceptual, 0), nullptr);
}

// Missing profiles, and one object on both sides for RGBA 8-bit, answer null
// without the lock and without an entry; the other six formats cache that key.
TEST(TransformCacheTest, EarlyAnswersTakeNoLockAndMakeNoEntry)
{
    // none is an empty counted pointer and stands for a missing profile.
    Profile profile = Raster::testing::MakeWideRGBProfile(), none;
    const std::uint64_t calls = Raster::testing::CreateTransformCalls();
    const std::size_t entries = TransformCacheTesting::EntryCount();
    // The lock counter shows whether a request entered the locked part of the cache at all.
    const std::uint64_t locks = TransformCacheTesting::LockAcquisitions();
    EXPECT_EQ(GetCachedTransform<BitmapRGBA16>(Manager(), none, profile, kIntentPerceptual, 0), nullptr);
    EXPECT_EQ(GetCachedTransform<BitmapRGBA16>(Manager(), profile, none, kIntentPerceptual, 0), nullptr);
    EXPECT_EQ(GetCachedTransform<BitmapCMYK8>(Manager(), none, none, kIntentPerceptual, 1), nullptr);
    // This shortcut applies only to RGBA 8-bit. The 16-bit and float requests below, for the same
    // pair, create and cache a transform.
    EXPECT_EQ(GetCachedTransform<BitmapRGBA8>(Manager(), profile, profile, kIntentPerceptual, 0), nullptr);
    // None of the four early answers touched the lock, the entry table or the engine.
    EXPECT_EQ(TransformCacheTesting::LockAcquisitions(), locks);
    EXPECT_EQ(TransformCacheTesting::EntryCount(), entries);
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls);

    // With the same object on both sides, 16-bit and float each create one transform and add one
    // entry.
    EXPECT_NE(GetCachedTransform<BitmapRGBA16>(Manager(), profile, profile, kIntentPerceptual, 0), nullptr);
    EXPECT_NE(GetCachedTransform<BitmapRGBAF>(Manager(), profile, profile, kIntentPerceptual, 0), nullptr);
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + 2);
    EXPECT_EQ(TransformCacheTesting::EntryCount(), entries + 2);
}

TEST(TransformCacheTest, FailureTextIsFilledInOnePass)
{
    // The line holds the source name, then the destination name, and ends in CRLF.
    EXPECT_EQ(FormatTransformFailure(Kernel::String("Press CMYK"), Kernel::String("sRGB IEC61966-2.1")).str(),
              "Colour engine failed to create transform between Press CMYK and sRGB IEC61966-2.1\r\n");
    // The names are inserted as they are. A name such as "%2" is not read as a placeholder and
    // filled in a second time, so the output keeps "%2" before "%1".
    EXPECT_EQ(FormatTransformFailure(Kernel::String("%2"), Kernel::String("%1")).str(),
              "Colour engine failed to create transform between %2 and %1\r\n");
    // Empty names leave the fixed text with two spaces around "and".
    EXPECT_EQ(FormatTransformFailure(Kernel::String(), Kernel::String()).str(),
              "Colour engine failed to create transform between  and \r\n");
}

// A failed creation is traced once, cached as null and never tried again.
TEST(TransformCacheTest, AFailedCreationIsTracedOnceAndCached)
{
    // A CMYK profile cannot read RGBA pixels; a profile without an engine
    // handle cannot be read at all.
    Profile cmyk = Raster::testing::MakeCMYKProfile("Failing CMYK");
    // A profile whose engine handle is null, with a name for the trace line.
    Profile empty = Kernel::MakeCounted<ICCProfile>(nullptr, Kernel::String("No Engine"));
    const std::string cmykLine =
        "Colour engine failed to create transform between Failing CMYK and sRGB IEC61966-2.1\r\n";
    const std::string emptyLine =
        "Colour engine failed to create transform between No Engine and sRGB IEC61966-2.1\r\n";
    const std::uint64_t calls = Raster::testing::CreateTransformCalls();
    {
        // The capture collects trace output only while this scope lasts.
        Kernel::testing::TraceCapture trace;
        EXPECT_EQ(GetCachedTransform<BitmapRGBA16>(Manager(), cmyk, SRGB(), kIntentPerceptual, 0), nullptr);
        EXPECT_EQ(GetCachedTransform<BitmapGrey8>(Manager(), empty, SRGB(), kIntentPerceptual, 0), nullptr);
        // Each failure writes its line exactly once.
        EXPECT_EQ(Occurrences(trace.Text(), cmykLine), 1);
        EXPECT_EQ(Occurrences(trace.Text(), emptyLine), 1);
    }
    {
        Kernel::testing::TraceCapture trace;
        EXPECT_EQ(GetCachedTransform<BitmapRGBA16>(Manager(), cmyk, SRGB(), kIntentPerceptual, 0), nullptr);
        EXPECT_EQ(GetCachedTransform<BitmapGrey8>(Manager(), empty, SRGB(), kIntentPerceptual, 0), nullptr);
        // A new capture, so any text here would come from the repeat requests alone.
        EXPECT_EQ(trace.Text(), "") << "a repeat is answered from the cache, silently";
    }
    // Two creation attempts over both scopes, counting the handle-less profile. Each null result
    // was cached after its first attempt and not retried.
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + 2);
    // The same profile with pixels it can read is another key and works.
    EXPECT_NE(GetCachedTransform<BitmapCMYK8>(Manager(), cmyk, SRGB(), kIntentPerceptual, 0), nullptr);
}

// Concurrent requests for one key: one creation, one answer, one trace line.
TEST(TransformCacheTest, ConcurrentRequestsForOneKeyCreateOnce)
{
    // As in the failure test, a CMYK profile succeeds with CMYK 8-bit pixels and fails with RGBA
    // 16-bit ones, so one key succeeds and one fails.
    Profile source = Raster::testing::MakeCMYKProfile("Shared CMYK");
    Profile failing = Raster::testing::MakeCMYKProfile("Racing CMYK");
    const std::string failureLine =
        "Colour engine failed to create transform between Racing CMYK and sRGB IEC61966-2.1\r\n";
    const Profile destination = SRGB();
    const std::uint64_t calls = Raster::testing::CreateTransformCalls();
    Kernel::testing::TraceCapture trace;
    constexpr int kThreads = 8;
    std::vector<void*> answers(kThreads, nullptr);
    // The failures start at a non-null value, so a thread that never stored its result would fail
    // the null check below.
    std::vector<void*> failures(kThreads, reinterpret_cast<void*>(1));
    // Each thread counts itself in and spins until all eight have arrived, so the requests start
    // together and race for the same keys.
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            // Eight threads, 20 rounds and two keys make 320 requests.
            for (int round = 0; round < 20; ++round) {
                answers[std::size_t(t)] =
                    GetCachedTransform<BitmapCMYK8>(Manager(), source, destination, kIntentSaturation, 1);
                failures[std::size_t(t)] =
                    GetCachedTransform<BitmapRGBA16>(Manager(), failing, destination, kIntentSaturation, 1);
            }
        });
    for (auto& thread : threads) thread.join();
    // All 320 requests led to only two creations, one for each key.
    EXPECT_EQ(Raster::testing::CreateTransformCalls(), calls + 2);
    // The check stops here if the success key failed, because every other answer is compared with
    // answers[0].
    ASSERT_NE(answers[0], nullptr);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(answers[std::size_t(t)], answers[0]);
        EXPECT_EQ(failures[std::size_t(t)], nullptr);
    }
    // Racing threads still wrote the failure line only once.
    EXPECT_EQ(Occurrences(trace.Text(), failureLine), 1);
}

}  // namespace
