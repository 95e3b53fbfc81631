// Runs the regression runner over the fixture cases in runner/ and compares each
// transcript with its golden file, byte for byte.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/FileSystem.h"
#include "tests/e2e/fakechild/Escapes.h"
#include "tests/support/FileText.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TemporaryFolder.h"

// The test process's own environment, which Execute filters and then extends with the case's
// variables for each run.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Holds each NAME.case script beside its NAME.out golden transcript; CaseNames lists the scripts
// found here.
const fs::path kCases = fs::path(VELMIRA_SOURCE_DIR) / "tests/e2e/runner";

using TestSupport::ReadAll;
using TestSupport::WriteAll;

// Every "N ms" (N decimal digits, "ms" ending a word) as "%1 ms".
std::string MaskTimes(const std::string& text)
{
    // Only ASCII digits count, so a run such as "37" is scanned as a whole number before " ms" is
    // looked for.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto wordCharacter = [&](char c) { return digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    std::string masked;
    for (std::size_t at = 0; at < text.size();) {
        if (!digit(text[at])) {
            masked.push_back(text[at++]);
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && digit(text[end])) ++end;
        // A digit run followed by " ms" and then a non-word character or the end is masked: "took
        // 37 ms." gives "took %1 ms.", "37 msg" stays, "3ms" stays, and "12.5 ms" gives "12.%1
        // ms".
        if (text.compare(end, 3, " ms") == 0 && (end + 3 == text.size() || !wordCharacter(text[end + 3]))) {
            masked += "%1 ms";
            at = end + 3;
        } else {
            // The whole run is copied at once; stepping one digit at a time would let "137 ms"
            // match again at "37" and give "1%1 ms".
            masked.append(text, at, end - at);
            at = end;
        }
    }
    return masked;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    // Splits on whitespace first, then unescapes each word on its own.
    for (std::string word; in >> word;) words.push_back(Unescape(word));
    return words;
}

// A private folder per case: ROOT/Velmira.app/Contents/MacOS/Velmira is the
// program, ROOT/work the runner's folder, ROOT/output its logs.
class CaseFolder {
public:
    CaseFolder()
    {
        // The runner's working folder (also its PWD) and a home folder for HOME, both inside the
        // case's root; the output folder is not made here.
        fs::create_directories(Root() / "work");
        fs::create_directories(Root() / "home");
    }
    // CaseRunner copies this path, so the folder must stay alive for as long as the runner is
    // used.
    const fs::path& Root() const { return m_folder.Path(); }

private:
    TestSupport::TemporaryFolder m_folder{"velmira-e2e"};
};

// `status` is the exit code, or 128 plus the signal number when the program was killed.
struct RunResult {
    std::string out, err;
    int status = 0;
};

// Reads one case script and carries it out step by step, setting up files and environment, running
// the program, and collecting the transcript that is compared with the golden file.
class CaseRunner {
public:
    // Execute leaves out the inherited HOME and PWD, so these values replace them unless an `env`
    // directive changes them.
    explicit CaseRunner(const CaseFolder& folder) : m_root(folder.Root())
    {
        m_environment["HOME"] = (m_root / "home").string();
        m_environment["PWD"] = (m_root / "work").string();
    }

