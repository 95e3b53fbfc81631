// A unit's companion files by name, and what killed writers of them left in the unit's folder.
#include "regression/UnitLeftovers.h"

#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/FileSystem.h"

namespace RegressionRunner {

std::string_view SplitUnitPath(std::string_view unitPath, Kernel::String& folder)
{
    folder = Kernel::String(Kernel::PathTraitsUnix::FolderToOpen(unitPath));
    return Kernel::PathTraitsUnix::SplitLast(unitPath).name;
}

bool IsUnitCompanion(std::string_view unitName, std::string_view name)
{
    if (unitName.empty() || name.size() <= unitName.size() || !name.starts_with(unitName)) return false;
    const std::string_view rest = name.substr(unitName.size());
    return rest == "_baseline" || rest == "_baseline_hw" || rest == "_baseline.metadata" || rest.ends_with(".png");
}

int RemoveUnitLeftovers(const Kernel::String& unitPath, long writer)
{
    Kernel::String folder;
    const std::string_view unitName = SplitUnitPath(unitPath.view(), folder);
    if (unitName.empty()) return 0;
    return Kernel::AtomicFile::RemoveLeftovers(
        folder.str(), [unitName](std::string_view name) { return IsUnitCompanion(unitName, name); }, writer);
}

}  // namespace RegressionRunner
