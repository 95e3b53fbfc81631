// Texts, numbers, addresses, user defaults, locales, dates and notifications.
#include "platform/appkit/NSDate.h"
#include "platform/appkit/NSDateFormatter.h"
#include "platform/appkit/NSDictionary.h"
#include "platform/appkit/NSLocale.h"
#include "platform/appkit/NSNotificationCenter.h"
#include "platform/appkit/NSNumber.h"
#include "platform/appkit/NSString.h"
#include "platform/appkit/NSURL.h"
#include "platform/appkit/NSUserDefaults.h"
#include "platform/appkit/testing/AppKitTesting.h"
#include "platform/objc/ActionTable.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// The moment lies far from the present, so the real clock cannot return it by chance.
constexpr double kTestingMoment = 4102444800.5;  // 1 January 2100, half a second in

TEST(Foundation, StringsCountUtf16UnitsAndCutWholeCharacters)
{
    const NSString word("na\xC3\xAFve\xF0\x9F\x98\x80!");  // 7 characters; the emoji takes two units
    // length counts UTF-16 units: five for the letters before the emoji, two for the emoji and one
    // for the final mark, which makes 8.
    EXPECT_EQ(word.length(), 8u);
    EXPECT_EQ(word.substringToIndex(5), NSString("na\xC3\xAFve"));
    EXPECT_EQ(word.substringToIndex(6), NSString("na\xC3\xAFve"));  // the pair is not split
    // At index 7 the whole pair fits, so the emoji is kept.
    EXPECT_EQ(word.substringToIndex(7), NSString("na\xC3\xAFve\xF0\x9F\x98\x80"));
    // An index past the end gives back the whole string.
    EXPECT_EQ(word.substringToIndex(100), word);
    EXPECT_EQ(NSString(std::string(25, 'x')).substringToIndex(25).length(), 25u);

    EXPECT_TRUE(NSString("two words").containsWhitespaceOrNewline());
    EXPECT_TRUE(NSString("no\xC2\xA0" "break").containsWhitespaceOrNewline());
    EXPECT_TRUE(NSString("line\n").containsWhitespaceOrNewline());
    EXPECT_FALSE(NSString("word").containsWhitespaceOrNewline());
}

// Only %@ is a placeholder. Placeholders are filled left to right in a single pass, and text that
// comes from an argument is copied as it is.
TEST(Foundation, TheFormatterSubstitutesInOnePassAndLeavesOtherPercentSequences)
{
    struct Case {
        const char* format;
        std::vector<NSString> args;
        const char* result;
    };
    // With fewer arguments than placeholders, the extra %@ stays as written. A lone % at the end
    // is left alone.
    const Case cases[] = {
        {"%@ [%@]", {"Dismiss", "Alert - Dismiss - Button"}, "Dismiss [Alert - Dismiss - Button]"},
        {"Repeat %@", {"%@ %s %n %d"}, "Repeat %@ %s %n %d"},  // an argument is never scanned again
        {"%s %d %n 100%", {}, "%s %d %n 100%"},
        {"%@ and %@", {"one"}, "one and %@"},
        {"%@\xE2\x80\xA6", {"Fade"}, "Fade\xE2\x80\xA6"},
        {"trailing %", {"x"}, "trailing %"},
    };
    for (const Case& c : cases) {
        NSString result;
        // The arguments go in as a braced list, so each branch builds its own list; two arguments
        // covers the largest case.
        switch (c.args.size()) {
        case 0: result = NSString::stringWithFormat(c.format, {}); break;
        case 1: result = NSString::stringWithFormat(c.format, {c.args[0]}); break;
        default: result = NSString::stringWithFormat(c.format, {c.args[0], c.args[1]}); break;
        }
        EXPECT_EQ(result, NSString(c.result)) << c.format;
    }
}

