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

bool IsUnitCompanionStem(std::string_view unitName, std::string_view stem)
{
    if (IsUnitCompanion(unitName, stem)) return true;
    // A shortened stem keeps only the start of its companion's name: one of
    // the unit's names begins with it, or it begins with the unit's name.
    std::string_view start;
    if (unitName.empty() || !Kernel::AtomicFile::ParseShortStem(stem, start)) return false;
    return unitName.size() >= start.size() ? unitName.starts_with(start) : start.starts_with(unitName);
}

int RemoveUnitLeftovers(const Kernel::String& unitPath, long writer)
{
    Kernel::String folder;
    const std::string_view unitName = SplitUnitPath(unitPath.view(), folder);
    if (unitName.empty()) return 0;
    return Kernel::AtomicFile::RemoveLeftovers(
        folder.str(), [unitName](std::string_view stem) { return IsUnitCompanionStem(unitName, stem); }, writer);
}

}  // namespace RegressionRunner
