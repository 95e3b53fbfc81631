// Trace output, the assertion entry point and environment lookups.
#include "platform/kernel/Trace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/kernel/Assert.h"
#include "platform/kernel/String.h"
#include "platform/kernel/testing/TraceCapture.h"

namespace Kernel {

namespace {

// `captures` counts live TraceCapture objects; while it is above zero, Trace appends to `captured`
// instead of writing to standard error.
struct TraceState {
    std::mutex lock;
    int captures = 0;
    std::string captured;
};

TraceState& State()
{
    static TraceState* state = new TraceState;  // used from exit handlers too
    return *state;
}

std::recursive_mutex& TrapLock()
{
    // Recursive so that an OnAssert that fails an assertion itself, on the same thread, re-enters
    // AssertionFailed without deadlock.
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

// The newest trap; each trap keeps the one before it, and all access holds TrapLock.
AssertTrap* g_trap = nullptr;

}  // namespace

// The write and flush happen under the lock, so texts from different threads never interleave.
void Trace(std::string_view text)
{
    TraceState& state = State();
    std::lock_guard<std::mutex> hold(state.lock);
    if (state.captures > 0) {
        state.captured.append(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Only presence is tested, so setting VELMIRA_TRACE to an empty value enables tracing.
bool IsTraceEnabled() { return GetEnv("VELMIRA_TRACE") != nullptr; }
bool IsGPUTelemetryEnabled() { return GetEnv("VELMIRA_GPU_TELEMETRY") != nullptr; }

const char* GetEnv(const char* name) { return name ? std::getenv(name) : nullptr; }

AssertTrap::AssertTrap()
{
    std::lock_guard<std::recursive_mutex> hold(TrapLock());
    m_previous = g_trap;
    g_trap = this;
}

AssertTrap::~AssertTrap()
{
    std::lock_guard<std::recursive_mutex> hold(TrapLock());
    // Traps are scoped, so the newest one goes first; tolerate any order anyway.
    if (g_trap == this) g_trap = m_previous;
}

void AssertionFailed(const char* file, const char* expression, int line)
{
    std::lock_guard<std::recursive_mutex> hold(TrapLock());
    if (g_trap) {
        g_trap->OnAssert(file ? file : "", expression ? expression : "", line);
        return;
    }
    String text;
    AppendFormatVT(text, "Assertion failed: %1:%2 (%3)\n",
                   {String(file ? file : ""), ToString(line), String(expression ? expression : "")});
    Trace(text.view());
}

namespace testing {

TraceCapture::TraceCapture()
{
    std::lock_guard<std::mutex> hold(State().lock);
    // Only the outermost capture clears the text, so nested captures share what the outer one has
    // gathered.
    if (State().captures++ == 0) State().captured.clear();
}

TraceCapture::~TraceCapture()
{
    std::lock_guard<std::mutex> hold(State().lock);
    --State().captures;
}

// Returns a copy taken under the lock, so later traces do not change it.
std::string TraceCapture::Text() const
{
    std::lock_guard<std::mutex> hold(State().lock);
    return State().captured;
}

}  // namespace testing

}  // namespace Kernel
