// Tests of the native document thumbnail reader: accepted files, every rejection, and files that are not files.
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include <gtest/gtest.h>

#include "ThumbnailFixtures.h"
#include "personas/DocumentThumbnailView.h"

// The largest single allocation since the last reset, to show what the reader
// allocates for a length it is given. Every plain form of new and delete is
// replaced, so that each pair matches (malloc and free).
namespace {
// Only the maximum matters, never its ordering with other memory, so relaxed atomics are enough.
// The test stores 0 before a read and loads the value right after that read returns.
std::atomic<std::size_t> g_largestAllocation{0};

// Every replaced operator new ends here, including allocations made inside the reader and inside
// gtest, so the running maximum covers the whole call being measured.
void* Allocate(std::size_t size) noexcept
{
    std::size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
    // compare_exchange_weak reloads seen when it fails, so the loop stops once the stored value is
    // already at least size or size has been stored. Spurious failures just retry.
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {}
    // A request for zero bytes is passed to malloc as 1, so a successful new still returns a
    // distinct non-null pointer.
    return std::malloc(size ? size : 1);
}

// The throwing forms must report exhaustion with std::bad_alloc rather than a null pointer; the
// nothrow forms call Allocate directly and may return null.
void* AllocateOrThrow(std::size_t size)
{
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Replacing these global operators in the test program sends every plain, array and nothrow
// allocation through Allocate.
void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Every pointer handed out came from malloc, so all six delete forms, sized and nothrow included,
// simply free it and ignore the extra argument.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace ThumbnailTest;
using personas::ReadDocumentThumbnail;
using personas::ThumbnailReadStatus;
using Status = ThumbnailReadStatus;

// A named mutation applied to a freshly built valid native file, and the status that both the path
// read and the memory read must then report.
struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    Status expected;
};

// Built on first use and shared by every case. It is both the thumbnail embedded by NativeFile and
// the exact bytes a Read case must return.
const std::vector<std::uint8_t>& Png()
{
    static const std::vector<std::uint8_t> png = MakePng(3, 2);
    return png;
}

// Each lambda edits the file in place, either by truncating it or by writing a little-endian value
// at a fixed offset. Several cases come in boundary pairs, for example the value written at kO +
// 24 at zero, one past what the file holds, and at its largest.
std::vector<Case> Cases()
{
    using Bytes = std::vector<std::uint8_t>;
    // This is the offset just past the thumbnail. Truncating the file there still reads, while
    // truncating it one byte shorter (ThumbnailCut) gives ThumbnailOutsideFile. It is captured by
    // value into the two lambdas that use it.
    const std::uint64_t thumbnailEnd = kO + kR + Png().size();
    // The unchanged file and one with 7 written at offset 4 are accepted, while 6 and 12 there are
    // refused. The 64-bit value at offset 24 is refused both when equal to the file size and when
    // one past it.
    return {
        {"Version11", [](Bytes&) {}, Status::Read},
        {"Version7", [](Bytes& b) { PutLittle<std::uint16_t>(b, 4, 7); }, Status::Read},
        {"ThumbnailEndsTheFile", [=](Bytes& b) { b.resize(thumbnailEnd); }, Status::Read},
        {"Only63Bytes", [](Bytes& b) { b.resize(63); }, Status::ShortHeader},
        {"Version6", [](Bytes& b) { PutLittle<std::uint16_t>(b, 4, 6); }, Status::BadVersion},
        {"Version12", [](Bytes& b) { PutLittle<std::uint16_t>(b, 4, 12); }, Status::BadVersion},
        {"WrongSignature", [](Bytes& b) { b[3] = 0x42; }, Status::BadSignature},
        {"WrongInfTag", [](Bytes& b) { b[12] = '$'; }, Status::BadInformationTag},
        {"MarkDiffersInItsLowestBit", [](Bytes& b) { b[kO] = 0xFE; }, Status::BadInformationWords},
        {"WrongThmbTag", [](Bytes& b) { b[kO + 7] = 'c'; }, Status::BadInformationWords},
        {"OPastTheEnd", [](Bytes& b) { PutLittle<std::uint64_t>(b, 24, b.size() + 1); }, Status::InformationOutsideFile},
        {"OAtTheEnd", [](Bytes& b) { PutLittle<std::uint64_t>(b, 24, b.size()); }, Status::InformationOutsideFile},
        {"OLargest", [](Bytes& b) { PutLittle<std::uint64_t>(b, 24, ~std::uint64_t(0)); }, Status::InformationOutsideFile},
        {"Cut16ByteBlock", [](Bytes& b) { b.resize(kO + 10); }, Status::InformationOutsideFile},
        {"Cut13ByteBlock", [](Bytes& b) { b.resize(kO + 28); }, Status::InformationOutsideFile},
        {"RPastTheEnd", [](Bytes& b) { PutLittle<std::uint64_t>(b, kO + 16, b.size() - kO + 1); }, Status::ThumbnailOutsideFile},
        // O + R wraps round to 0: read naively, the thumbnail would be the header.
        {"OPlusROverflows", [](Bytes& b) { PutLittle<std::uint64_t>(b, kO + 16, ~std::uint64_t(0) - kO + 1); }, Status::ThumbnailOutsideFile},
        {"SZero", [](Bytes& b) { PutLittle<std::uint32_t>(b, kO + 24, 0); }, Status::EmptyThumbnail},
        {"SOneBeyondTheEnd", [](Bytes& b) { PutLittle<std::uint32_t>(b, kO + 24, std::uint32_t(b.size() - kO - kR + 1)); }, Status::ThumbnailOutsideFile},
        {"SLargest", [](Bytes& b) { PutLittle<std::uint32_t>(b, kO + 24, 0xFFFFFFFFu); }, Status::ThumbnailOutsideFile},
        {"ThumbnailCut", [=](Bytes& b) { b.resize(thumbnailEnd - 1); }, Status::ThumbnailOutsideFile},
    };
}

// For each case a damaged file is written to disk, then read by path and from memory. Both reads
// must give the expected status and carry the exact PNG on Read and no bytes on any refusal.
TEST(ThumbnailReader, FilesAreAcceptedOrRejectedByTheirBytes)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case so that one case's damage never carries into the next.
        std::vector<std::uint8_t> bytes = NativeFile(Png());
        c.damage(bytes);
        const std::string path = WriteTemp(std::string("reader-") + c.name + ".tsvelm", bytes);