TEST(Foundation, NumbersAndAddresses)
{
    EXPECT_EQ(NSNumber::numberWithUnsignedInt(77)->unsignedIntValue(), 77u);
    // Converting drops the fraction, so 2.9 gives 2. A double beyond the range gives INT64_MAX
    // instead of wrapping.
    EXPECT_EQ(NSNumber::numberWithDouble(2.9)->integerValue(), 2);
    EXPECT_EQ(NSNumber::numberWithDouble(1e300)->integerValue(), INT64_MAX);
    EXPECT_TRUE(NSNumber::numberWithBool(true)->boolValue());
    // Equality compares values across kinds: the integer 3 equals the double 3.0.
    EXPECT_TRUE(NSNumber::numberWithInteger(3)->isEqualToNumber(*NSNumber::numberWithDouble(3.0)));

    Ref<NSURL> file = NSURL::fileURLWithPath("/tmp/a b.tsselection");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isFileURL());
    EXPECT_EQ(file->path(), NSString("/tmp/a b.tsselection"));
    // The space is written as %20 in the string form, and path gives it back decoded.
    EXPECT_EQ(file->absoluteString(), NSString("file:///tmp/a%20b.tsselection"));
    Ref<NSURL> back = NSURL::URLWithString(file->absoluteString());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->path(), file->path());
    Ref<NSURL> web = NSURL::URLWithString("https://example.invalid/tutorials");
    ASSERT_TRUE(web);
    EXPECT_FALSE(web->isFileURL());
    // A string with no scheme gives no URL, and so does an empty file path.
    EXPECT_FALSE(NSURL::URLWithString("no scheme"));
    EXPECT_FALSE(NSURL::fileURLWithPath(""));
}

TEST(Foundation, DefaultsKeepSetAndRegisteredValuesApart)
{
    NSUserDefaults* defaults = NSUserDefaults::standardUserDefaults();
    // The defaults object is shared, so it is reset at both ends of the test to keep values from
    // leaking between tests.
    defaults->reset();
    Ref<NSDictionary> registered = NSDictionary::dictionary();
    registered->setObject(NSNumber::numberWithInteger(5), "DocumentDefaultSize");
    registered->setObject(NSNumber::numberWithBool(true), "com.quorvanet.Preferences.UseShiftCycleTools");
    defaults->registerDefaults(*registered);

    EXPECT_EQ(defaults->integerForKey("DocumentDefaultSize"), 5);
    defaults->setInteger(12, "DocumentDefaultSize");
    EXPECT_EQ(defaults->integerForKey("DocumentDefaultSize"), 12);
    // The registered 5 is kept apart from the set 12 and can still be read on its own.
    EXPECT_EQ(dynamic_cast<NSNumber*>(defaults->registeredValueForKey("DocumentDefaultSize").get())->integerValue(), 5);
    defaults->setInteger(7, "DocumentDefaultSize");  // a later set replaces the set value only
    EXPECT_EQ(defaults->integerForKey("DocumentDefaultSize"), 7);
    defaults->removeObjectForKey("DocumentDefaultSize");
    // Removing the set value uncovers the registered one again.
    EXPECT_EQ(defaults->integerForKey("DocumentDefaultSize"), 5);
    // No set value remains for the key, even though a registered value does.
    EXPECT_FALSE(defaults->setValueForKey("DocumentDefaultSize"));

    EXPECT_TRUE(defaults->boolForKey("com.quorvanet.Preferences.UseShiftCycleTools"));
    defaults->setBool(false, "com.quorvanet.Preferences.UseShiftCycleTools");
    EXPECT_FALSE(defaults->boolForKey("com.quorvanet.Preferences.UseShiftCycleTools"));

    // A key with no value reads as false and as 0.
    EXPECT_FALSE(defaults->boolForKey("Missing"));
    EXPECT_EQ(defaults->integerForKey("Missing"), 0);
    defaults->setString("text", "Name");
    EXPECT_EQ(defaults->stringForKey("Name"), NSString("text"));
    EXPECT_EQ(defaults->integerForKey("Name"), 0);  // not a number
    defaults->reset();
}

