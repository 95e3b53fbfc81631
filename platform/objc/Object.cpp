// NSObject's messaging, and the selector sets of protocols.
#include "platform/objc/Object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace objc {

SelectorSet::SelectorSet(std::initializer_list<const char*> names)
{
    for (const char* name : names) m_selectors.push_back(sel(name));
    // Sorting uses SEL's operator<, which compares interned addresses rather than text; the order
    // means nothing to a reader but is what binary_search in contains needs. A name given twice
    // interns to one selector and the copies sit side by side.
    std::sort(m_selectors.begin(), m_selectors.end());
}

bool SelectorSet::contains(SEL s) const
{
    return std::binary_search(m_selectors.begin(), m_selectors.end(), s);
}

}  // namespace objc

std::string NSObject::className() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, released here with std::free; when demangling
    // fails, status is nonzero and the mangled name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

bool NSObject::respondsToSelector(SEL s) const
{
    // A null selector gets false without implements being asked.
    return s && implements(s);
}

bool NSObject::performSelector(SEL, NSObject*)
{
    return false;
}

bool NSObject::connectOutlet(std::string_view, NSObject*, objc::Connect)
{
    return false;
}
