// A Resources folder of one test, with the string tables and files it writes, made the main bundle.
#pragma once

#include <filesystem>
#include <string>

#include "platform/appkit/NSBundle.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "tests/support/FileText.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TemporaryFolder.h"

namespace TestSupport {

// While it lives the language is English whatever the environment says (LC_ALL
// and LC_MESSAGES removed, LANG en_GB), so the tables looked up are the
// folder's own. Going, it removes the main bundle and then the folder.
class ResourcesFolder {
public:
    ResourcesFolder() = default;
    ~ResourcesFolder() { appkit::testing::SetMainBundle(nullptr); }
    ResourcesFolder(const ResourcesFolder&) = delete;
    ResourcesFolder& operator=(const ResourcesFolder&) = delete;

    // Writes `text` as the English Localizable.strings.
    void WriteStrings(const std::string& text) { Write("en.lproj/Localizable.strings", text); }
    // Writes `text` to the file at `relative`, making its folders.
    void Write(const std::string& relative, const std::string& text) { WriteAll(m_folder.Path() / relative, text); }
    // Copies the repository's resources/`relative` to the same place here.
    void CopyShipped(const std::string& relative)
    {
        const std::filesystem::path to = m_folder.Path() / relative;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(std::filesystem::path(VELMIRA_SOURCE_DIR) / "resources" / relative, to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Makes a bundle over the folder the main bundle; it reads each table once, at its first lookup.
    void Use() const { appkit::testing::SetMainBundle(NSBundle::bundleWithPath(NSString(m_folder.Path().string())).get()); }

    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    ScopedEnv m_lcAll{"LC_ALL", nullptr};
    ScopedEnv m_lcMessages{"LC_MESSAGES", nullptr};
    ScopedEnv m_lang{"LANG", "en_GB.UTF-8"};
    TemporaryFolder m_folder{"velmira-resources"};
};

}  // namespace TestSupport
