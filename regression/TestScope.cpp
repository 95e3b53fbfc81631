// The unit child's side of the line protocol: one open test and its lines.
#include "regression/TestScope.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

// Atomic: an assertion that reaches an open test may arrive on the document
// engine's worker thread while the main thread waits for its queue.
std::atomic<TestScope*> g_current{nullptr};
std::atomic<bool> g_anyFailed{false};

}  // namespace

void WriteProtocolLine(std::string_view tag, std::string_view payload)
{
    payload = payload.substr(0, payload.find('\0'));
    std::string line;
    line.reserve(tag.size() + payload.size() + 1);
    line.append(tag);
    for (const char c : payload) line.push_back(c == '\n' ? ' ' : c);
    line.push_back('\n');
    // One write per line keeps lines whole when several threads report.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

TestScope::TestScope(const Kernel::String& name) : m_name(name)
{
    if (g_current.load(std::memory_order_acquire)) std::raise(SIGTRAP);
    g_current.store(this, std::memory_order_release);
    WriteProtocolLine("[START]", m_name);
}

TestScope::~TestScope()
{
    WriteProtocolLine("[END]", {});
    g_current.store(nullptr, std::memory_order_release);
}

void TestScope::Info(const Kernel::String& text) const { WriteProtocolLine("[INFO]", text); }

void TestScope::Command(const Kernel::String& name, const Kernel::String& detail) const
{
    std::string payload(name.view().substr(0, name.view().find('\0')));
    payload.push_back('|');
    payload.append(detail.view());
    WriteProtocolLine("[COMMAND]", payload);
}

void TestScope::Fail(const Kernel::String& text) const
{
    WriteProtocolLine("[FAIL]", text);
    g_anyFailed.store(true, std::memory_order_release);
}

TestScope* TestScope::Current() { return g_current.load(std::memory_order_acquire); }

bool TestScope::AnyFailed() { return g_anyFailed.load(std::memory_order_acquire); }
