// Fuzz target: the unit document text parser; what parses must write and parse back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/engine/UnitDocumentFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Engine::DocumentContent content;
    Kernel::String error;
    if (!Engine::ParseUnitDocument(std::string_view(reinterpret_cast<const char*>(data), size), content, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    Engine::DocumentContent again;
    if (!Engine::ParseUnitDocument(Engine::WriteUnitDocument(content), again, error) || !(again == content)) std::abort();
    return 0;
}
