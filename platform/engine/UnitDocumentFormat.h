// The unit document text: one operation a line (docs/unit-documents.md).
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/DocumentContent.h"
#include "platform/kernel/String.h"

namespace Engine {

// The first line of every unit document.
inline constexpr std::string_view kUnitHeader = "velmira-unit 1";

// Parses a whole unit document. On failure answers false with `error` set to
// "line N: reason" and leaves `content` untouched.
bool ParseUnitDocument(std::string_view text, DocumentContent& content, Kernel::String& error);

// The canonical text of `content`; parsing it gives `content` back.
std::string WriteUnitDocument(const DocumentContent& content);

}  // namespace Engine
