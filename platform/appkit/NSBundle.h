// The application bundle: Info values, string tables and nibs in Resources.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

class NSArray;

class NSBundle : public NSObject {
public:
    // The bundle whose Resources folder is the executable's sibling
    // "Resources" (Velmira.app/Contents/Resources). Never null.
    static NSBundle* mainBundle();
    // A bundle over any Resources folder.
    static Ref<NSBundle> bundleWithPath(const NSString& resourcesPath);

    bool init(NSString resourcesPath);
    const NSString& resourcePath() const { return m_resources; }

    // A value of Resources/Info.json: texts as string objects, numbers and
    // booleans as NSNumber; null when absent (or Info is unreadable).
    NSObject* objectForInfoDictionaryKey(const NSString& key);
    // The value when it is a text.
    std::optional<NSString> infoString(const NSString& key);

    // The language whose tables are used: from LC_ALL, LC_MESSAGES or LANG
    // ("de_DE.UTF-8" gives "de"), "en" by default.
    NSString preferredLocalization() const;
    // The table's entry for `key` (table "" is "Localizable"), else `value`
    // when it is not empty, else `key`. Tables are read once and kept.
    NSString localizedStringForKey(const NSString& key, const NSString& value, const NSString& table);

    // Loads Resources/nibs/<name>.json with `owner` as the file's owner.
    // False (nothing connected, nothing kept) when the nib is missing or bad.
    bool loadNibNamed(const NSString& name, NSObject* owner, Ref<NSArray>* topLevelObjects);

private:
    friend struct objc::Alloc;
    NSBundle();
    ~NSBundle() override;
    void loadInfo();
    const std::map<std::string, std::string, std::less<>>& table(const std::string& name);

    NSString m_resources;
    std::mutex m_lock;
    bool m_infoLoaded = false;
    std::map<std::string, Ref<NSObject>, std::less<>> m_info;
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> m_tables;
};

namespace appkit {
// The language code of a locale text such as "pt_BR.UTF-8"; "en" for an
// empty one, "C", "POSIX" or anything that is not two or three letters.
std::string LanguageFromLocale(std::string_view locale);
}  // namespace appkit
