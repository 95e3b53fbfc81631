// Fuzz target: the baseline file reader, on the raw input and with the trailing
// checksum repaired; what loads must save and load back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/engine/ByteIO.h"
#include "platform/engine/RegressionBaseline.h"

namespace {

void Read(std::span<const std::uint8_t> bytes)
{
    auto baseline = RegressionBaseline::Deserialise(bytes);
    if (!baseline) {
        if (baseline.Error().empty()) std::abort();
        return;
    }
    const auto saved = (*baseline)->Serialise();
    auto again = RegressionBaseline::Deserialise(saved);
    if (!again || (*again)->Serialise() != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Read(std::span(data, size));
    if (size < 4) return 0;
    Engine::ByteWriter repaired;
    repaired.bytes.assign(data, data + size);
    repaired.PutAt<std::uint32_t>(size - 4, Engine::Crc32(std::span(data, size - 4)));
    Read(repaired.bytes);
    return 0;
}
