// Tests of baselines and metadata: creation, bit-exact round trips, damaged files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "DocumentEngineTestSupport.h"
#include "platform/engine/ByteIO.h"
#include "platform/engine/RegressionBaseline.h"
#include "platform/engine/RegressionFileStoreItem.h"
#include "platform/engine/RegressionMetadata.h"
#include "platform/kernel/testing/DispatchTesting.h"
#include "platform/kernel/testing/FileFaults.h"
#include "platform/kernel/testing/TraceCapture.h"
#include "platform/raster/MemoryManager.h"

namespace {

using namespace DocumentEngineTest;

// A render whose samples use every bit pattern a format can hold, floats included
// (negative zero, a NaN payload, infinity, a denormal), so a round trip must be bit-exact.
Kernel::Counted<RegressionRender> NoisyRender(std::uint32_t format, int width, int height)
{
    Kernel::Counted<RegressionRender> render;
    // Visits the concrete bitmap type of the format and fills each sample from a linear
    // congruential sequence seeded by format, so each format gets its own noise.
    Raster::VisitFormat(format, [&]<class B>(std::type_identity<B>) {
        using Sample = typename B::Sample;
        auto bitmap = B::Create(width, height);
        std::uint32_t seed = 12345 + format;
        std::vector<typename B::Pixel> row(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            for (auto& pixel : row)
                for (int c = 0; c < B::kChannels; ++c) {
                    // One step of the sequence per sample: seed times 1664525 plus 1013904223,
                    // wrapping at 2^32.
                    seed = seed * 1664525u + 1013904223u;
                    std::uint32_t bits = seed;
                    Sample sample;
                    // Copies the first sizeof(Sample) bytes of the 32-bit value, so any bit
                    // pattern, invalid floats included, can reach a sample.
                    std::memcpy(&sample, &bits, sizeof(Sample));
                    pixel[c] = sample;
                }
            // In float formats channels 0 to 3 of the first pixel of row 0 are overwritten with
            // negative zero, infinity, the smallest denormal and the NaN pattern, values a ==
            // comparison would hide or never match, so only a bit-level copy passes.
            if constexpr (std::is_floating_point_v<Sample>) {
                if (y == 0) {
                    row[0][0] = -0.0f;
                    row[0][1] = std::numeric_limits<float>::infinity();
                    row[0][2] = std::numeric_limits<float>::denorm_min();
                    std::uint32_t nan = 0x7fc01234u;
                    std::memcpy(&row[0][3], &nan, 4);
                }
            }
            // Each row is built in the reused buffer and written whole before the next.
            bitmap->WriteRow(0, y, row.data(), width);
        }
        // The second spread is left null, so a render with a missing spread goes through the round
        // trip too.
        RegressionRender::Spreads spreads{Raster::AnyBitmap::Create(Kernel::Counted<Raster::BitmapBase>(bitmap.Get())),
                                          nullptr};
        render = Kernel::Counted<RegressionRender>(new RegressionRender(std::move(spreads)));
    });
    return render;
}

class BaselineFormats : public EngineFixture, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(BaselineFormats, RoundTripIsBitExact)
{
    const std::uint32_t format = GetParam();
    // Sizes 3 x 2, 300 x 260, 257 x 3 and 1 x 1 put tiny, large and thin bitmaps through the same
    // file.
    RegressionBaseline::Renders snapshots{NoisyRender(format, 3, 2), NoisyRender(format, 300, 260)};
    Kernel::Counted<RegressionBaseline> baseline(
        new RegressionBaseline(true, NoisyRender(format, 257, 3), NoisyRender(format, 1, 1), snapshots));

