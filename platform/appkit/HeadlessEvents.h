// The headless event syntax: one event per line of the main loop's input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/appkit/Geometry.h"
#include "platform/kernel/Result.h"
#include "platform/objc/Object.h"

class NSEvent;

namespace appkit {

struct HeadlessEvent {
    enum class Kind { Menu, Key, RightClick, Open, Tool, Quit };
    Kind kind = Kind::Quit;
    std::string text;            // menu: the selector; key: the characters; open: the path
    NSUInteger modifiers = 0;    // key, rightclick
    NSInteger number = 0;        // rightclick: the kind; tool: the tool ID
    NSInteger index = -1;        // rightclick: the table index, -1 when none
    NSPoint location;            // rightclick
    std::string choose;          // rightclick: the action of the item to choose
};

// Parses one line. Blank lines and lines starting with "#" give no event; a
// malformed line gives the reason.
Kernel::Result<std::optional<HeadlessEvent>> ParseHeadlessEvent(std::string_view line);

// The platform event that carries a parsed event (null for quit).
Ref<NSEvent> MakeEvent(const HeadlessEvent& event);

}  // namespace appkit
