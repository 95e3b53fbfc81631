// Fuzz target of the native document thumbnail reader, over bytes in memory and over a file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "personas/DocumentThumbnailView.h"
#include "platform/kernel/FileSystem.h"

namespace {

// One file per process, rewritten for every input, so that the reader's file
// path (open, size, reads by offset) meets the same bytes.
const std::string& FilePath()
{
    static const std::string path =
        Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetTemporaryDirectory(), "thumbnail-fuzz.tsvelm").str();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const personas::ThumbnailReadResult fromMemory = personas::ReadDocumentThumbnail(std::span<const std::uint8_t>(data, size));
    if (fromMemory.status == personas::ThumbnailReadStatus::Read && fromMemory.bytes.empty()) std::abort();
    if (fromMemory.bytes.size() > size) std::abort();

    std::FILE* file = std::fopen(FilePath().c_str(), "wb");
    if (!file) std::abort();
    if (size && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    const personas::ThumbnailReadResult fromFile = personas::ReadDocumentThumbnail(FilePath().c_str());
    // Both paths apply one set of rules.
    if (fromFile.status != fromMemory.status || fromFile.bytes != fromMemory.bytes) std::abort();
    return 0;
}