    Kernel::Counted<RegressionBaselineFileStoreItem> item(new RegressionBaselineFileStoreItem);
    item->SetBaseline(baseline);
    const std::string path = TempPath("noisy" + std::to_string(format) + "_baseline");
    // Saves through the file-store item and loads into a fresh one, so the file itself is tested,
    // not only the in-memory bytes.
    ASSERT_TRUE(item->Save(path.c_str()));
    Kernel::Counted<RegressionBaselineFileStoreItem> loaded(new RegressionBaselineFileStoreItem);
    ASSERT_TRUE(loaded->Load(path.c_str()));
    const auto& again = loaded->GetBaseline();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->GetPerfectClipping());
    EXPECT_TRUE(SameRender(*again->GetRender(), *baseline->GetRender()));
    ASSERT_TRUE(again->GetPostRedoRender());
    EXPECT_TRUE(SameRender(*again->GetPostRedoRender(), *baseline->GetPostRedoRender()));
    ASSERT_EQ(again->GetSnapshots().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_TRUE(SameRender(*again->GetSnapshots()[i], *snapshots[i]));
    EXPECT_FALSE(again->GetRender()->GetSpread(1));  // a missing spread stays missing
    // Serialising what was read gives the same bytes as the original, on top of the per-render
    // comparison.
    EXPECT_EQ(again->Serialise(), baseline->Serialise());
}

TEST_P(BaselineFormats, CreateRecordsTheDocumentsRenders)
{
    auto document = LoadText("create.tsvelm", FixtureText(GetParam(), "debug drift\n"));
    ASSERT_TRUE(document);
    const auto main = Render(document);
    // The global perfect-clipping setting is raised only around Create and lowered before the
    // assert, so a failure cannot leave it on for later tests; the baseline records the value it
    // saw.
    PersonaController::GetInstance()->m_perfectClipping = 1;
    auto plain = RegressionBaseline::Create(document, false);
    PersonaController::GetInstance()->m_perfectClipping = 0;
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->GetPerfectClipping());
    EXPECT_TRUE(SameRender(*plain->GetRender(), *main));
    EXPECT_FALSE(plain->GetPostRedoRender());
    // Two spreads are in the one snapshot kept.
    ASSERT_EQ(plain->GetSnapshots().size(), 1u);  // one of the two snapshots is wanted
    EXPECT_EQ(plain->GetSnapshots()[0]->GetSpreadCount(), 2u);

    // With the post-redo render the undo and redo run on the document; the
    // drift makes that render differ from the main one.
    auto withRedo = RegressionBaseline::Create(document, true);
    ASSERT_TRUE(withRedo->GetPostRedoRender());
    // Made with the setting back at 0, so this baseline records no perfect clipping.
    EXPECT_FALSE(withRedo->GetPerfectClipping());
    // After the undo and redo the document itself has drifted: the post-redo render no longer
    // matches the first render but matches a fresh one.
    EXPECT_FALSE(SameRender(*withRedo->GetPostRedoRender(), *main));
    EXPECT_TRUE(SameRender(*withRedo->GetPostRedoRender(), *Render(document)));
    // A null document gives no baseline.
    EXPECT_FALSE(RegressionBaseline::Create(nullptr, false));
}

INSTANTIATE_TEST_SUITE_P(Formats, BaselineFormats, ::testing::ValuesIn(kFormats));

// Loading overlaps storing each band of tiles with inflating the next: a render
// of one band has nothing to overlap and starts no pool worker, a taller one
// keeps one worker busy beside the loading thread.
TEST(BaselinePool, OnlyARenderOfSeveralBandsStartsAWorker)
{
    struct Case {
        int width, height;
        std::size_t workers;
    };
    // 32 x 32 must start no worker and 300 x 700 exactly one.
    for (const Case& c : {Case{32, 32, 0}, Case{300, 700, 1}}) {
        Kernel::Counted<RegressionBaseline> baseline(
            new RegressionBaseline(false, NoisyRender(0, c.width, c.height), nullptr, {}));
        Kernel::Counted<RegressionBaselineFileStoreItem> item(new RegressionBaselineFileStoreItem);
        item->SetBaseline(baseline);
        const std::string path = TempPath("bands" + std::to_string(c.height) + "_baseline");
        ASSERT_TRUE(item->Save(path.c_str()));
        // Four workers are allowed, so a count of 0 or 1 shows what loading asked for, not a cap;
        // ResetPool after the loop puts the pool back for other tests.
        Kernel::Dispatch::testing::SetWorkerCount(4);
        Kernel::Counted<RegressionBaselineFileStoreItem> loaded(new RegressionBaselineFileStoreItem);
        ASSERT_TRUE(loaded->Load(path.c_str()));
        EXPECT_EQ(Kernel::Dispatch::testing::StartedWorkers(), c.workers) << c.width << " x " << c.height;
        ASSERT_TRUE(loaded->GetBaseline());
        EXPECT_TRUE(SameRender(*loaded->GetBaseline()->GetRender(), *baseline->GetRender()));
    }
    Kernel::Dispatch::testing::ResetPool();
}

