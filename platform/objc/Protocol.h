// The root of every protocol: which optional methods an object implements.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/objc/Selector.h"

namespace objc {

// Protocols derive virtually from this class and give their optional methods
// defaults. An adopting class answers `implements` for the optional methods it
// overrides, so that callers can tell its answer from the default.
class Protocol {
public:
    virtual ~Protocol() = default;
    virtual bool implements(SEL) const { return false; }
};

// A fixed set of selectors, for `implements` answers.
class SelectorSet {
public:
    SelectorSet(std::initializer_list<const char*> names);
    bool contains(SEL s) const;
    std::size_t size() const { return m_selectors.size(); }

private:
    std::vector<SEL> m_selectors;  // sorted
};

}  // namespace objc
