// NSObject, strong references and creation through the init chain.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/kernel/Counted.h"
#include "platform/objc/Protocol.h"
#include "platform/objc/Selector.h"

template <class T>
using Ref = Kernel::Counted<T>;

namespace objc {

// How an outlet connection is asked for: checked only, or made.
enum class Connect { Check, Apply };

// The one place that constructs objects; classes with non-public constructors
// declare `friend struct objc::Alloc;`.
struct Alloc {
    template <class T>
    static T* make() { return new T(); }
};

}  // namespace objc

// The root class. Reference counted through Kernel::Countable; the destructor
// is dealloc. Weak references (targets, delegates) are plain pointers.
class NSObject : public virtual Kernel::Countable, public virtual objc::Protocol {
public:
    // The root of every init chain; an override calls its base's init first.
    bool init() { return true; }

    // The class's name (the C++ class name, namespace included).
    std::string className() const;

    // Whether performSelector would send `s`, or the object implements the
    // optional protocol method `s`. Classes with an action table extend it.
    virtual bool respondsToSelector(SEL s) const;
    // Sends the action `s` with `sender` as its argument; false, and nothing
    // sent, when no action table of the class or its bases has `s`.
    virtual bool performSelector(SEL s, NSObject* sender = nullptr);
    // Sets (or, with Connect::Check, only checks) the outlet `name` to `value`;
    // false for an unknown outlet or a value of the wrong class.
    virtual bool connectOutlet(std::string_view name, NSObject* value, objc::Connect mode);

    // Delivery later or elsewhere; each holds strong references to the object
    // and the argument until it has run or is cancelled.
    void performSelectorOnMainThread(SEL s, NSObject* argument, bool waitUntilDone);
    void performSelectorAfterDelay(SEL s, NSObject* argument, double seconds);
    void performSelectorInBackground(SEL s, NSObject* argument);
    // Cancels the delayed performs of `target` with that selector and argument
    // (a null argument matches a null argument only, as the platform does).
    static void cancelPreviousPerformRequestsWithTarget(NSObject* target, SEL s, NSObject* argument);
    static void cancelPreviousPerformRequestsWithTarget(NSObject* target);

protected:
    NSObject() = default;
    ~NSObject() override = default;
};

// Allocates a T and runs `init(args...)`; an init that answers false, or
// throws, leaves nothing behind: the result is empty (or the exception passes on).
template <class T, class... Args>
    requires requires(T& t, Args&&... args) { { t.init(std::forward<Args>(args)...) } -> std::convertible_to<bool>; }
Ref<T> New(Args&&... args)
{
    Ref<T> object(objc::Alloc::make<T>());
    if (!object->init(std::forward<Args>(args)...)) return nullptr;
    return object;
}

// The same with a named initialiser: New<Workspace>(&Workspace::initWithID, id, name).
template <class T, class C, class... Params, class... Args>
Ref<T> New(bool (C::*initializer)(Params...), Args&&... args)
{
    Ref<T> object(objc::Alloc::make<T>());
    if (!((*object).*initializer)(std::forward<Args>(args)...)) return nullptr;
    return object;
}

// A checked downcast of an object (null stays null).
template <class T, class From>
T* objc_cast(From* object)
{
    return dynamic_cast<T*>(object);
}
