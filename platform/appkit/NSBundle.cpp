// The bundle: Info.json, string tables and nib files.
#include "platform/appkit/NSBundle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSNumber.h"
#include "platform/appkit/NibLoader.h"
#include "platform/appkit/StringsFile.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/kernel/FileReader.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/ShownText.h"
#include "platform/kernel/Trace.h"

namespace {

// The size cap for any resource read: 16 shifted left by 20 is 16,777,216 bytes.
constexpr std::size_t kMaxResourceBytes = 16u << 20;

// Set by testing::SetMainBundle; while it is non-null, mainBundle answers it instead of the bundle
// next to the executable.
Ref<NSBundle> g_override;

// A path or a parser's message as traced: escaped, so that no byte of a file's
// name or words acts on a terminal.
std::string Shown(std::string_view text) { return Kernel::ShowEscaped(text).str(); }

// The whole file, or nothing when it is missing, not a regular file,
// unreadable or too large.
std::optional<std::string> ReadResource(const std::string& path)
{
    const auto bytes = Kernel::ReadWholeFile(path.c_str(), kMaxResourceBytes);
    if (bytes) return std::string(bytes->begin(), bytes->end());
    // Only a too-large file is traced; a missing or unreadable file is silent because each caller
    // handles absence itself.
    if (bytes.Error().kind == Kernel::FileReadError::Kind::TooLarge)
        Kernel::Trace(Shown(path) + ": larger than " + std::to_string(kMaxResourceBytes) + " bytes; not read\n");
    return std::nullopt;
}

}  // namespace

namespace appkit {

void testing::SetMainBundle(NSBundle* bundle)
{
    g_override = Ref<NSBundle>(bundle);
}

std::string LanguageFromLocale(std::string_view locale)
{
    // The code ends at the first territory, codeset or modifier separator: "pt_BR.UTF-8" gives
    // "pt" and "de@euro" gives "de".
    const std::size_t end = locale.find_first_of("_.@");
    std::string_view code = locale.substr(0, end);
    // "C" (one letter), "POSIX" (five) and an empty text all fail this test and give "en".
    const bool letters = code.size() >= 2 && code.size() <= 3 &&
                         std::all_of(code.begin(), code.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    if (!letters) return "en";
    std::string out;
    // The code is lowercased, so "EN_us" gives "en".
    for (char c : code) out.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace appkit

NSBundle::NSBundle() = default;
NSBundle::~NSBundle() = default;

NSBundle* NSBundle::mainBundle()
{
    if (g_override) return g_override.get();
    // The bundle is built once, under the language's guarantee for static initialization. It is
    // detached from its Ref so that it is never released.
    static NSBundle* bundle = [] {
        // The Resources folder is the executable's directory plus "../Resources", canonicalized
        // afterwards.
        Kernel::String path = Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetExecutableDirectory(), "../Resources");
        Kernel::PathTraitsUnix::Canonicalize(path);
        return New<NSBundle>(NSString(path)).Detach();  // lives until exit
    }();
    return bundle;
}

Ref<NSBundle> NSBundle::bundleWithPath(const NSString& resourcesPath)
{
    return New<NSBundle>(resourcesPath);
}

bool NSBundle::init(NSString resourcesPath)
{
    if (!NSObject::init()) return false;
    m_resources = std::move(resourcesPath);
    return true;
}

void NSBundle::loadInfo()
{
    // The flag is set before reading, so a missing or bad Info.json is not retried on every
    // lookup.
    m_infoLoaded = true;
    const std::string path = m_resources.str() + "/Info.json";
    std::optional<std::string> text = ReadResource(path);
    if (!text) return;
    // Parses without exceptions: malformed text yields a discarded value, which is tested below.
    nlohmann::json info = nlohmann::json::parse(*text, nullptr, false);
    if (info.is_discarded() || !info.is_object()) {
        Kernel::Trace(Shown(path) + ": not a JSON object; Info ignored\n");
        return;
    }
    for (const auto& [key, value] : info.items()) {
        // Only strings, booleans and numbers are kept; arrays, objects and nulls are dropped.
        // Unsigned is tested before signed because non-negative integers parse as unsigned and
        // also pass is_number_integer.
        if (value.is_string()) m_info[key] = NSStringAsObject(value.get<std::string>());
        else if (value.is_boolean()) m_info[key] = NSNumber::numberWithBool(value.get<bool>());
        else if (value.is_number_unsigned()) m_info[key] = NSNumber::numberWithUnsignedInteger(value.get<std::uint64_t>());
        else if (value.is_number_integer()) m_info[key] = NSNumber::numberWithInteger(value.get<std::int64_t>());
        else if (value.is_number_float()) m_info[key] = NSNumber::numberWithDouble(value.get<double>());
    }
}

NSObject* NSBundle::objectForInfoDictionaryKey(const NSString& key)
{
    // The lock covers the lazy load. m_info is written only by loadInfo, once, so the returned
    // pointer stays valid afterwards.
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_infoLoaded) loadInfo();
    auto it = m_info.find(key.view());
    return it == m_info.end() ? nullptr : it->second.get();
}

std::optional<NSString> NSBundle::infoString(const NSString& key)
{
    NSString value;
    // A missing key, or a value NSStringFromObject does not take as text, gives nullopt.
    if (NSStringFromObject(objectForInfoDictionaryKey(key), value)) return value;
    return std::nullopt;
}

NSString NSBundle::preferredLocalization() const
{
    // The first non-empty variable wins, so LC_ALL=fr_FR outranks LANG=de_DE and gives "fr".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = Kernel::GetEnv(name);
        if (value && *value) return NSString(appkit::LanguageFromLocale(value));
    }
    return NSString("en");
}