// Rewrites the trailing checksum, so damage inside reaches the parser's own checks.
void FixChecksum(std::vector<std::uint8_t>& bytes)
{
    // Covers every byte but the last four and stores the result least significant byte first in
    // those four; bytes must hold at least four bytes.
    const std::uint32_t crc = Engine::Crc32(std::span(bytes).first(bytes.size() - 4));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + std::size_t(i)] = std::uint8_t(crc >> (8 * i));
}

// One kind of damage: a test name, the edit made to the serialised bytes, and the exact error the
// reader must give.
struct BaselineDamage {
    const char* name;
    void (*apply)(std::vector<std::uint8_t>&);
    const char* error;
};

class BaselineDamageTest : public ::testing::TestWithParam<BaselineDamage> {};

TEST_P(BaselineDamageTest, GivesAnErrorAndNoBaseline)
{
    Kernel::Counted<RegressionBaseline> baseline(new RegressionBaseline(false, NoisyRender(0, 20, 10), nullptr, {}));
    // A single 20 x 10 format-0 spread with no post-redo or snapshots, which the offsets listed
    // above the instantiation describe.
    auto bytes = baseline->Serialise();
    GetParam().apply(bytes);
    // Planar usage is sampled before reading, so a bitmap the failed read allocated and kept would
    // show as a difference.
    const std::uint64_t planar = Raster::MemoryManager::Instance()->GetPlanarUsage();
    const auto damaged = RegressionBaseline::Deserialise(bytes);
    ASSERT_FALSE(damaged);
    EXPECT_EQ(damaged.Error(), GetParam().error);
    EXPECT_EQ(Raster::MemoryManager::Instance()->GetPlanarUsage(), planar);  // nothing partly loaded is kept

    const std::string path = TempPath(std::string("damaged_") + GetParam().name + "_baseline");
    WriteBytes(path, bytes);
    Kernel::Counted<RegressionBaselineFileStoreItem> item(new RegressionBaselineFileStoreItem);
    // The item already holds a baseline, so the failed load must also clear it rather than keep
    // the old one.
    item->SetBaseline(baseline);
    Kernel::testing::TraceCapture trace;
    EXPECT_FALSE(item->Load(path.c_str()));
    EXPECT_FALSE(item->GetBaseline());
    // The load reports the same error text in the trace.
    EXPECT_NE(trace.Text().find(GetParam().error), std::string::npos) << trace.Text();
}

