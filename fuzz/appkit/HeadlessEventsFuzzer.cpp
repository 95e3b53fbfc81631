// Fuzz target: the headless event lines read from standard input, one line at a time as the main loop reads them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/appkit/HeadlessEvents.h"
#include "platform/appkit/NSEvent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = std::min(input.find('\n'), input.size());
        const std::string_view line = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));

        const auto parsed = appkit::ParseHeadlessEvent(line);
        if (!parsed) {
            if (parsed.Error().empty()) std::abort();
            continue;
        }
        if (!*parsed) continue;
        const appkit::HeadlessEvent& event = **parsed;
        switch (event.kind) {
        case appkit::HeadlessEvent::Kind::Quit: continue;
        case appkit::HeadlessEvent::Kind::Key:
        case appkit::HeadlessEvent::Kind::Menu:
        case appkit::HeadlessEvent::Kind::Open:
            // Each names something: a key's characters, a selector, a path.
            if (event.text.empty()) std::abort();
            break;
        case appkit::HeadlessEvent::Kind::RightClick:
        case appkit::HeadlessEvent::Kind::Tool: break;
        }
        if (!appkit::MakeEvent(event)) std::abort();
    }
    return 0;
}
