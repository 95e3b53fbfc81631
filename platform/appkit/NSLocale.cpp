// Locales from environment texts.
#include "platform/appkit/NSLocale.h"

#include "platform/appkit/NSBundle.h"
#include "platform/kernel/Trace.h"

Ref<NSLocale> NSLocale::currentLocale()
{
    // LC_ALL takes precedence over LANG; a variable that is unset or empty is skipped, and with
    // neither set the locale gets the empty identifier.
    for (const char* name : {"LC_ALL", "LANG"}) {
        const char* value = Kernel::GetEnv(name);
        if (value && *value) return localeWithLocaleIdentifier(value);
    }
    return localeWithLocaleIdentifier("");
}

Ref<NSLocale> NSLocale::localeWithLocaleIdentifier(const NSString& identifier)
{
    return New<NSLocale>(identifier);
}

bool NSLocale::init(NSString identifier)
{
    if (!NSObject::init()) return false;
    std::string id = identifier.str();
    // Cuts at the first '.' or '@', so "de_DE.UTF-8@euro" becomes "de_DE"; with neither character
    // the whole text is kept.
    id = id.substr(0, id.find_first_of(".@"));
    if (id == "C" || id == "POSIX") id.clear();
    m_identifier = NSString(id);
    return true;
}

std::optional<NSString> NSLocale::countryCode() const
{
    const std::string& id = m_identifier.str();
    const std::size_t underscore = id.find('_');
    // "en" and "en_" both give nothing, and "en_US" gives "US".
    if (underscore == std::string::npos || underscore + 1 >= id.size()) return std::nullopt;
    return NSString(id.substr(underscore + 1));
}

NSString NSLocale::languageCode() const
{
    return NSString(appkit::LanguageFromLocale(m_identifier.view()));
}
