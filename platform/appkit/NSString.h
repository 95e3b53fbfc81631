// The platform's text value: UTF-8 bytes, with UTF-16 lengths where the
// platform counts code units.
#pragma once

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/appkit/Geometry.h"
#include "platform/kernel/String.h"
#include "platform/objc/Object.h"

// The order of two texts.
enum NSComparisonResult : NSInteger { NSOrderedAscending = -1, NSOrderedSame = 0, NSOrderedDescending = 1 };

class NSString {
public:
    NSString() = default;
    NSString(const char* text) : m_text(text ? text : "") {}
    NSString(std::string text) : m_text(std::move(text)) {}
    NSString(std::string_view text) : m_text(text) {}
    NSString(const Kernel::String& text) : m_text(text.str()) {}

    const char* UTF8String() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    std::string_view view() const { return m_text; }
    Kernel::String kernelString() const { return Kernel::String(m_text); }
    bool empty() const { return m_text.empty(); }

    // Length in UTF-16 code units, as the platform counts.
    NSUInteger length() const;
    // The first `units` UTF-16 code units; a character whose units straddle
    // the cut is left out whole.
    NSString substringToIndex(NSUInteger units) const;
    bool isEqualToString(const NSString& other) const { return m_text == other.m_text; }
    bool hasPrefix(std::string_view prefix) const { return m_text.starts_with(prefix); }
    // The order the platform's lists show names in: runs of digits by their
    // value ("Page 2" before "Page 10"), letters regardless of case and of
    // Latin-1 accents, symbols before digits before letters. Texts alike in
    // that order are ordered by their bytes, so only equal texts are the same.
    NSComparisonResult localizedStandardCompare(const NSString& other) const;
    // Whether any character is white space or a line break (Unicode White_Space).
    bool containsWhitespaceOrNewline() const;

    // Puts the arguments, in order, in place of each "%@" of `format`, in one
    // pass: text an argument brings in is never scanned again, and no other
    // "%" sequence is interpreted. A "%@" without an argument stays as it is.
    static NSString stringWithFormat(const NSString& format, std::initializer_list<NSString> arguments);

    NSString& operator+=(std::string_view text) { m_text.append(text); return *this; }
    friend bool operator==(const NSString& a, const NSString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const NSString& a, const char* b) { return a.m_text == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const NSString& a, const NSString& b) { return a.m_text <=> b.m_text; }

private:
    std::string m_text;
};

// A text as an object, where the platform stores texts among other objects
// (represented objects, notification objects, array and dictionary values).
class NSStringObject : public NSObject {
public:
    bool init(NSString value) { m_value = std::move(value); return NSObject::init(); }
    const NSString& value() const { return m_value; }

private:
    friend struct objc::Alloc;
    NSStringObject() = default;
    NSString m_value;
};

// The text held by a string object; nothing for another object or null.
bool NSStringFromObject(const NSObject* object, NSString& out);
Ref<NSObject> NSStringAsObject(NSString value);