TEST(Foundation, TheLocaleGivesTheCountryCodeOfItsIdentifier)
{
    struct Case {
        const char* identifier;
        const char* country;  // null: none
    };
    // The country is the part after the underscore, up to a dot or an @, kept in its own letter
    // case. No underscore, or nothing after it, gives none.
    const Case cases[] = {
        {"en_US.UTF-8", "US"}, {"en_us", "us"}, {"en_GB@euro", "GB"}, {"de", nullptr}, {"C", nullptr}, {"", nullptr}, {"en_", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<NSString> country = NSLocale::localeWithLocaleIdentifier(c.identifier)->countryCode();
        if (c.country) EXPECT_EQ(country, NSString(c.country)) << c.identifier;
        else EXPECT_FALSE(country) << c.identifier;
    }
}

TEST(Foundation, DatesAreWrittenInTheUsersLanguageInTheLocalZone)
{
    // With TZ set to UTC, the local zone is UTC, so the constants print at their stated UTC times.
    ScopedEnv zone("TZ", "UTC");
    constexpr double kAfternoon = 1797342307;  // Tuesday 15 December 2026, 13:45:07 UTC
    constexpr double kJustAfterMidnight = 1775433909;  // Monday 6 April 2026, 00:05:09 UTC
    struct Case {
        const char* locale;
        double when;
        NSDateFormatterStyle date, time;
        const char* text;
    };
    // The C locale takes US English forms. The style pair decides which parts appear, and NoStyle
    // for both gives an empty string.
    const Case cases[] = {
        {"en_US.UTF-8", kAfternoon, NSDateFormatterFullStyle, NSDateFormatterMediumStyle, "Tuesday, December 15, 2026 at 1:45:07 PM"},
        {"C", kJustAfterMidnight, NSDateFormatterFullStyle, NSDateFormatterMediumStyle, "Monday, April 6, 2026 at 12:05:09 AM"},
        {"en_GB.UTF-8", kAfternoon, NSDateFormatterFullStyle, NSDateFormatterMediumStyle, "Tuesday, 15 December 2026 at 13:45:07"},
        {"en_GB.UTF-8", kAfternoon, NSDateFormatterMediumStyle, NSDateFormatterMediumStyle, "15 Dec 2026, 13:45:07"},
        {"en_GB.UTF-8", kAfternoon, NSDateFormatterLongStyle, NSDateFormatterNoStyle, "Tuesday, 15 December 2026"},
        {"en_GB.UTF-8", kAfternoon, NSDateFormatterNoStyle, NSDateFormatterFullStyle, "13:45:07 UTC"},
        {"de_DE.UTF-8", kJustAfterMidnight, NSDateFormatterFullStyle, NSDateFormatterMediumStyle, "Montag, 6. April 2026 um 00:05:09"},
        {"de_AT", kAfternoon, NSDateFormatterShortStyle, NSDateFormatterMediumStyle, "15.12.2026, 13:45:07"},
        {"fr_FR.UTF-8", kAfternoon, NSDateFormatterFullStyle, NSDateFormatterMediumStyle, "mardi 15 décembre 2026 à 13:45:07"},
        {"es_ES.UTF-8", kJustAfterMidnight, NSDateFormatterFullStyle, NSDateFormatterMediumStyle, "lunes, 6 de abril de 2026, 0:05:09"},
        {"ja_JP.UTF-8", kAfternoon, NSDateFormatterFullStyle, NSDateFormatterMediumStyle, "2026-12-15 13:45:07"},
        {"ja_JP.UTF-8", kAfternoon, NSDateFormatterNoStyle, NSDateFormatterNoStyle, ""},
    };
    for (const Case& c : cases) {
        // Each case sets LC_ALL alone; the zone stays UTC for every case.
        ScopedEnv locale("LC_ALL", c.locale);
        Ref<NSDate> date = NSDate::dateWithTimeIntervalSince1970(c.when);
        EXPECT_EQ(NSDateFormatter::localizedStringFromDate(date.get(), c.date, c.time).str(), c.text) << c.locale << " " << c.date << c.time;
    }

    // The local zone decides the day; a moment with no calendar date has no text.
    {
        // JST-9 is nine hours ahead of UTC. kAfternoon plus 11 hours is 00:45:07 UTC on 16
        // December, and adding 9 gives 09:45:07 the same day.
        ScopedEnv locale("LC_ALL", "en_GB.UTF-8"), tokyo("TZ", "JST-9");
        Ref<NSDate> late = NSDate::dateWithTimeIntervalSince1970(kAfternoon + 11 * 3600);
        EXPECT_EQ(NSDateFormatter::localizedStringFromDate(late.get(), NSDateFormatterMediumStyle, NSDateFormatterMediumStyle).str(),
                  "16 Dec 2026, 09:45:07");
    }
    // NaN, infinity and 1e300 seconds fall on no calendar date, so the text is empty, as it is for
    // the null date below.
    for (double odd : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300})
        EXPECT_EQ(NSDateFormatter::localizedStringFromDate(NSDate::dateWithTimeIntervalSince1970(odd).get(), NSDateFormatterFullStyle,
                                                           NSDateFormatterMediumStyle).str(), "") << odd;
    EXPECT_EQ(NSDateFormatter::localizedStringFromDate(nullptr, NSDateFormatterFullStyle, NSDateFormatterMediumStyle).str(), "");
}