// Offsets in a one-spread render without post-redo or snapshots: 12 spread count,
// 16 present, 17 format, 21 width, 25 height, 29 packed size, 37 samples.
INSTANTIATE_TEST_SUITE_P(
    Cases, BaselineDamageTest,
    ::testing::Values(
        BaselineDamage{"Empty", [](auto& b) { b.clear(); }, "baseline is truncated"},
        BaselineDamage{"CutShort", [](auto& b) { b.erase(b.end() - 7, b.end()); }, "baseline is corrupt (checksum)"},
        BaselineDamage{"FlippedSample", [](auto& b) { b[40] ^= 0x10; }, "baseline is corrupt (checksum)"},
        BaselineDamage{"Magic", [](auto& b) { b[0] = 'X'; FixChecksum(b); }, "not a baseline file"},
        BaselineDamage{"Version", [](auto& b) { b[4] = 2; FixChecksum(b); }, "unsupported baseline version"},
        BaselineDamage{"Flags", [](auto& b) { b[6] = 4; FixChecksum(b); }, "baseline flags are corrupt"},
        BaselineDamage{"PostRedoMissing", [](auto& b) { b[6] = 2; FixChecksum(b); }, "baseline is truncated"},
        BaselineDamage{"SnapshotCount", [](auto& b) { b[8] = 0xff; b[9] = 0xff; FixChecksum(b); },
                       "baseline has too many snapshots"},
        BaselineDamage{"SpreadCount", [](auto& b) { b[13] = 0xff; FixChecksum(b); }, "baseline has too many spreads"},
        BaselineDamage{"Marker", [](auto& b) { b[16] = 7; FixChecksum(b); }, "baseline spread marker is corrupt"},
        BaselineDamage{"Format", [](auto& b) { b[17] = 7; FixChecksum(b); },
                       "baseline spread has an unknown pixel format"},
        BaselineDamage{"NegativeWidth", [](auto& b) { b[24] = 0x80; FixChecksum(b); },
                       "baseline spread size is out of range"},
        // A huge size claimed for a few compressed bytes: refused before any allocation.
        BaselineDamage{"Inflation", [](auto& b) { b[22] = 0x10; b[26] = 0x10; FixChecksum(b); },
                       "baseline spread samples are corrupt"},
        BaselineDamage{"WrongSize", [](auto& b) { b[21] = 19; FixChecksum(b); }, "baseline spread samples are corrupt"},
        BaselineDamage{"SamplesShort", [](auto& b) { b[21] = 21; FixChecksum(b); }, "baseline spread samples are corrupt"},
        // Bytes after the end of the compressed stream, counted in its size.
        BaselineDamage{"BytesAfterStream",
                       [](auto& b) {
                           // Reads the 8-byte packed size at offset 29, least significant byte
                           // first.
                           std::uint64_t size = 0;
                           for (int i = 0; i < 8; ++i) size |= std::uint64_t(b[29 + i]) << (8 * i);
                           // Inserts one zero byte right after the compressed stream, which starts
                           // at offset 37.
                           b.insert(b.begin() + std::ptrdiff_t(37 + size), 0);
                           ++size;
                           // Writes the size back one larger, so the extra byte lies inside the
                           // stream's stated size and only the stream decoder can notice it.
                           for (int i = 0; i < 8; ++i) b[29 + i] = std::uint8_t(size >> (8 * i));
                           FixChecksum(b);
                       },
                       "baseline spread samples are corrupt"},
        BaselineDamage{"PackedPastEnd", [](auto& b) { b[33] = 1; FixChecksum(b); }, "baseline is truncated"},
        BaselineDamage{"Trailing", [](auto& b) { b.insert(b.end() - 4, 0); FixChecksum(b); },
                       "baseline has trailing bytes"}),
    [](const ::testing::TestParamInfo<BaselineDamage>& info) { return std::string(info.param.name); });

