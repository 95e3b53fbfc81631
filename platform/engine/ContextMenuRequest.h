// The engine's request for a canvas context menu and its payloads.
#pragma once

#include <cstdint>

#include "platform/kernel/Counted.h"

// What a context-menu request asks for (0 to 12).
using ContextMenuRequestKind = std::int32_t;

// Request-specific payload. Counted in a non-virtual Countable base: it is
// never part of a diamond.
class ContextMenuAdditionalData : public Kernel::Countable {
public:
    ContextMenuAdditionalData() = default;
    ~ContextMenuAdditionalData() override = default;
};

class ContextMenuRequest : public virtual Kernel::Countable {
public:
    ContextMenuRequest(ContextMenuRequestKind kind, Kernel::Counted<ContextMenuAdditionalData> additionalData)
        : m_kind(kind), m_additionalData(std::move(additionalData)) {}

    ContextMenuRequestKind m_kind = 0;
    Kernel::Counted<ContextMenuAdditionalData> m_additionalData;
};