    // All lines are read first so that `file` and `bytes` can consume their indented content lines
    // by advancing `i`.
    std::string Transcript(const fs::path& caseFile)
    {
        std::istringstream in(ReadAll(caseFile));
        std::string transcript, line;
        std::vector<std::string> lines;
        while (std::getline(in, line)) lines.push_back(line);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& current = lines[i];
            // Blank lines and "#" lines are skipped; a stray indented line outside a file block
            // gives an empty directive and an "unknown directive" failure.
            if (current.empty() || current[0] == '#') continue;
            // The directive runs up to the first space: "env FOO=a b" gives "env" and the rest
            // "FOO=a b", and a line with no space has an empty rest.
            const std::size_t blank = current.find(' ');
            const std::string directive = current.substr(0, blank);
            const std::string rest = blank == std::string::npos ? "" : current.substr(blank + 1);
            if (directive == "program") {
                Install(rest);
            } else if (directive == "resources") {
                InstallResources();
            } else if (directive == "file" || directive == "bytes") {
                // "bytes": the content lines take the escapes too.
                std::string content;
                // Content lines are those starting with two spaces; each loses them and gains
                // "\n", so written content always ends in a line feed, and a `file` with no
                // content lines writes an empty file.
                while (i + 1 < lines.size() && lines[i + 1].rfind("  ", 0) == 0) {
                    const std::string text = lines[++i].substr(2);
                    content += (directive == "bytes" ? Unescape(text) : text) + "\n";
                }
                // The path is expanded before it is unescaped and is taken relative to the case
                // root.
                WriteAll(m_root / Unescape(Expand(rest)), content);
            } else if (directive == "dir") {
                fs::create_directories(m_root / Unescape(Expand(rest)));
            } else if (directive == "fifo") {
                const fs::path path = m_root / Unescape(Expand(rest));
                fs::create_directories(path.parent_path());
                // A failure here is recorded, and the case goes on with the following directives.
                if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << caseFile << ": cannot make the FIFO " << path;
            } else if (directive == "chmod") {
                // The mode is read as octal, so "755" sets 0755; the path is relative to the root.
                const std::vector<std::string> words = SplitWords(Expand(rest));
                if (words.size() != 2 || ::chmod((m_root / words[1]).c_str(), mode_t(std::stoul(words[0], nullptr, 8))) != 0)
                    ADD_FAILURE() << caseFile << ": chmod takes an octal mode and a path: " << rest;
            } else if (directive == "unprivileged") {
                // Affects only the runs that come after it in the script.
                BecomeUnprivileged();
            } else if (directive == "remove") {
                fs::remove(m_root / Unescape(Expand(rest)));
            } else if (directive == "link") {
                // The link path is placed under the root, but the target is stored exactly as
                // written, so a relative target resolves from the link's own folder.
                const std::vector<std::string> words = SplitWords(Expand(rest));
                if (words.size() != 2) {
                    ADD_FAILURE() << caseFile << ": link takes a path and a target: " << rest;
                    continue;
                }
                fs::create_directories((m_root / words[0]).parent_path());
                fs::create_symlink(words[1], m_root / words[0]);
            } else if (directive == "list") {
                // Listings, images and runs are appended in script order, which fixes the
                // transcript's order.
                transcript += List(Unescape(Expand(rest)));
            } else if (directive == "env") {
                // "env NAME" takes NAME away, including the inherited one; "env NAME=" sets it to
                // an empty value. "env LANG" followed by "env LANG=C" passes LANG=C again.
                const std::size_t equals = rest.find('=');
                if (equals == std::string::npos) {
                    m_environment.erase(rest);
                    m_removed.insert(rest);
                } else {
                    m_environment[rest.substr(0, equals)] = Unescape(Expand(rest.substr(equals + 1)));
                    m_removed.erase(rest.substr(0, equals));
                }
            } else if (directive == "image") {
                // Describes a PNG relative to the root.
                transcript += DescribeImage(Unescape(Expand(rest)));
            } else if (directive == "retime") {
                // Pins the render times in a metadata file relative to the root.
                PinRenderTimes(m_root / Unescape(Expand(rest)));
            } else if (directive == "drop") {
                // Drop prefixes are not expanded and are compared with standard output before the
                // root is masked.
                m_dropped.push_back(Unescape(rest));
            } else if (directive == "stdin") {
                // Standard input belongs only to the next run; `run` clears it afterwards.
                m_stdin = Unescape(rest);
            } else if (directive == "run") {
                transcript += RunStep(SplitWords(Expand(rest)));
                m_stdin.clear();
            } else {
                // Unknown directives fail the test, but the rest of the script still runs.
                ADD_FAILURE() << caseFile << ": unknown directive '" << directive << "'";
            }
        }
        return transcript;
    }

