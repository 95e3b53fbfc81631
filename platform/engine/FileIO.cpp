// Whole-file reads and writes through a temporary file and a rename.
#include "platform/engine/FileIO.h"

#include <string>

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/FileReader.h"
#include "platform/kernel/FileSystem.h"

namespace Engine {

Kernel::Result<std::vector<std::uint8_t>> ReadWholeFile(const Kernel::String& path)
{
    auto bytes = Kernel::ReadWholeFile(path.c_str(), Kernel::kMaxFileBytes);
    if (bytes) return std::move(*bytes);
    return Kernel::Failure(Kernel::DescribeFileReadError(bytes.Error(), {"file too large", "cannot open: ", "cannot read: "}));
}

Kernel::Result<void> WriteFileAtomically(const Kernel::String& path, std::span<const std::uint8_t> bytes)
{
    // Baselines, metadata and documents must survive a power loss: flushed to
    // disk before and after the rename. Scratch files in the process's private
    // folder go when it ends, so they are not flushed.
    using Durability = Kernel::AtomicFile::Durability;
    const Durability durability =
        Kernel::FileSystem::IsInTemporaryDirectory(path) ? Durability::kRenameOnly : Durability::kSync;
    Kernel::AtomicFile file(path.str());
    if (file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit(durability)) return {};
    return Kernel::Failure(std::string(file.Error()));
}

}  // namespace Engine
