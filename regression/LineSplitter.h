// Cuts a byte stream into lines at its line feeds, whatever pieces it arrives in.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/kernel/String.h"

namespace RegressionRunner {

class LineSplitter {
public:
    LineSplitter() { m_pending.reserve(1024); }

    // Hands each line that `bytes` completes to `onLine` as a Kernel::String,
    // in order, without its line feed; every other byte (carriage returns and
    // NULs too) is part of the line. The rest waits for the next piece.
    template <class OnLine>
    void Append(std::string_view bytes, OnLine&& onLine)
    {
        while (!bytes.empty()) {
            const void* found = std::memchr(bytes.data(), '\n', bytes.size());
            if (!found) {
                m_pending.append(bytes);
                return;
            }
            const std::size_t length = std::size_t(static_cast<const char*>(found) - bytes.data());
            if (m_pending.empty()) {
                onLine(Kernel::String(bytes.substr(0, length)));
            } else {
                m_pending.append(bytes.substr(0, length));
                const Kernel::String line(std::move(m_pending));
                m_pending = std::string();
                m_pending.reserve(1024);
                onLine(line);
            }
            bytes.remove_prefix(length + 1);
        }
    }

    // The bytes after the last line feed: an unterminated line so far.
    std::string_view Pending() const { return m_pending; }

private:
    std::string m_pending;
};

}  // namespace RegressionRunner
