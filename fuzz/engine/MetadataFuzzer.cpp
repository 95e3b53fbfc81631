// Fuzz target: the metadata text parser; what parses must save and parse back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/engine/RegressionMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Kernel::String error;
    auto metadata = RegressionMetadata::Parse(std::span(data, size), error);
    if (!metadata) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::string text;
    if (!metadata->Serialise(text, error)) std::abort();
    auto again = RegressionMetadata::Parse(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
    if (!again || again->GetAllMetadata() != metadata->GetAllMetadata()) std::abort();
    return 0;
}
