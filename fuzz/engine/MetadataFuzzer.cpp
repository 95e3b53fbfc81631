// Fuzz target: the metadata text parser; what parses must save and parse back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/engine/RegressionMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto metadata = RegressionMetadata::Parse(std::span(data, size));
    if (!metadata) {
        if (metadata.Error().empty()) std::abort();
        return 0;
    }
    const auto text = (*metadata)->Serialise();
    if (!text) std::abort();
    auto again = RegressionMetadata::Parse(std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
    if (!again || (*again)->GetAllMetadata() != (*metadata)->GetAllMetadata()) std::abort();
    return 0;
}
