// The content of one document behind its lock, shared by the controller and its history.
#pragma once

#include <mutex>

#include "platform/engine/DocumentContent.h"
#include "platform/engine/EngineUIFace.h"
#include "platform/kernel/Counted.h"

namespace Engine {

class DocumentState : public virtual Kernel::Countable {
public:
    DocumentState() = default;
    explicit DocumentState(DocumentContent initial) : content(std::move(initial)) {}

    // Hold `lock` for every read or write of `content`.
    mutable std::mutex lock;
    DocumentContent content;
    // The rasters whose last change can be faded (has its own lock).
    FadeRewindList fadeRewind;
};

}  // namespace Engine
