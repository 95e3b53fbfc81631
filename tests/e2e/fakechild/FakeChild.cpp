// A stand-in for the unit child: the real runner in "regression" mode, and in
// "regressionunit" mode a replay of the unit file as a script (see
// docs/regression-runner-fixtures.md for the instructions).
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/RunMode.h"
#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/CommandLineArguments.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/testing/FileFaults.h"
#include "regression/Entry.h"
#include "tests/e2e/fakechild/Escapes.h"

namespace {

void Emit(std::FILE* stream, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

[[noreturn]] void Crash()
{
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
    std::_Exit(134);
}

int Replay(const std::string& scriptPath, int argc, const char* const* argv)
{
    std::ifstream script(scriptPath, std::ios::binary);
    if (!script) {
        Emit(stderr, "fake child: cannot read the script '" + scriptPath + "'\n");
        return 2;
    }
    std::string line;
    while (std::getline(script, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t blank = line.find(' ');
        const std::string instruction = line.substr(0, blank);
        const std::string text = blank == std::string::npos ? std::string() : Unescape(line.substr(blank + 1));
        if (instruction == "out") {
            Emit(stdout, text + "\n");
        } else if (instruction == "partial") {
            Emit(stdout, text);
        } else if (instruction == "err") {
            Emit(stderr, text + "\n");
        } else if (instruction == "args") {
            for (int i = 0; i < argc; ++i) Emit(stdout, "[INFO]arg " + std::to_string(i) + ": " + argv[i] + "\n");
        } else if (instruction == "exit") {
            return std::atoi(text.c_str());
        } else if (instruction == "tmpdir") {
            const Kernel::String folder = Kernel::FileSystem::GetTemporaryDirectory();
            std::ofstream(folder.str() + "/scratch") << "x";
        } else if (instruction == "hold") {
            // A write begun and never finished, as a killed writer leaves it.
            static std::vector<std::unique_ptr<Kernel::AtomicFile>> held;
            held.push_back(std::make_unique<Kernel::AtomicFile>(text));
            if (!held.back()->Open() || !held.back()->Write("partial")) Emit(stderr, "fake child: cannot hold " + text + "\n");
        } else if (instruction == "removecwd") {
            // The runner shares this folder: it goes on without one.
            if (!Kernel::FileSystem::Delete(Kernel::FileSystem::GetCurrentDirectory()))
                Emit(stderr, "fake child: cannot remove the current folder\n");
        } else if (instruction == "movecwd") {
            // Renames the folder the runner shares to TEXT beside it: the runner
            // goes on in it, under its new name.
            const std::string folder = Kernel::FileSystem::GetCurrentDirectory().str();
            if (std::rename(folder.c_str(), (folder.substr(0, folder.rfind('/') + 1) + text).c_str()) != 0)
                Emit(stderr, "fake child: cannot move the current folder\n");
        } else if (instruction == "wait") {
            for (;;) ::pause();  // until a signal ends the process
        } else if (instruction == "crash") {
            Crash();
        } else {
            Emit(stderr, "fake child: unknown instruction '" + instruction + "'\n");
            return 3;
        }
    }
    return 0;
}

int FakeUnitMain(int argc, const char* const* argv)
{
    const Kernel::CommandLineArguments arguments(argc, argv);
    bool listing = false;
    arguments.GetValue("getcommands", "getcommands", listing, false);
    if (listing) {
        // The registry's listing is a script beside the executable; none lists nothing.
        const Kernel::String script = Kernel::FileSystem::GetExecutableDirectory() + "/getcommands.script";
        return Kernel::FileSystem::IsFile(script) ? Replay(script.str(), argc, argv) : 0;
    }
    Kernel::String unit;
    arguments.GetValue("file", "file", unit, Kernel::String());
    return Replay(unit.str(), argc, argv);
}

int RunnerMain(int argc, const char* const* argv)
{
    // Lets a test see a runner whose children cannot be started.
    if (std::getenv("VELMIRA_FAKE_UNLINK_SELF"))
        ::unlink(Kernel::FileSystem::GetExecutablePath().c_str());
    // Lets a test see a runner whose disk is full when it writes its logs.
    std::optional<Kernel::testing::AtomicFileWriteFault> full;
    if (std::getenv("VELMIRA_FAKE_DISK_FULL")) full.emplace(ENOSPC, 0);
    return RegressionMain(argc, argv);
}

int NoApplication(int, const char**)
{
    std::fputs("fake child: no graphical application here\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    return RunSelectedMode(argc, const_cast<const char**>(argv), {RunnerMain, FakeUnitMain, NoApplication});
}
