// Files, folders and paths of the local file system.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

namespace Kernel {

class FileSystem {
public:
    static String GetExecutablePath();
    // The executable's folder, without a trailing "/".
    static String GetExecutableDirectory();
    // The current folder's absolute path, however long; empty with errno set
    // when it cannot be read (the folder was removed, say).
    static String GetCurrentDirectory();
    // A private folder (mode 0700) made once per process inside TMPDIR or /tmp,
    // so that concurrent runs never share temporary files. Removed at normal exit.
    // Its name starts with "velmira-<pid>-".
    static String GetTemporaryDirectory();
    // True for a path inside this process's private folder (once it is made).
    static bool IsInTemporaryDirectory(const String& path);
    // Removes the private temporary folders of the process `pid`, which ended
    // without removing its own: only real folders of this user named for that
    // process, in TMPDIR (or /tmp) and /tmp, never following a link. Returns
    // how many were removed.
    static int RemoveTemporaryDirectoriesOf(long pid);
    // The same for the folders of any process that is gone, once they are an
    // hour old (kLeftoverStaleAge): what a killed process's child left.
    static int RemoveStaleTemporaryDirectories();

    static bool CreateDirectoryRecursive(const String& path);
    static bool Exists(const String& path);
    static bool IsFile(const String& path);
    static bool IsDirectory(const String& path);
    // Whether this process may search the folder (reach the entries it lists);
    // false with errno set when it may not.
    static bool IsSearchable(const String& folder);
    // Removes a file, or a folder with everything in it. A symbolic link is
    // removed itself, never followed. It stays on the folder's own file
    // system: a mount inside is left with all it holds, and so are the
    // folders around it.
    static bool Delete(const String& path);
    // The same for the entry `name` of the open folder `folder`, staying on
    // the file system of `folder`: an entry that is a mount is left as it is.
    static bool DeleteAt(int folder, const char* name);
};

// The entries of one folder, not recursive, sorted by name so that runs are
// reproducible. "." and ".." are left out.
class FileEnumerator : public virtual Countable {
public:
    enum Type { Other = 0, File = 1, Folder = 2 };
    struct Entry {
        String name;  // bare name
        String path;  // folder joined with the name when made "with paths", else the name
        int type = Other;
    };

    // Null when the folder cannot be read (opened or listed to its end);
    // errno then says why. With a name prefix, only the
    // entries whose names begin with it are kept, and only theirs are typed.
    static Counted<FileEnumerator> Create(const String& folder, bool withPaths, std::string_view namePrefix = {});

    std::size_t GetCount() const { return m_entries.size(); }
    const Entry& GetEntry(std::size_t index) const { return m_entries[index]; }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    FileEnumerator() = default;
    std::vector<Entry> m_entries;
};

struct PathTraitsUnix {
    static constexpr char Separator = '/';

    // Joins `component` to the path of `length` bytes in `buffer` (capacity
    // bytes, at least length + componentLength + 2) with exactly one separator,
    // writes a terminating zero byte and returns the new length. An absolute
    // component keeps the path in front of it. Returns `length` unchanged if the
    // capacity is too small.
    static std::size_t Append(char* buffer, const char* component, std::size_t capacity, std::size_t length,
                              std::size_t componentLength);
    static String Append(const String& path, const String& component);
    static bool IsRelative(const String& path);
    // Removes "." components, resolves ".." against the component before it and
    // folds doubled separators. A relative path keeps its leading "..".
    static void Canonicalize(String& path);
    // The one rule for splitting a path at its last "/": the folder is the text
    // before it, or "/" when that is the first character, and the name the text
    // after it; a path without "/" is all name. "/a/b/" gives "/a/b" and "",
    // "/a" gives "/" and "a", "a" gives "" and "a". Both view `path`.
    struct Split {
        std::string_view folder, name;
    };
    static Split SplitLast(std::string_view path);
    // The folder to open for the last component: the split's folder, "." for a bare name.
    static std::string_view FolderToOpen(std::string_view path);
    static String LastComponent(const String& path);
    static String RemoveLastComponent(const String& path);
};

}  // namespace Kernel
