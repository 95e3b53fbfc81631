// A point in time, and the clock that tells the present one.
#pragma once

#include "platform/objc/Object.h"

// Seconds, fractions allowed.
using NSTimeInterval = double;

class NSDate : public NSObject {
public:
    // The present moment: the system clock, or the testing clock while one is set.
    static Ref<NSDate> date();
    static Ref<NSDate> dateWithTimeIntervalSince1970(NSTimeInterval seconds);

    bool initWithTimeIntervalSince1970(NSTimeInterval seconds);
    NSTimeInterval timeIntervalSince1970() const { return m_seconds; }

private:
    friend struct objc::Alloc;
    NSDate() = default;
    NSTimeInterval m_seconds = 0;
};
