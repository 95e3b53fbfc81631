// Finding unit documents below a folder and the per-folder ignore lists.
#include "regression/UnitDiscovery.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/ScopedFd.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/StopSignals.h"
#include "regression/LineProtocol.h"
#include "regression/ListFile.h"
#include "regression/TextHelpers.h"

using Kernel::BaseCharTraits;
using Kernel::String;

namespace RegressionRunner {

namespace {

struct ByteLess {
    bool operator()(const String& a, const String& b) const { return BaseCharTraits::Compare(a, b) < 0; }
};

String Join(const String& folder, const String& name)
{
    String path = folder;
    AppendPathComponent(path, name.c_str(), int(name.GetLength()));
    return path;
}

}  // namespace

void TrimString(String& text)
{
    BaseCharTraits::TrimRight(text);
    BaseCharTraits::TrimLeft(text);
}

void IgnoreList::ReadFile(const String& path) { AddEntries(ReadListFile(path)); }

void IgnoreList::AddEntries(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        String entry = MakeText(line.c_str(), -1);  // up to the first NUL byte
        const std::size_t comment = entry.view().find('#');
        if (comment != std::string_view::npos) entry = String(entry.view().substr(0, comment));
        TrimString(entry);
        if (!entry.IsEmpty()) m_entries.push_back(std::move(entry));
    }
}

void IgnoreList::Load(const String& folder)
{
    m_entries.clear();
    // Read through the open folder: a folder whose path is just short of the
    // limit still has its ignore files, though their own paths are too long.
    const Kernel::ScopedFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const char* name : {"ignore.txt", "ignore_mac.txt"}) {
        if (fd.IsValid()) AddEntries(ReadListFileAt(fd.Get(), name, Join(folder, name)));
        else ReadFile(Join(folder, name));
    }
    std::sort(m_entries.begin(), m_entries.end(), ByteLess());
}

bool IgnoreList::Contains(const Kernel::FileEnumerator::Entry& entry) const
{
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), entry.name, ByteLess());
    return found != m_entries.end() && BaseCharTraits::IsEqual(*found, entry.name);
}

void FindUnits(const String& folder, std::vector<String>* units, std::vector<String>* ignored)
{
    // A large tree stops as promptly as the rest of the run.
    if (Kernel::StopSignals::Caught()) return;
    // A folder listed but not searchable (no execute bit) is no more use than
    // one that cannot be listed: its entries cannot be reached.
    const Kernel::Counted<Kernel::FileEnumerator> entries = Kernel::FileEnumerator::Create(folder, false);
    if (!entries || !Kernel::FileSystem::IsSearchable(folder)) {
        // It contributes no units, but never in silence; its ignore files are not read.
        const int error = errno;
        String message;
        Kernel::AppendFormatVT(message, "Cannot search '%1': %2", {Kernel::ShowEscaped(folder.view()), String(std::strerror(error))});
        WriteLine(stderr, message);
        return;
    }
    IgnoreList ignoreList;
    ignoreList.Load(folder);

    for (const Kernel::FileEnumerator::Entry& entry : entries->Entries()) {
        if (entry.type != Kernel::FileEnumerator::File || !IsUnitFile(entry.name)) continue;
        std::vector<String>* list = ignoreList.Contains(entry) ? ignored : units;
        if (list) list->push_back(Join(folder, entry.name));
    }
    for (const Kernel::FileEnumerator::Entry& entry : entries->Entries()) {
        if (entry.type == Kernel::FileEnumerator::Folder) FindUnits(Join(folder, entry.name), units, ignored);
    }
}

bool IsUnitFile(const String& path)
{
    static const std::set<String, ByteLess> extensions{
        ".tsvelm", ".tessaron_velmira", ".tessaron_ostrane", ".tsostr", ".persona", ".tskarv"};
    return extensions.count(GetExtension(path, true)) != 0;
}

bool IsExistingUnitFile(const String& path)
{
    // A NUL byte would make the file tested differ from the path.
    return path.view().find('\0') == std::string_view::npos && IsUnitFile(path) && Kernel::FileSystem::IsFile(path);
}

int UnreachableError(const String& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 || errno == ENOENT || errno == ENOTDIR) return 0;
    return errno;
}

String GetExtension(const String& path, bool withDot)
{
    const std::string_view text = path.view();
    const std::size_t at = text.find_last_of("./");
    // A dot that starts the last component (".tsvelm", "sub/.tsvelm") starts a hidden name, not an extension.
    if (at == std::string_view::npos || text[at] == '/' || at == 0 || text[at - 1] == '/') return String();
    return String(text.substr(withDot ? at : at + 1));
}

}  // namespace RegressionRunner
