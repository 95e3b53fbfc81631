// Looking up the application's own user-visible texts by English key and place of use.
#pragma once

#include "platform/appkit/NSString.h"

class NSBundle;

// The main bundle's translation of `key` in `context`: the default string
// table's entry "KEY [CONTEXT]", else `key` itself. The key and the context
// are used exactly as given (no trimming, no change of case), and nothing but
// the lookup key is formatted: placeholders in `key` come back untouched.
// The third argument is accepted for the command controllers' calls and not read.
NSString LocalisedStringWithContext(const NSString& key, const NSString& context, const void* unused = nullptr);

// The same lookup in `bundle`.
NSString LocalisedStringWithContextInBundle(NSBundle* bundle, const NSString& key, const NSString& context);