TEST(Foundation, TheTestingClockStandsInForThePresentUntilCleared)
{
    // While it is set, NSDate::date returns exactly this moment; std::nullopt hands the present
    // back to the real clock.
    appkit::testing::SetCurrentDate(kTestingMoment);
    EXPECT_EQ(NSDate::date()->timeIntervalSince1970(), kTestingMoment);
    appkit::testing::SetCurrentDate(std::nullopt);
    EXPECT_NE(NSDate::date()->timeIntervalSince1970(), kTestingMoment);
}

// This observer records the name of each notification it receives. From inside that callback it
// can remove another observer, itself, or both, which lets the test check removal during a post.
class Observer : public NSObject {
public:
    void seen(NSObject* n)
    {
        m_seen.push_back(static_cast<NSNotification*>(n)->name().str());
        if (m_removeOther) NSNotificationCenter::defaultCenter()->removeObserver(m_removeOther);
        if (m_removeSelf) NSNotificationCenter::defaultCenter()->removeObserver(this);
    }
    // Selectors listed in kActions are run here; any other selector falls through to NSObject.
    bool performSelector(SEL s, NSObject* sender) override { return kActions.perform(*this, s, sender) || NSObject::performSelector(s, sender); }

    std::vector<std::string> m_seen;
    NSObject* m_removeOther = nullptr;
    bool m_removeSelf = false;

private:
    static const ActionTable<Observer> kActions;
};

// This maps the seen: selector given to addObserver onto the seen method.
const ActionTable<Observer> Observer::kActions{{"seen:", &Observer::seen}};

TEST(Foundation, ObserversRemovedWhilePostingAreNotCalled)
{
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    // Observers left by other code are counted first, so the end can check that this test leaves
    // none behind.
    const std::size_t before = center->observerCount();
    Ref<Observer> first = New<Observer>(), second = New<Observer>(), third = New<Observer>();
    Ref<NSObject> sender = NSNumber::numberWithInteger(1);
    first->m_removeOther = second.get();
    first->m_removeSelf = true;
    center->addObserver(first.get(), sel("seen:"), NSString("ToolChanged"), nullptr);
    center->addObserver(second.get(), sel("seen:"), NSString("ToolChanged"), nullptr);
    // third listens for every name, but only from sender.
    center->addObserver(third.get(), sel("seen:"), std::nullopt, sender.get());
    int blocks = 0;
    Ref<NSObject> token = center->addObserverForName(NSString("ToolChanged"), nullptr, [&](NSNotification*) { ++blocks; });

    // first is called before second and removes it, so second never hears this post even though it
    // was registered when the post began.
    center->postNotificationName("ToolChanged", sender.get());
    EXPECT_EQ(first->m_seen, std::vector<std::string>{"ToolChanged"});
    EXPECT_TRUE(second->m_seen.empty());
    EXPECT_EQ(third->m_seen, std::vector<std::string>{"ToolChanged"});
    EXPECT_EQ(blocks, 1);

    center->postNotificationName("ToolChanged", nullptr);  // third watches one sender only
    // A different name reaches only third, which listens for any name from sender.
    center->postNotificationName("Other", sender.get());
    EXPECT_EQ(first->m_seen.size(), 1u);
    EXPECT_EQ(third->m_seen, (std::vector<std::string>{"ToolChanged", "Other"}));
    EXPECT_EQ(blocks, 2);

    // Removing by token ends the block. Removing third for Other drops only that entry, so its
    // any-name entry still hears the next ToolChanged.
    center->removeObserver(token.get());
    center->removeObserver(third.get(), NSString("Other"), nullptr);
    center->postNotificationName("ToolChanged", sender.get());
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(third->m_seen.size(), 3u);
    // Removing third with no name drops all of its entries, which brings the count back to where
    // it began.
    center->removeObserver(third.get());
    EXPECT_EQ(center->observerCount(), before);
}

}  // namespace