// A spread of 2^28 pixels may be drawn, but a float one of more than 2^27 holds
// more samples than a baseline may: the reader and the writer apply one rule
// at its boundary, so a baseline that is written is one that reads back.
TEST(BaselineSize, TheReaderAndTheWriterRefuseTheSameSpreads)
{
    struct Case {
        std::uint32_t format;
        std::int32_t width, height;
        bool fits;
    };
    const Kernel::Counted<RegressionBaseline> small(new RegressionBaseline(false, NoisyRender(0, 20, 10), nullptr, {}));
    const std::vector<std::uint8_t> smallBytes = small->Serialise();
    // The cases bracket each limit: for format 9, 16384 x 8192 is exactly 2^27 pixels and one more
    // row or column is refused, while 11585^2 = 134,212,225 lies under 2^27 and 11586^2 =
    // 134,235,396 above it; for format 0, 65536 x 8192 passes and 65536 x 8193 does not; a zero
    // width passes.
    for (const Case& c : {Case{9, 16384, 8192, true}, Case{9, 16384, 8193, false}, Case{9, 8193, 16384, false},
                          Case{9, 11585, 11585, true}, Case{9, 11586, 11586, false}, Case{0, 16384, 16384, true},
                          Case{0, 65536, 8192, true}, Case{0, 65536, 8193, false}, Case{9, 0, 65536, true}}) {
        SCOPED_TRACE(std::to_string(c.format) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height));
        const Kernel::Result<void> rule = RegressionBaseline::CheckSpreadSize(c.format, c.width, c.height);
        EXPECT_EQ(bool(rule), c.fits);

        // The reader, given a spread of this size and a few samples, refuses it
        // by the same rule, or else only for its samples.
        std::vector<std::uint8_t> bytes = smallBytes;
        // Writes a 32-bit value at the given offset, least significant byte first, as FixChecksum
        // does.
        const auto put = [&bytes](std::size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
        };
        // Format, width and height at offsets 17, 21 and 25 are replaced, while the samples stay
        // those of the 20 x 10 spread.
        put(17, c.format);
        put(21, std::uint32_t(c.width));
        put(25, std::uint32_t(c.height));
        FixChecksum(bytes);
        const auto read = RegressionBaseline::Deserialise(bytes);
        ASSERT_FALSE(read);
        // A size the rule accepts still fails, as the few samples cannot fill it; a refused size
        // must fail with the rule's own message, so reader and rule agree.
        EXPECT_EQ(read.Error(), c.fits ? "baseline spread samples are corrupt" : rule.Error());

        // The writer refuses before writing anything; the spread's tiles are never made.
        Raster::VisitFormat(c.format, [&]<class B>(std::type_identity<B>) {
            // Creating the bitmap must succeed even at sizes a baseline refuses, so any refusal
            // below comes from the writer.
            auto bitmap = B::Create(c.width, c.height);
            ASSERT_TRUE(bitmap);
            if (c.fits) return;  // writing it would take gigabytes
            RegressionRender::Spreads spreads{Raster::AnyBitmap::Create(Kernel::Counted<Raster::BitmapBase>(bitmap.Get()))};
            Kernel::Counted<RegressionBaselineFileStoreItem> item(new RegressionBaselineFileStoreItem);
            item->SetBaseline(Kernel::Counted<RegressionBaseline>(new RegressionBaseline(
                false, Kernel::Counted<RegressionRender>(new RegressionRender(std::move(spreads))), nullptr, {})));
            const std::string path = TempPath("large_baseline");
            Kernel::testing::TraceCapture trace;
            EXPECT_FALSE(item->Save(path.c_str()));
            // No file appears at the path, and the trace carries the rule's message.
            EXPECT_FALSE(Kernel::FileSystem::Exists(path.c_str()));
            EXPECT_NE(trace.Text().find(rule.Error()), std::string::npos) << trace.Text();
        });
    }
}

TEST(BaselineFile, MissingFileAndEmptyItem)
{
    Kernel::testing::TraceCapture trace;
    Kernel::Counted<RegressionBaselineFileStoreItem> item(new RegressionBaselineFileStoreItem);
    // Loading a path with no file fails.
    EXPECT_FALSE(item->Load(TempPath("absent_baseline").c_str()));
    EXPECT_FALSE(item->Save(TempPath("nothing_baseline").c_str()));  // no baseline to save
    EXPECT_FALSE(Kernel::FileSystem::Exists(TempPath("nothing_baseline").c_str()));
    // The empty item's refusal is reported in the trace by name.
    EXPECT_NE(trace.Text().find("no baseline to save"), std::string::npos);
}