// Called only from localizedStringForKey with m_lock held; each table is parsed at most once.
const std::map<std::string, std::string, std::less<>>& NSBundle::table(const std::string& name)
{
    auto found = m_tables.find(name);
    if (found != m_tables.end()) return found->second;
    // The entry is created before reading, so a table found in no language stays cached as empty.
    auto& entries = m_tables[name];
    const std::string language = preferredLocalization().str();
    // The preferred language is tried first, then English. The first file that reads is used even
    // if some of its lines fail to parse. When the language is "en", the same path is simply tried
    // twice.
    for (const std::string& lang : {language, std::string("en")}) {
        const std::string path = m_resources.str() + "/" + lang + ".lproj/" + name + ".strings";
        std::optional<std::string> text = ReadResource(path);
        if (!text) continue;
        appkit::StringsTable parsed = appkit::ParseStrings(*text);
        for (const appkit::StringsError& e : parsed.errors)
            Kernel::Trace(Shown(path) + ":" + std::to_string(e.line) + ": " + Shown(e.message) + "; entry skipped\n");
        entries = std::move(parsed.entries);
        break;
    }
    return entries;
}

NSString NSBundle::localizedStringForKey(const NSString& key, const NSString& value, const NSString& tableName)
{
    // An empty table name means "Localizable".
    const std::string name = tableName.empty() ? std::string("Localizable") : tableName.str();
    std::lock_guard<std::mutex> hold(m_lock);
    // A table name is a plain file name: anything else has no entries.
    if (name.find('/') == std::string::npos && name != "." && name != "..") {
        const auto& entries = table(name);
        auto it = entries.find(key.view());
        if (it != entries.end()) return NSString(it->second);
    }
    // A miss falls back to `value` when it is non-empty, else to the key itself.
    return value.empty() ? key : value;
}

bool NSBundle::loadNibNamed(const NSString& name, NSObject* owner, Ref<NSArray>* topLevelObjects)
{
    const std::string& n = name.str();
    // Rejects empty names, any '/', and a leading dot, so the path stays inside Resources/nibs and
    // "..", "." and hidden names are refused.
    if (n.empty() || n.find('/') != std::string::npos || n.front() == '.') {
        Kernel::Trace("nib \"" + Shown(n) + "\": not a nib name\n");
        return false;
    }
    const std::string path = m_resources.str() + "/nibs/" + n + ".json";
    std::optional<std::string> text = ReadResource(path);
    if (!text) {
        Kernel::Trace("nib \"" + Shown(n) + "\": " + Shown(path) + " cannot be read\n");
        return false;
    }
    // LoadNib's error text is traced escaped; `owner` and topLevelObjects are passed straight
    // through.
    if (const Kernel::Result<void> loaded = appkit::LoadNib(*text, owner, topLevelObjects); !loaded) {
        Kernel::Trace("nib \"" + Shown(n) + "\": " + Shown(loaded.Error()) + "; not loaded\n");
        return false;
    }
    return true;
}
