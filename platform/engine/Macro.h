// A recorded macro: the commands it replays, in order.
#pragma once

#include <vector>

#include "platform/kernel/Counted.h"

class DocumentCommand;

class Macro : public virtual Kernel::Countable {
public:
    explicit Macro(std::vector<Kernel::Counted<DocumentCommand>> commands);
    ~Macro() override;

    const std::vector<Kernel::Counted<DocumentCommand>>& GetRawCommands() const { return m_commands; }

private:
    std::vector<Kernel::Counted<DocumentCommand>> m_commands;
};

// Replay options. Only 0 exists here: replay at the recorded size and position.
enum MacroScaleMode : int { MacroScaleNone = 0 };
enum MacroAlignMode : int { MacroAlignNone = 0 };
