// Fuzz target: the native file reader, on the raw input and with the body checksum
// repaired, so that damage behind the checksum reaches the text parser too.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/engine/ByteIO.h"
#include "platform/engine/NativeDocumentFile.h"

namespace {

void Read(std::span<const std::uint8_t> bytes)
{
    const auto content = Engine::ReadNativeFile(bytes);
    if (!content && content.Error().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    Read(input);
    if (size < Engine::kNativeHeaderSize) return 0;
    Engine::ByteReader header(input, 16);
    const auto offset = header.Get<std::uint64_t>();
    header.Get<std::uint64_t>();
    const auto length = header.Get<std::uint64_t>();
    if (offset > size || length > size - offset) return 0;
    std::vector<std::uint8_t> repaired(data, data + size);
    Engine::ByteWriter crc;
    crc.bytes.swap(repaired);
    crc.PutAt<std::uint32_t>(40, Engine::Crc32(input.subspan(std::size_t(offset), std::size_t(length))));
    Read(crc.bytes);
    return 0;
}