private:
    // Expansion sees only the raw text, so the variables are replaced before any escapes are
    // undone.
    std::string Expand(std::string text) const
    {
        ReplaceAll(text, "$ROOT", m_root.string());
        ReplaceAll(text, "$WORK", (m_root / "work").string());
        return text;
    }

    // Mirrors an application bundle's layout, so InstallResources can put Resources beside the
    // MacOS folder.
    fs::path Program() const { return m_root / "Velmira.app/Contents/MacOS/Velmira"; }

    // Root reads every folder: the following runs are then made as "nobody",
    // who owns the case's folder (a mode of 000 still shuts the owner out).
    void BecomeUnprivileged()
    {
        // When not running as root, nothing changes and later runs keep the current user.
        if (::geteuid() != 0) return;
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr) << "no user nobody to run as";
        m_unprivileged = {nobody->pw_uid, nobody->pw_gid};
        // lchown changes the links themselves rather than their targets; only entries that exist
        // now are handed over, so later directives still create files owned by root.
        ASSERT_EQ(::lchown(m_root.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        for (const auto& entry : fs::recursive_directory_iterator(m_root))
            ASSERT_EQ(::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0) << entry.path();
    }

    // Sets every recorded render time of a metadata file to 1 ms, so that a
    // render slowed by a busy machine while the baseline was made is never
    // reported "Faster" later (and a later one is "Slower" only past 50 ms).
    static void PinRenderTimes(const fs::path& metadata)
    {
        if (!fs::is_regular_file(metadata)) {
            ADD_FAILURE() << "retime: no metadata file " << metadata;
            return;
        }
        std::istringstream in(ReadAll(metadata));
        std::string pinned, line;
        while (std::getline(in, line)) {
            const std::size_t tab = line.find('\t');
            // A line whose key before the first tab starts with "render performance" gets its
            // value replaced: "render performance\t842" becomes "render performance\t1". Every
            // line written back ends in "\n".
            if (tab != std::string::npos && line.substr(0, tab).rfind("render performance", 0) == 0)
                line = line.substr(0, tab) + "\t1";
            pinned += line + "\n";
        }
        WriteAll(metadata, pinned);
    }

    void Install(const std::string& which)
    {
        // Any word other than "velmira" installs the fake child.
        const fs::path source = which == "velmira" ? fs::path(VELMIRA_EXECUTABLE) : fs::path(VELMIRA_FAKE_CHILD);
        fs::create_directories(Program().parent_path());
        fs::copy_file(source, Program(), fs::copy_options::overwrite_existing);
        // Adds owner read, write and execute so the copy can be run.
        fs::permissions(Program(), fs::perms::owner_all, fs::perm_options::add);
        // Only the real program's output has its times masked.
        m_maskTimes = which == "velmira";
    }

    // The built bundle's Resources folder beside the program, as in a real bundle.
    void InstallResources()
    {
        // Goes from Contents/MacOS/Velmira up two levels to Contents, then to Resources.
        const fs::path built = fs::path(VELMIRA_EXECUTABLE).parent_path().parent_path() / "Resources";
        fs::copy(built, m_root / "Velmira.app/Contents/Resources",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    RunResult Execute(const std::vector<std::string>& words)
    {
        // The redirect files sit in the root and are rewritten on every run.
        const fs::path in = m_root / ".stdin", out = m_root / ".stdout", err = m_root / ".stderr";
        WriteAll(in, m_stdin);
        std::vector<std::string> argumentTexts{Program().string()};
        argumentTexts.insert(argumentTexts.end(), words.begin(), words.end());
        std::vector<char*> argv;
        // These pointers point into `argumentTexts`, which must stay unchanged until execve.
        for (std::string& word : argumentTexts) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> environmentTexts;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            // An inherited variable is kept only if the case neither overrides it nor removed it
            // and it is not HOME or PWD; rfind(..., 0) is non-zero when the text does not start
            // with that prefix.
            if (!m_environment.count(name) && !m_removed.count(name) && text.rfind("HOME=", 0) && text.rfind("PWD=", 0))
                environmentTexts.push_back(text);
        }
        // The map yields the case's variables sorted by name after the inherited ones.
        for (const auto& [name, value] : m_environment) environmentTexts.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& text : environmentTexts) envp.push_back(text.data());
        envp.push_back(nullptr);

        const pid_t pid = ::fork();
        if (pid == 0) {
            const int input = ::open(in.c_str(), O_RDONLY);
            const int output = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int error = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // 126 reports a failed set-up in the child and 127 a failed execve; both show up as
            // the run's exit code.
            if (input < 0 || output < 0 || error < 0) ::_exit(126);
            // The supplementary groups and the group are dropped before the user, because after
            // setuid the process can no longer change them.
            if (m_unprivileged && (::setgroups(0, nullptr) != 0 || ::setgid(m_unprivileged->second) != 0 ||
                                   ::setuid(m_unprivileged->first) != 0))
                ::_exit(126);
            // The directory change comes after privileges are dropped, so the work folder must be
            // reachable by the unprivileged user.
            if (::chdir((m_root / "work").c_str()) != 0) ::_exit(126);
            ::dup2(input, 0);
            ::dup2(output, 1);
            ::dup2(error, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        RunResult result;
        int status = 0;
        // Waits again when interrupted by a signal.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
        // A program that crashed leaves its private temporary folder, as it would under the runner.
        if (WIFSIGNALED(status)) Kernel::FileSystem::RemoveTemporaryDirectoriesOf(long(pid));
        // A program killed by signal 11 is reported as 139.
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.out = ReadAll(out);
        result.err = ReadAll(err);
        return result;
    }

    // `text` without its lines that begin with a prefix of a `drop` directive.
    std::string Dropping(const std::string& text) const
    {
        // Each line is kept with its "\n", and a last line without one is checked as well.
        if (m_dropped.empty()) return text;
        std::string kept;
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            end = end == std::string::npos ? text.size() : end + 1;
            const std::string_view line(text.data() + at, end - at);
            if (std::none_of(m_dropped.begin(), m_dropped.end(), [&](const std::string& p) { return line.starts_with(p); }))
                kept.append(line);
            at = end;
        }
        return kept;
    }

    std::string Section(const std::string& title, std::string text) const
    {
        // Replacing the root path with "$ROOT" keeps transcripts the same from one temporary
        // folder to the next.
        ReplaceAll(text, m_root.string(), "$ROOT");
        // The real program's render times depend on the machine.
        if (m_maskTimes) text = MaskTimes(text);
        std::string section = "--- " + title + "\n" + text;
        // Marks text that does not end in a line feed, so the golden file records that difference;
        // empty text gives only the header.
        if (!text.empty() && text.back() != '\n') section += "\n\\ no line feed at end\n";
        return section;
    }

    // "--- list PATH", then the folder's names, sorted, one a line.
    std::string List(const std::string& path) const
    {
        std::vector<std::string> names;
        std::error_code error;
        // The error_code overload turns a missing folder into an empty listing marked "missing"
        // instead of an exception.
        for (const auto& entry : fs::directory_iterator(m_root / path, error)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string text = "--- list " + path + (error ? ": missing\n" : "\n");
        for (const std::string& name : names) text += Escape(name) + "\n";
        // A blank line ends every block the runner adds.
        return text + "\n";
    }

    // "--- image PATH": its size, then each colour in first-seen order with its
    // count, and where it is when it covers at most three pixels.
    std::string DescribeImage(const std::string& path) const
    {
        std::string text = "--- image " + path;
        if (!fs::exists(m_root / path)) return text + ": missing\n\n";
        const TestPng::DecodedPNG image = TestPng::DecodePNGToRGBA((m_root / path).string());
        if (!image.ok) return text + ": unreadable\n\n";
        const std::vector<std::uint8_t>& pixels = image.samples;
        text += ": " + std::to_string(image.width) + "x" + std::to_string(image.height) + "\n";
        std::vector<std::pair<std::string, std::vector<std::string>>> colours;
        // Samples are RGBA, four bytes per pixel, so there are size/4 pixels.
        for (std::size_t i = 0; i < pixels.size() / 4; ++i) {
            char colour[16];
            // For example "#ff0000ff", nine characters plus the terminator, which fits the buffer.
            std::snprintf(colour, sizeof colour, "#%02x%02x%02x%02x", pixels[4 * i], pixels[4 * i + 1],
                          pixels[4 * i + 2], pixels[4 * i + 3]);
            // A linear search keeps the colours in first-seen order.
            auto found = std::find_if(colours.begin(), colours.end(), [&](const auto& c) { return c.first == colour; });
            if (found == colours.end()) found = colours.insert(colours.end(), {colour, {}});
            // Positions are "x,y" taken from the index: with width 4, pixel 6 is "2,1".
            found->second.push_back(std::to_string(i % image.width) + "," + std::to_string(i / image.width));
        }
        for (const auto& [colour, where] : colours) {
            text += colour + " x" + std::to_string(where.size());
            // Only colours covering at most three pixels have their positions listed.
            if (where.size() <= 3) {
                for (const std::string& at : where) text += " " + at;
            }
            text += "\n";
        }
        return text + "\n";
    }

    std::string RunStep(const std::vector<std::string>& words)
    {
        // Echoes the command as "$" followed by the escaped words, plus "< input" when standard
        // input is set.
        std::string transcript = "$";
        for (const std::string& word : words) transcript += " " + Escape(word);
        if (!m_stdin.empty()) transcript += " < " + Escape(m_stdin);
        transcript += "\n";

        // A log that the run does not rewrite keeps this time and shows as untouched.
        const fs::path output = m_root / "output";
        // A fixed time stamp that a rewritten log replaces; a log still carrying it afterwards is
        // reported untouched.
        const auto marked = fs::file_time_type(std::chrono::seconds(1000000000));
        for (const char* log : {"summary.log", "failed.log"}) {
            if (fs::exists(output / log)) fs::last_write_time(output / log, marked);
        }

        const RunResult result = Execute(words);
        transcript += Section("stdout", Dropping(result.out));
        // Standard output always gets a section, filtered by the drop prefixes; standard error
        // gets one only when it is not empty and is never filtered.
        if (!result.err.empty()) transcript += Section("stderr", result.err);
        transcript += "--- exit " + std::to_string(result.status) + "\n";
        if (!fs::is_directory(output)) transcript += "--- no output folder\n";
        for (const char* log : {"summary.log", "failed.log"}) {
            if (!fs::exists(output / log)) continue;
            if (fs::last_write_time(output / log) == marked) transcript += std::string("--- output/") + log + " untouched\n";
            else transcript += Section(std::string("output/") + log, ReadAll(output / log));
        }
        return transcript + "\n";
    }

    fs::path m_root;
    // Variables set for every run: HOME and PWD from the constructor, then `env` assignments.
    std::map<std::string, std::string> m_environment;
    std::set<std::string> m_removed;  // inherited variables that `env NAME` took away
    // Input for the next run only.
    std::string m_stdin;
    std::vector<std::string> m_dropped;  // prefixes of standard output lines left out of the transcript
    bool m_maskTimes = false;  // the real program runs: time figures become "%1 ms"
    std::optional<std::pair<uid_t, gid_t>> m_unprivileged;  // the user and group the runs are made as
};

// Only ".case" files are listed, sorted so the tests run and are named in a stable order.
std::vector<std::string> CaseNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kCases)) {
        if (entry.path().extension() == ".case") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RunnerGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(RunnerGolden, TranscriptMatchesGolden)
{
    const fs::path caseFile = kCases / (GetParam() + ".case");
    const fs::path golden = kCases / (GetParam() + ".out");
    CaseFolder folder;
    const std::string transcript = CaseRunner(folder).Transcript(caseFile);

    // With VELMIRA_UPDATE_GOLDEN=1 the transcript is written as the new golden file and the test
    // passes without comparing.
    if (const char* update = std::getenv("VELMIRA_UPDATE_GOLDEN"); update && std::strcmp(update, "1") == 0) {
        WriteAll(golden, transcript);
        return;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden << " is missing; review the transcript and write it with "
                                    << "VELMIRA_UPDATE_GOLDEN=1:\n" << transcript;
    // The whole transcript is compared byte for byte.
    EXPECT_EQ(ReadAll(golden), transcript);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerGolden, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             // Test parameter names may hold only letters, digits and underscores,
                             // so "bad-link" becomes "bad_link".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
