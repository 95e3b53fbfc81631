// The process-wide table of interned selector names.
#include "platform/objc/Selector.h"

#include <mutex>
#include <string>
#include <unordered_set>

namespace {

struct Interned {
    std::mutex lock;
    std::unordered_set<std::string> names;  // node-based: addresses stay put
};

Interned& Table()
{
    static Interned* table = new Interned;  // selectors live until exit
    return *table;
}

}  // namespace

const char* SEL::name() const
{
    return m_name ? static_cast<const std::string*>(m_name)->c_str() : "";
}

std::string_view SEL::view() const
{
    return m_name ? std::string_view(*static_cast<const std::string*>(m_name)) : std::string_view();
}

SEL sel(std::string_view name)
{
    if (name.empty()) return SEL();
    Interned& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    auto it = table.names.emplace(name).first;
    return SEL(&*it);
}