TEST_F(EngineFixture, SavingWithBaselinesOnWritesTheBaselineBeside)
{
    auto document = LoadText("withbaseline.tsvelm", FixtureText(3));
    const std::string path = TempPath("withbaseline.persona");
    // The static switch is turned off before the assert, so a failed save cannot leave it on;
    // while on, saving the document also writes path + "_baseline".
    RegressionBaselineFileStoreItem::s_saveBaselines = true;
    const bool saved = Save(*document, path);
    RegressionBaselineFileStoreItem::s_saveBaselines = false;
    ASSERT_TRUE(saved);
    Kernel::Counted<RegressionBaselineFileStoreItem> item(new RegressionBaselineFileStoreItem);
    ASSERT_TRUE(item->Load((path + "_baseline").c_str()));
    EXPECT_TRUE(SameRender(*item->GetBaseline()->GetRender(), *Render(document)));

    // With the switch off, the same save writes no baseline file.
    ASSERT_TRUE(Save(*document, TempPath("without.persona")));
    EXPECT_FALSE(Kernel::FileSystem::Exists(TempPath("without.persona_baseline").c_str()));
}

// Baselines, metadata and saved documents go through the crash-safe writer: a
// write that fails part way (a full disk) is no success, keeps the old file
// and leaves no temporary beside it; a link at the final name is replaced,
// never followed.
TEST_F(EngineFixture, BaselinesMetadataAndDocumentsAreWrittenWholeOrNotAtAll)
{
    auto document = LoadText("whole.tsvelm", FixtureText(3));
    Kernel::Counted<RegressionBaselineFileStoreItem> baseline(new RegressionBaselineFileStoreItem);
    baseline->SetBaseline(RegressionBaseline::Create(document, false));
    Kernel::Counted<RegressionMetadataFileStoreItem> metadata(new RegressionMetadataFileStoreItem);
    metadata->SetMetadata(Kernel::Counted<RegressionMetadata>(new RegressionMetadata));
    metadata->GetMetadata()->AddMetadataValueForKey("render performance", std::string(600, '7').c_str());
    struct Writer {
        const char* name;
        std::function<bool(const std::string&)> save;
    };
    // Each writer goes through the same steps: a clean save, two saves under a write fault, then a
    // save over a dangling link.
    const Writer writers[] = {
        {"whole_baseline", [&](const std::string& path) { return baseline->Save(path.c_str()); }},
        {"whole.metadata", [&](const std::string& path) { return metadata->Save(path.c_str()); }},
        {"whole.persona", [&](const std::string& path) { return Save(*document, path); }},
    };
    const std::string folder = TempPath("whole");
    for (const Writer& writer : writers) {
        // The folder is recreated empty for each writer, so the entry count below sees only that
        // writer's files.
        Kernel::FileSystem::Delete(folder.c_str());
        ASSERT_TRUE(Kernel::FileSystem::CreateDirectoryRecursive(folder.c_str()));
        const std::string path = folder + "/" + writer.name;
        ASSERT_TRUE(writer.save(path)) << writer.name;
        // The clean save only gives the file's full size; the file is then moved aside and
        // deleted.
        const std::string whole = path + ".whole";
        ASSERT_EQ(::rename(path.c_str(), whole.c_str()), 0);
        const std::uint64_t size = ReadBytes(whole).size();
        Kernel::FileSystem::Delete(whole.c_str());
        // Nothing at all, or all but the last byte.
        for (const std::uint64_t budget : {std::uint64_t(0), size - 1}) {
            // "old" is written before each faulted save, so the check can tell the old file
            // survived untouched.
            WriteText(path, "old");
            Kernel::testing::TraceCapture trace;
            {
                // The ENOSPC fault with this byte budget is active only inside this block.
                const Kernel::testing::AtomicFileWriteFault full(ENOSPC, budget);
                EXPECT_FALSE(writer.save(path)) << writer.name << " " << budget;
            }
            const auto bytes = ReadBytes(path);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old") << writer.name << " " << budget;
            // The system's message for the failure reaches the trace.
            EXPECT_NE(trace.Text().find("No space left on device"), std::string::npos) << trace.Text();
            // One entry in the folder: the old file, with no temporary left beside it.
            EXPECT_EQ(Kernel::FileEnumerator::Create(folder.c_str(), false)->GetCount(), 1u) << writer.name;
        }
        // A dangling link at the name: the file replaces the link, its target is never made.
        Kernel::FileSystem::Delete(path.c_str());
        const std::string target = folder + "/elsewhere";
        // The link's target does not exist, so following the link would create it.
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
        ASSERT_TRUE(writer.save(path)) << writer.name;
        struct stat info;
        // lstat, unlike stat, describes the link itself, so a regular file here means the link was
        // replaced.
        ASSERT_EQ(::lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode)) << writer.name;
        EXPECT_FALSE(Kernel::FileSystem::Exists(target.c_str())) << writer.name;
    }
    Kernel::FileSystem::Delete(folder.c_str());
}

