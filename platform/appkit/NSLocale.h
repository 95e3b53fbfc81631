// The user's locale as the environment gives it.
#pragma once

#include <optional>

#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

class NSLocale : public NSObject {
public:
    // Read afresh from LC_ALL, else LANG, at each call.
    static Ref<NSLocale> currentLocale();
    static Ref<NSLocale> localeWithLocaleIdentifier(const NSString& identifier);

    bool init(NSString identifier);
    // "en_US" from "en_US.UTF-8@euro"; "" for "C", "POSIX" or nothing.
    const NSString& localeIdentifier() const { return m_identifier; }
    // The part after "_" ("US"); nothing when the identifier has none.
    std::optional<NSString> countryCode() const;
    NSString languageCode() const;

private:
    friend struct objc::Alloc;
    NSLocale() = default;
    NSString m_identifier;
};
