// The graphical application's main loop, headless: start-up, events read
// from standard input, shut-down.
#include "platform/appkit/ApplicationMain.h"

#include <ext/stdio_sync_filebuf.h>

#include <cstdio>
#include <exception>
#include <istream>
#include <ostream>
#include <string>

#include "platform/appkit/HeadlessEvents.h"
#include "platform/appkit/MenuTracker.h"
#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSBundle.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/kernel/Journal.h"
#include "platform/kernel/MainQueue.h"
#include "platform/objc/ClassRegistry.h"

// The empty default; the executable's own definition takes its place.
__attribute__((weak)) void RegisterApplicationClasses(objc::ClassRegistry&) {}

namespace {

// Runs what is due on the main queue and waits for background threads
// (pumping the queue meanwhile) and the application's own workers until
// none has anything left.
void Settle()
{
    Kernel::MainQueue& queue = Kernel::MainQueue::Instance();
    while (true) {
        std::size_t ran = queue.RunUntilIdle();
        objc::BackgroundThreads::WaitAll([&] { ran += queue.RunUntilIdle(); });
        ran += queue.RunUntilIdle();
        if (NSApplication* app = NSApp(); app && app->waitForPendingWork()) ++ran;
        if (ran == 0) break;
    }
}

// Prints each journal record as it is made, for as long as it lives; the
// journal keeps none of them meanwhile, so memory stays flat however long the
// run.
class Printer {
public:
    explicit Printer(std::ostream& out) : m_out(out)
    {
        platform::Journal::Instance().SetStream([this](const platform::JournalRecord& record) {
            m_out << record.ToLine() << '\n';
        });
    }
    ~Printer() { platform::Journal::Instance().SetStream({}); }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;
    void Flush() { m_out.flush(); }

private:
    std::ostream& m_out;
};

void Dispatch(NSApplication& app, const appkit::HeadlessEvent& parsed)
{
    Ref<NSEvent> event = appkit::MakeEvent(parsed);
    appkit::HeadlessMenuTracker& tracker = appkit::DefaultMenuTracker();
    if (!parsed.choose.empty()) tracker.chooseNext(sel(parsed.choose));
    struct Disarm {
        appkit::HeadlessMenuTracker& t;
        ~Disarm() { t.clearChoice(); }
    } disarm{tracker};
    app.sendEvent(event.get());
}

void RunEvents(NSApplication& app, std::istream& in, std::ostream& err, Printer& printer)
{
    app.setRunning(true);
    std::string line;
    std::size_t number = 0;
    while (app.isRunning() && std::getline(in, line)) {
        ++number;
        const auto parsed = appkit::ParseHeadlessEvent(line);
        if (!parsed) {
            err << "event line " << number << ": " << parsed.Error() << ": " << line << '\n';
            continue;
        }
        const std::optional<appkit::HeadlessEvent>& event = *parsed;
        if (!event) continue;
        if (event->kind == appkit::HeadlessEvent::Kind::Quit) break;
        try {
            Dispatch(app, *event);
            Settle();
        } catch (const std::exception& e) {
            err << "event line " << number << ": failed: " << e.what() << '\n';
        }
        printer.Flush();
    }
    app.setRunning(false);
}

// Makes the application of the bundle's principal class and launches it.
Kernel::Result<Ref<NSApplication>> StartApplication(objc::ClassRegistry& registry, NSBundle& bundle)
{
    using Kernel::Failure;
    const std::optional<NSString> principal = bundle.infoString("NSPrincipalClass");
    if (!principal || principal->empty())
        return Failure("the bundle's Info (" + bundle.resourcePath().str() + "/Info.json) names no NSPrincipalClass");
    if (!registry.contains(principal->view())) return Failure("the principal class \"" + principal->str() + "\" is not registered");
    try {
        Ref<NSApplication> app = registry.create<NSApplication>(principal->view());
        if (!app) {
            if (registry.create(principal->view())) return Failure("the principal class \"" + principal->str() + "\" is not an application class");
            return Failure("the principal class \"" + principal->str() + "\" did not initialise");
        }
        appkit::testing::SetSharedApplication(app.get());
        app->finishLaunching();
        Settle();
        return app;
    } catch (const std::exception& e) {
        appkit::testing::SetSharedApplication(nullptr);
        return Failure(std::string("start-up failed: ") + e.what());
    }
}

}  // namespace

int appkit::testing::RunApplicationMain(int, const char**, std::istream& in, std::ostream& out, std::ostream& err)
{
    Printer printer(out);
    objc::ClassRegistry& registry = objc::ClassRegistry::shared();
    RegisterApplicationClasses(registry);
    Kernel::Result<Ref<NSApplication>> started = StartApplication(registry, *NSBundle::mainBundle());
    if (!started) {
        err << "Velmira: " << started.Error() << '\n';
        return 1;
    }
    Ref<NSApplication> app = *std::move(started);
    printer.Flush();
    RunEvents(*app, in, err, printer);
    try {
        app->willTerminate();
        Settle();
    } catch (const std::exception& e) {
        err << "Velmira: shut-down failed: " << e.what() << '\n';
    }
    testing::SetSharedApplication(nullptr);
    app.Reset();
    Settle();
    printer.Flush();
    return 0;
}

int NSApplicationMain(int argc, const char** argv)
{
    // The standard streams as <iostream> makes them (unbuffered over stdio, input
    // and errors tied to output, errors flushed at once), but made here: the
    // header's start-up object would build them and the locale in every process,
    // in the run modes that never use them too.
    __gnu_cxx::stdio_sync_filebuf<char> inBuffer(stdin), outBuffer(stdout), errBuffer(stderr);
    std::istream in(&inBuffer);
    std::ostream out(&outBuffer), err(&errBuffer);
    in.tie(&out);
    err.tie(&out);
    err.setf(std::ios::unitbuf);
    return appkit::testing::RunApplicationMain(argc, argv, in, out, err);
}
