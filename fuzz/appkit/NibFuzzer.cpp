// Fuzz target: the nib loader on arbitrary bytes, with an owner that has outlets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSMenu.h"
#include "platform/appkit/NibLoader.h"
#include "platform/objc/ActionTable.h"
#include "platform/objc/ClassRegistry.h"

namespace {

// Nib owner whose two outlets, menu and item, let a load connect objects into the fuzzer, where
// the checks below can see them.
class Owner : public NSObject {
public:
    void setMenu(NSMenu* m) { m_menu = m; }
    void setItem(NSMenuItem* i) { m_item = i; }
    // The outlet table is tried first. Names it does not know fall through to NSObject's handling.
    bool connectOutlet(std::string_view name, NSObject* value, objc::Connect mode) override
    {
        return kOutlets.connect(*this, name, value, mode) || NSObject::connectOutlet(name, value, mode);
    }
    NSMenu* m_menu = nullptr;
    NSMenuItem* m_item = nullptr;

private:
    static const OutletTable<Owner> kOutlets;
};

const OutletTable<Owner> Owner::kOutlets{{"menu", &Owner::setMenu}, {"item", &Owner::setItem}};

// Registered under the name "Commands", giving nibs a class they can name.
class Commands : public NSObject {
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The static initialiser runs the registration once per process, not once per input.
    static const bool registered = [] {
        objc::ClassRegistry::shared().add<Commands>("Commands");
        return true;
    }();
    (void)registered;
    // A fresh owner for each input, so its outlets reflect only this load.
    Ref<Owner> owner = New<Owner>();
    Ref<NSArray> top;
    const auto loaded = appkit::LoadNib(std::string_view(reinterpret_cast<const char*>(data), size), owner.get(), &top);
    // All or nothing: a failed load connects nothing and hands nothing out.
    if (!loaded && (owner->m_menu || owner->m_item || top || loaded.Error().empty())) __builtin_trap();
    // A successful load must hand back its top-level objects.
    if (loaded && !top) __builtin_trap();
    // A connected menu is copied and updated, carrying the loaded menu on past the loader.
    if (owner->m_menu) owner->m_menu->copy()->update();
    return 0;
}
