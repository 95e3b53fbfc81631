// Lookup of the application's own texts under "KEY [CONTEXT]", falling back to the key.
#include "appshell/Localisation.h"

#include "platform/appkit/NSBundle.h"

NSString LocalisedStringWithContext(const NSString& key, const NSString& context, const void*)
{
    return LocalisedStringWithContextInBundle(NSBundle::mainBundle(), key, context);
}

NSString LocalisedStringWithContextInBundle(NSBundle* bundle, const NSString& key, const NSString& context)
{
    if (!bundle) return key;
    const NSString lookupKey = NSString::stringWithFormat("%@ [%@]", {key, context});
    // The bare key is the value the bundle answers when its table has no entry.
    NSString found = bundle->localizedStringForKey(lookupKey, key, "");
    // The bundle answers the lookup key itself for a missing entry when the
    // fallback is empty; the lookup key is never shown.
    if (key.empty() && found == lookupKey) return key;
    return found;
}
