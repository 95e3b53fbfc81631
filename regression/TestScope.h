// The unit child's side of the line protocol: one open test and its lines.
#pragma once

#include <string_view>

#include "platform/kernel/String.h"

// Writes one protocol line: the tag, then the payload up to its first NUL byte
// with every line feed turned into a blank, then a line feed; flushed at once.
// The command listing of the unit child writes its "[COMMAND]" lines with it.
void WriteProtocolLine(std::string_view tag, std::string_view payload);

// While a scope lives its test is open: "[START]name" when made, "[END]" when
// destroyed on any path. At most one scope is open at a time.
class TestScope {
public:
    // Opening a scope while another is open is a programming error: a debug
    // break is raised (which ends the child without a debugger), then the new
    // scope becomes the open one.
    explicit TestScope(const Kernel::String& name);
    ~TestScope();
    TestScope(const TestScope&) = delete;
    TestScope& operator=(const TestScope&) = delete;

    void Info(const Kernel::String& text) const;
    void Command(const Kernel::String& name, const Kernel::String& detail) const;
    // Also sets the process's any-failure flag.
    void Fail(const Kernel::String& text) const;

    const Kernel::String& Name() const { return m_name; }

    // The open scope, or null.
    static TestScope* Current();
    // Whether any check of this process failed; never cleared.
    static bool AnyFailed();

private:
    Kernel::String m_name;
};
