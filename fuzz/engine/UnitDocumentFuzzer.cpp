// Fuzz target: the unit document text parser; what parses must write and parse back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/UnitDocumentFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto content = Engine::ParseUnitDocument(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!content) {
        if (content.Error().empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const auto again = Engine::ParseUnitDocument(Engine::WriteUnitDocument(*content));
    if (!again || !(*again == *content)) std::abort();
    return 0;
}
