// A unit's companion files: finding, loading and creating its baseline, its metadata, removing old images.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/engine/RegressionBaseline.h"
#include "platform/engine/RegressionMetadata.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/Trace.h"
#include "regression/LineProtocol.h"
#include "regression/Regression.h"
#include "regression/TestScope.h"
#include "regression/TextHelpers.h"
#include "regression/UnitDiscovery.h"
#include "regression/UnitLeftovers.h"

using Kernel::Counted;
using Kernel::String;

String Regression::FindBaselinePath() const
{
    const String plain = m_unitPath + "_baseline";
    if (m_hardware) {
        const String hardware = plain + "_hw";
        if (Kernel::FileSystem::IsFile(hardware)) return hardware;
    }
    if (Kernel::FileSystem::IsFile(plain)) return plain;
    return {};
}

void Regression::ExplainMissingBaseline() const
{
    const String plain = m_unitPath + "_baseline";
    for (const String& path : {m_hardware ? plain + "_hw" : String(), plain}) {
        if (path.empty()) continue;
        const std::string shown = "Find Baseline: \"" + Kernel::ShowEscaped(path.view()).str() + "\"";
        struct stat info;
        if (::stat(path.c_str(), &info) != 0) {
            // Only a baseline that is not there is what --create is for.
            if (errno != ENOENT) Kernel::Trace(shown + " cannot be read: " + std::strerror(errno) + "\n");
            continue;
        }
        if (S_ISREG(info.st_mode)) continue;
        Kernel::Trace(shown + " is " + FileTypeWords(info.st_mode) + ", not a baseline file\n");
    }
}

bool Regression::LoadBaseline(const String& path)
{
    TestScope test("Load baseline");
    m_baseline = Counted<RegressionBaselineFileStoreItem>(new RegressionBaselineFileStoreItem());
    // No path, no file: a baseline that could not be created has given its reason already.
    if (!path.empty()) m_baseline->Load(path);
    const Counted<RegressionBaseline>& baseline = m_baseline->GetBaseline();
    if (!baseline) {
        test.Fail({});
        return false;
    }
    // From here on the baseline's own setting holds, whatever the command line said.
    PersonaController::GetInstance()->m_perfectClipping = baseline->GetPerfectClipping();
    return true;
}

bool Regression::CreateBaseline(bool withPostRedo)
{
    TestScope test("Create baseline");
    // A fresh copy of the saved unit, untouched by the tests run so far.
    Counted<DocumentController> copy = LoadUnitDocument(m_reloadPath);
    if (!copy) {
        test.Fail({});
        return false;
    }
    Counted<RegressionBaselineFileStoreItem> item(new RegressionBaselineFileStoreItem());
    item->SetBaseline(RegressionBaseline::Create(copy, withPostRedo));
    String path = m_unitPath + "_baseline";
    if (m_hardware) path += "_hw";
    copy->PrepareForRemoval();
    PersonaController::GetInstance()->RemoveDocumentController(copy);
    // What writers killed long ago left beside the unit goes with this write.
    RegressionRunner::RemoveUnitLeftovers(m_unitPath, 0);
    const bool saved = item->Save(path);
    if (saved) test.Info("Done");
    else test.Fail({});
    return saved;
}

// Removes the PNG files whose names extend the unit's file name, in the unit's
// own folder only. A path that is not an existing regular unit file (empty, a
// folder, another extension) removes nothing.
void Regression::DeleteImages() const
{
    if (!RegressionRunner::IsExistingUnitFile(m_unitPath)) return;
    String folder;
    const std::string_view name = RegressionRunner::SplitUnitPath(m_unitPath.view(), folder);
    if (name.empty()) return;

    // Only names that begin with the unit's can be its images: the others are
    // skipped as they are listed, however many the folder holds.
    const Counted<Kernel::FileEnumerator> entries = Kernel::FileEnumerator::Create(folder, true, name);
    if (!entries) return;
    for (const Kernel::FileEnumerator::Entry& entry : entries->Entries()) {
        const std::string_view entryName = entry.name.view();
        if (entry.type == Kernel::FileEnumerator::File && entryName.size() > name.size() && entryName.starts_with(name) &&
            entryName.ends_with(".png"))
            Kernel::FileSystem::Delete(entry.path);
    }
}

void Regression::LoadMetadata(const String& path)
{
    m_metadata = Counted<RegressionMetadataFileStoreItem>(new RegressionMetadataFileStoreItem());
    // A missing file is the normal first run: start empty without a trace.
    if (Kernel::FileSystem::IsFile(path)) m_metadata->Load(path);
    if (!m_metadata->GetMetadata()) m_metadata->SetMetadata(Counted<RegressionMetadata>(new RegressionMetadata()));
}

bool Regression::SaveMetadata(const String& path)
{
    TestScope test("Save metadata");
    if (m_metadata->Save(path)) {
        test.Info("Done");
        return true;
    }
    test.Fail({});
    return false;
}
