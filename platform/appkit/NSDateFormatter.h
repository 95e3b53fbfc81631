// Dates written out in the user's language.
#pragma once

#include "platform/appkit/Geometry.h"
#include "platform/appkit/NSString.h"
#include "platform/objc/Object.h"

class NSDate;

enum NSDateFormatterStyle : NSUInteger {
    NSDateFormatterNoStyle = 0,
    NSDateFormatterShortStyle = 1,
    NSDateFormatterMediumStyle = 2,
    NSDateFormatterLongStyle = 3,
    NSDateFormatterFullStyle = 4,
};

// The stand-in writes the medium and full styles of a few languages; the short style is written as the medium one
// and the long style as the full one. The language and country come from the user's locale (NSLocale's
// currentLocale), the time from the local time zone (TZ). Tuesday 15 December 2026, 13:45:07 reads:
//
//   locale                   full date                         medium date    medium time   full joiner
//   en_US, en, C             Tuesday, December 15, 2026        Dec 15, 2026   1:45:07 PM    " at "
//   en_* (other countries)   Tuesday, 15 December 2026         15 Dec 2026    13:45:07      " at "
//   de                       Dienstag, 15. Dezember 2026       15.12.2026     13:45:07      " um "
//   fr                       mardi 15 décembre 2026            15 déc. 2026   13:45:07      " à "
//   es                       martes, 15 de diciembre de 2026   15 dic 2026    13:45:07      ", "
//   any other language       2026-12-15                        2026-12-15     13:45:07      " "
//
// A full time is the medium time, a blank and the zone's abbreviation ("13:45:07 UTC"). A full date comes before
// the time with the full joiner, a medium date with ", " (a blank for the other languages).
class NSDateFormatter : public NSObject {
public:
    // "" for a null date, or when both styles are NSDateFormatterNoStyle.
    static NSString localizedStringFromDate(NSDate* date, NSDateFormatterStyle dateStyle, NSDateFormatterStyle timeStyle);
};
