// The base of controller objects that mediate between a model and its views.
#pragma once

#include "platform/objc/Object.h"

class NSController : public NSObject {
public:
    bool init() { return NSObject::init(); }

protected:
    NSController() = default;
    ~NSController() override = default;
};