TEST(Metadata, RepeatedKeysRoundTripInOrder)
{
    Kernel::Counted<RegressionMetadata> metadata(new RegressionMetadata);
    // "render performance" is added twice with another key between, so repeats must keep their
    // order and not be merged.
    metadata->AddMetadataValueForKey("render performance", "37");
    metadata->AddMetadataValueForKey("raster planar peak usage", "262144");
    metadata->AddMetadataValueForKey("render performance", "41");
    metadata->AddMetadataValueForKey("note", "tab\tinside value");
    metadata->AddMetadataValueForKey("empty", "");

    Kernel::Counted<RegressionMetadataFileStoreItem> item(new RegressionMetadataFileStoreItem);
    item->SetMetadata(metadata);
    const std::string path = TempPath("unit.tsvelm_baseline.metadata");
    ASSERT_TRUE(item->Save(path.c_str()));
    const auto bytes = ReadBytes(path);
    // Each pair is written as key, tab, value, line feed; a tab inside a value is kept as is, and
    // an empty value ends its line right after the tab.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "render performance\t37\nraster planar peak usage\t262144\nrender performance\t41\n"
              "note\ttab\tinside value\nempty\t\n");

    Kernel::Counted<RegressionMetadataFileStoreItem> loaded(new RegressionMetadataFileStoreItem);
    ASSERT_TRUE(loaded->Load(path.c_str()));
    // The value with a tab inside comes back whole, so reading splits each line at its first tab.
    EXPECT_EQ(loaded->GetMetadata()->GetAllMetadata(), metadata->GetAllMetadata());
    // Values of a repeated key come back in the order they were added.
    EXPECT_EQ(loaded->GetMetadata()->GetMetadataValuesForKey("render performance"),
              (std::vector<Kernel::String>{"37", "41"}));
}

TEST(Metadata, MalformedTextGivesAnErrorAndNoMetadata)
{
    // Cases: a last line without line feed, a line with no tab, an empty key, an empty line, a
    // carriage return and a NUL byte; line errors name the 1-based line at fault.
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"key\tvalue", "metadata is truncated (last line has no line feed)"},
        {"key value\n", "metadata line 1: expected key<TAB>value"},
        {"a\t1\n\tno key\n", "metadata line 2: expected key<TAB>value"},
        {"a\t1\n\n", "metadata line 2: expected key<TAB>value"},
        {"a\t1\r\n", "metadata holds a NUL byte or carriage return"},
        {std::string("a\t\0\n", 4), "metadata holds a NUL byte or carriage return"},
    };
    for (const auto& [text, message] : cases) {
        const auto parsed = RegressionMetadata::Parse(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.Error(), message) << text;
    }
    // Zero bytes parse to metadata with no entries, not to an error.
    auto empty = RegressionMetadata::Parse({});
    ASSERT_TRUE(empty);
    EXPECT_TRUE((*empty)->GetAllMetadata().empty());

    // What the format cannot hold is refused at save time, leaving no file.
    Kernel::Counted<RegressionMetadataFileStoreItem> item(new RegressionMetadataFileStoreItem);
    item->SetMetadata(Kernel::Counted<RegressionMetadata>(new RegressionMetadata));
    // A key holding a tab could not be read back, so Save refuses it and writes no file.
    item->GetMetadata()->AddMetadataValueForKey("bad\tkey", "1");
    Kernel::testing::TraceCapture trace;
    EXPECT_FALSE(item->Save(TempPath("bad.metadata").c_str()));
    EXPECT_FALSE(Kernel::FileSystem::Exists(TempPath("bad.metadata").c_str()));
}

}  // namespace
