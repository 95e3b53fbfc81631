// Dates as text in a few languages' medium and full styles, with numbers for the others.
#include "platform/appkit/NSDateFormatter.h"

#include <array>
#include <cmath>
#include <ctime>
#include <optional>
#include <string>

#include "platform/appkit/NSDate.h"
#include "platform/appkit/NSLocale.h"

namespace {

// Name tables for one language; every index comes straight from struct tm fields.
struct DateNames {
    std::array<const char*, 7> weekdays;  // Sunday first, as struct tm counts
    std::array<const char*, 12> months;
    std::array<const char*, 12> shortMonths;
};

constexpr DateNames kEnglishNames{
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
};
constexpr DateNames kGermanNames{
    {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"},
    {"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni", "Juli", "Aug.", "Sept.", "Okt.", "Nov.", "Dez."},
};
constexpr DateNames kFrenchNames{
    {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
    {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre", "novembre", "décembre"},
    {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."},
};
constexpr DateNames kSpanishNames{
    {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"},
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"},
    {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"},
};

// Patterns name the fields in braces: {EEEE} weekday, {MMMM} month, {MMM} short month, {MM} month number and
// {dd} day of two digits, {d} day, {y} year, {HH} and {H} hour of 24, {h} hour of 12, {mm} minutes, {ss}
// seconds, {a} AM or PM.
struct DatePatterns {
    // With null names, the weekday and month-name fields stay as their literal braces.
    const DateNames* names;  // null: numbers only
    const char* fullDate;
    const char* mediumDate;
    const char* time;
    const char* fullJoiner;
    const char* joiner;
};

// Long and full date styles use fullDate and fullJoiner; other date styles use mediumDate and
// joiner.
constexpr DatePatterns kUnitedStates{&kEnglishNames, "{EEEE}, {MMMM} {d}, {y}", "{MMM} {d}, {y}", "{h}:{mm}:{ss} {a}", " at ", ", "};
constexpr DatePatterns kEnglish{&kEnglishNames, "{EEEE}, {d} {MMMM} {y}", "{d} {MMM} {y}", "{HH}:{mm}:{ss}", " at ", ", "};
constexpr DatePatterns kGerman{&kGermanNames, "{EEEE}, {d}. {MMMM} {y}", "{dd}.{MM}.{y}", "{HH}:{mm}:{ss}", " um ", ", "};
constexpr DatePatterns kFrench{&kFrenchNames, "{EEEE} {d} {MMMM} {y}", "{d} {MMM} {y}", "{HH}:{mm}:{ss}", " à ", ", "};
constexpr DatePatterns kSpanish{&kSpanishNames, "{EEEE}, {d} de {MMMM} de {y}", "{d} {MMM} {y}", "{H}:{mm}:{ss}", ", ", ", "};
// For any other language, dates are year-month-day in numbers with a 24-hour time, and the parts
// are joined by a space.
constexpr DatePatterns kNumeric{nullptr, "{y}-{MM}-{dd}", "{y}-{MM}-{dd}", "{HH}:{mm}:{ss}", " ", " "};

const DatePatterns& PatternsOf(const NSLocale& locale)
{
    const std::string language = locale.languageCode().str();
    if (language == "en") {
        const std::optional<NSString> country = locale.countryCode();
        // English with no country, or with US, gets month-first patterns and a 12-hour clock; any
        // other English country gets day-first order and a 24-hour clock.
        return !country || country->str() == "US" ? kUnitedStates : kEnglish;
    }
    if (language == "de") return kGerman;
    if (language == "fr") return kFrench;
    if (language == "es") return kSpanish;
    return kNumeric;
}

std::string TwoDigits(int value)
{
    std::string out = std::to_string(value);
    // Pads to two digits: 7 gives "07", while 12 stays "12".
    return out.size() < 2 ? "0" + out : out;
}

// The value of one field; the field's own text when it is unknown.
std::string Field(std::string_view field, const std::tm& time, const DateNames* names)
{
    // Name fields need a names table; without one they fall through to the literal at the end.
    if (field == "EEEE" && names) return names->weekdays[time.tm_wday];
    if (field == "MMMM" && names) return names->months[time.tm_mon];
    if (field == "MMM" && names) return names->shortMonths[time.tm_mon];
    if (field == "MM") return TwoDigits(time.tm_mon + 1);
    if (field == "dd") return TwoDigits(time.tm_mday);
    if (field == "d") return std::to_string(time.tm_mday);
    if (field == "y") return std::to_string(time.tm_year + 1900);
    if (field == "HH") return TwoDigits(time.tm_hour);
    if (field == "H") return std::to_string(time.tm_hour);
    // On the 12-hour clock, hours 0 and 12 both show as 12 and 13 shows as 1.
    if (field == "h") return std::to_string(time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12);
    if (field == "mm") return TwoDigits(time.tm_min);
    if (field == "ss") return TwoDigits(time.tm_sec);
    if (field == "a") return time.tm_hour < 12 ? "AM" : "PM";
    // An unknown field keeps its braces, so "{x}" prints as "{x}".
    return "{" + std::string(field) + "}";
}

std::string Expand(std::string_view pattern, const std::tm& time, const DateNames* names)
{
    std::string out;
    while (!pattern.empty()) {
        const std::size_t open = pattern.find('{');
        const std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        // A '{' with no closing '}' is copied with everything after it: "{h}:{mm" gives the hour,
        // then ":{mm". Text with no '{' at all is copied whole.
        if (close == std::string_view::npos) {
            out += pattern;
            break;
        }
        out += pattern.substr(0, open);
        out += Field(pattern.substr(open + 1, close - open - 1), time, names);
        pattern.remove_prefix(close + 1);
    }
    return out;
}

}  // namespace

NSString NSDateFormatter::localizedStringFromDate(NSDate* date, NSDateFormatterStyle dateStyle, NSDateFormatterStyle timeStyle)
{
    if (!date) return NSString();
    // A moment that time_t cannot hold (NaN and the infinities included) has no text.
    const double seconds = std::floor(date->timeIntervalSince1970());
    constexpr double kLimit = 0x1p62;
    // The test is negated so that NaN, for which both comparisons are false, is rejected as well.
    if (!(seconds > -kLimit && seconds < kLimit)) return NSString();
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm time{};
    // Called on every format, so a change to TZ takes effect on the next call.
    tzset();  // localtime_r does not read TZ again by itself
    if (!localtime_r(&when, &time)) return NSString();

    const Ref<NSLocale> locale = NSLocale::currentLocale();
    const DatePatterns& patterns = PatternsOf(*locale);
    // Any date style at or above NSDateFormatterLongStyle uses the full pattern.
    const bool fullDate = dateStyle >= NSDateFormatterLongStyle;
    std::string text;
    if (dateStyle != NSDateFormatterNoStyle)
        text = Expand(fullDate ? patterns.fullDate : patterns.mediumDate, time, patterns.names);
    if (timeStyle != NSDateFormatterNoStyle) {
        // A joiner is added only after date text, so a time with no date starts at once.
        if (!text.empty()) text += fullDate ? patterns.fullJoiner : patterns.joiner;
        text += Expand(patterns.time, time, patterns.names);
        // Long time styles append the zone abbreviation, but only when localtime_r set one.
        if (timeStyle >= NSDateFormatterLongStyle && time.tm_zone) text += std::string(" ") + time.tm_zone;
    }
    return NSString(std::move(text));
}
