// Finding unit documents below a folder and the per-folder ignore lists.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/FileSystem.h"
#include "platform/kernel/String.h"

namespace RegressionRunner {

// The bare file names that one folder's "ignore.txt" and "ignore_mac.txt" list.
class IgnoreList {
public:
    // The entries of the folder's two ignore files, sorted.
    void Load(const Kernel::String& folder);
    // Appends the entries of one ignore file: "#" starts a comment, white space
    // around an entry does not count, empty entries are skipped. A file that
    // cannot be read, or is refused as a list file (ReadListFile), adds nothing.
    void ReadFile(const Kernel::String& path);
    bool Contains(const Kernel::FileEnumerator::Entry& entry) const;

    const std::vector<Kernel::String>& Entries() const { return m_entries; }

private:
    void AddEntries(const std::vector<std::string>& lines);

    std::vector<Kernel::String> m_entries;
};

// Appends the units in and below the folder, depth first with a folder's files
// before its subfolders, to `units` or, when the folder's own ignore list names
// them, to `ignored`. A null list is not filled. A folder that cannot be listed
// adds nothing and is named with the reason on standard error, once. Once a
// stop signal was caught, no further folder is searched.
void FindUnits(const Kernel::String& folder, std::vector<Kernel::String>* units, std::vector<Kernel::String>* ignored);

// Whether the path's extension (case-sensitive) is one of the unit documents'.
bool IsUnitFile(const Kernel::String& path);
// IsUnitFile, and the path holds no NUL byte and names an existing regular file.
bool IsExistingUnitFile(const Kernel::String& path);
// Why the path cannot be looked at (an errno: a path too long, a folder that
// may not be searched); 0 when it can, or when what it names is gone.
int UnreachableError(const Kernel::String& path);

// The extension of the path's last component, with or without its dot; empty
// when there is none or when its only dot starts the component.
Kernel::String GetExtension(const Kernel::String& path, bool withDot);

// Removes white space at both ends.
void TrimString(Kernel::String& text);

}  // namespace RegressionRunner
