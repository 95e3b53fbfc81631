// Kernel texts as platform strings.
#pragma once

#include "platform/appkit/NSString.h"
#include "platform/kernel/String.h"

// A kernel text, or a library's already localised text, as a platform string.
inline NSString NSMakeString(const Kernel::StringT<Kernel::TEncUtf8>& text)
{
    return NSString(text.str());
}
