// The unit document text: one operation a line (docs/unit-documents.md).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/DocumentContent.h"
#include "platform/kernel/Result.h"

namespace Engine {

// The first line of every unit document.
inline constexpr std::string_view kUnitHeader = "velmira-unit 1";

// The document a whole unit text holds, or the reason "line N: ..." it holds none.
Kernel::Result<DocumentContent> ParseUnitDocument(std::string_view text);

// The canonical text of `content`; parsing it gives `content` back.
std::string WriteUnitDocument(const DocumentContent& content);
// The same text appended to `bytes`.
void AppendUnitDocument(const DocumentContent& content, std::vector<std::uint8_t>& bytes);

}  // namespace Engine