        // Reset just before the path read, so largest reflects only that call. The in-memory read
        // that follows is not measured.
        g_largestAllocation = 0;
        const personas::ThumbnailReadResult fromFile = ReadDocumentThumbnail(path.c_str());
        const std::size_t largest = g_largestAllocation;
        EXPECT_EQ(fromFile.status, c.expected);
        // Nothing is allocated for a length the file cannot hold.
        EXPECT_LT(largest, std::size_t(1) << 20);

        // The same bytes go in as a span with no file involved, so a status that differs between
        // the two reads points at the file handling.
        const personas::ThumbnailReadResult fromMemory = ReadDocumentThumbnail(std::span<const std::uint8_t>(bytes));
        EXPECT_EQ(fromMemory.status, c.expected);
        if (c.expected == Status::Read) {
            EXPECT_EQ(fromFile.bytes, Png());
            EXPECT_EQ(fromMemory.bytes, Png());
        } else {
            EXPECT_TRUE(fromFile.bytes.empty());
            EXPECT_TRUE(fromMemory.bytes.empty());
        }
        // EXPECT failures do not leave the loop, so the temporary file is removed for every case.
        std::remove(path.c_str());
    }
}

// Whatever cannot be opened as a regular file is refused at once: a FIFO with
// no writer or a device must not block the reader or be read from.
TEST(ThumbnailReader, WhatIsNotARegularFileCannotBeOpened)
{
    // ASSERT stops the test if the FIFO or the folder cannot be made, since the paths below would
    // then not be the kinds of node they claim.
    const std::string fifo = TempPath("reader-fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = TempPath("reader-folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);

    const std::vector<std::pair<const char*, const char*>> paths = {
        {"no path", nullptr},
        {"empty path", ""},
        {"missing file", "/nonexistent/velmira/thumbnail.tsvelm"},
        {"folder", folder.c_str()},
        {"FIFO", fifo.c_str()},
        {"character device", "/dev/zero"},
    };
    // Every entry, including a null pointer and an empty string, must give CannotOpen and no
    // bytes. A read that blocked on the FIFO with no writer would hang the test rather than fail
    // it.
    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        const personas::ThumbnailReadResult result = ReadDocumentThumbnail(path);
        EXPECT_EQ(result.status, Status::CannotOpen);
        EXPECT_TRUE(result.bytes.empty());
    }
    ::unlink(fifo.c_str());
    ::rmdir(folder.c_str());
}

}  // namespace
