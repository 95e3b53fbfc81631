// The nib loader: parse, make, resolve and check everything, then connect.
#include "platform/appkit/NibLoader.h"

#include <nlohmann/json.hpp>

#include <map>
#include <vector>

#include "platform/appkit/NSApplication.h"
#include "platform/appkit/NSArray.h"
#include "platform/appkit/NSEvent.h"
#include "platform/appkit/NSMenu.h"
#include "platform/objc/ClassRegistry.h"

namespace appkit {

namespace {

// Allocated once and never freed, so it stays usable for as long as the program runs; it is empty
// until SetNibExternalObjectProvider sets it.
NibExternalObjectProvider& Provider()
{
    static NibExternalObjectProvider* provider = new NibExternalObjectProvider;
    return *provider;
}

using Json = nlohmann::json;

// Thrown from deep inside the build; LoadNib turns it into its reason.
struct Malformed {
    // Holds a path to the bad value, such as "menus[0].items[2].title: missing".
    std::string message;
};

// Works in two phases. Build creates every object and menu, resolves all targets and checks each
// connection, throwing Malformed at the first error. Connect applies the outlets, so they are set
// only when the whole nib is valid.
class Loader {
public:
    explicit Loader(NSObject* owner) : m_owner(owner) {}

    void Build(const Json& root)
    {
        // Objects and menus are all made before any target or connection is resolved, so a name
        // may be used before the entry that defines it.
        if (!root.is_object()) throw Malformed{"the nib is not a JSON object"};
        if (const Json* objects = Member(root, "objects", "")) {
            if (!objects->is_array()) throw Malformed{"objects: not an array"};
            for (std::size_t i = 0; i < objects->size(); ++i) MakeObject((*objects)[i], "objects[" + std::to_string(i) + "]");
        }
        if (const Json* menus = Member(root, "menus", "")) {
            if (!menus->is_array()) throw Malformed{"menus: not an array"};
            for (std::size_t i = 0; i < menus->size(); ++i) {
                const std::string where = "menus[" + std::to_string(i) + "]";
                m_topLevel.push_back(MakeMenu((*menus)[i], where, 1));
            }
        }
        // Targets are resolved only after every id exists, so an item can target something defined
        // later in the nib.
        for (auto& [item, name, where] : m_targets) item->setTarget(Resolve(name, where));
        if (const Json* connections = Member(root, "connections", "")) {
            if (!connections->is_array()) throw Malformed{"connections: not an array"};
            for (std::size_t i = 0; i < connections->size(); ++i) CheckConnection((*connections)[i], "connections[" + std::to_string(i) + "]");
        }
    }

    void Connect(Ref<NSArray>* topLevelObjects)
    {
        // Each connection already passed a Check in CheckConnection, so Apply only runs on pairs
        // known to fit.
        for (auto& [source, outlet, destination] : m_connections) source->connectOutlet(outlet, destination, objc::Connect::Apply);
        if (topLevelObjects) {
            *topLevelObjects = NSArray::array();
            for (const Ref<NSObject>& o : m_topLevel) (*topLevelObjects)->addObject(o);
        }
    }

private:
    // The place argument is never used; it keeps the call shape of the other readers.
    static const Json* Member(const Json& object, const char* name, const std::string&)
    {
        auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }

    static std::string Text(const Json& object, const char* name, const std::string& where, bool required)
    {
        const Json* value = Member(object, name, where);
        if (!value) {
            if (required) throw Malformed{where + "." + name + ": missing"};
            return {};
        }
        if (!value->is_string()) throw Malformed{where + "." + name + ": not a text"};
        return value->get<std::string>();
    }

    static bool Flag(const Json& object, const char* name, const std::string& where, bool fallback)
    {
        const Json* value = Member(object, name, where);
        if (!value) return fallback;
        if (!value->is_boolean()) throw Malformed{where + "." + name + ": not true or false"};
        return value->get<bool>();
    }

    static NSInteger Integer(const Json& object, const char* name, const std::string& where, NSInteger fallback)
    {
        const Json* value = Member(object, name, where);
        if (!value) return fallback;
        // Unsigned values above INT64_MAX are rejected, so the signed read below cannot wrap; 2^63
        // is reported as not an integer.
        if (!value->is_number_integer() || (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(INT64_MAX)))
            throw Malformed{where + "." + name + ": not an integer"};
        return value->get<std::int64_t>();
    }

    void Name(const std::string& id, Ref<NSObject> object, const std::string& where)
    {
        // An empty id leaves the object unnamed.
        if (id.empty()) return;
        // These names are handled first in Resolve, so an object using one could never be reached.
        if (id == "owner" || id == "firstResponder" || id == "application" || id == "nil")
            throw Malformed{where + ".id: \"" + id + "\" is a reserved name"};
        // All objects, menus and items share one namespace; a second use of a name fails.
        if (!m_ids.emplace(id, std::move(object)).second) throw Malformed{where + ".id: \"" + id + "\" is used twice"};
    }

    void MakeObject(const Json& json, const std::string& where)
    {
        if (!json.is_object()) throw Malformed{where + ": not an object"};
        const std::string id = Text(json, "id", where, true);
        const std::string cls = Text(json, "class", where, true);
        // Null means the class is not registered or its initialiser failed.
        Ref<NSObject> object = objc::ClassRegistry::shared().create(cls);
        if (!object) throw Malformed{where + ": class \"" + cls + "\" is not registered or did not initialise"};
        Name(id, object, where);
        m_topLevel.push_back(object);
    }

    Ref<NSObject> MakeMenu(const Json& json, const std::string& where, int depth)
    {
        if (!json.is_object()) throw Malformed{where + ": not an object"};
        // Top-level menus are depth 1 and each submenu adds one, which bounds the recursion.
        if (depth > kMaxNibMenuDepth) throw Malformed{where + ": menus nested deeper than " + std::to_string(kMaxNibMenuDepth)};
        Ref<NSMenu> menu = New<NSMenu>(&NSMenu::initWithTitle, NSString(Text(json, "title", where, false)));
        menu->setAutoenablesItems(Flag(json, "autoenablesItems", where, true));
        Name(Text(json, "id", where, false), menu, where);
        if (const Json* items = Member(json, "items", where)) {
            if (!items->is_array()) throw Malformed{where + ".items: not an array"};
            for (std::size_t i = 0; i < items->size(); ++i) menu->addItem(MakeItem((*items)[i], where + ".items[" + std::to_string(i) + "]", depth));
        }
        return menu;
    }

    Ref<NSMenuItem> MakeItem(const Json& json, const std::string& where, int depth)
    {
        if (!json.is_object()) throw Malformed{where + ": not an object"};
        // The count covers the whole nib and rises before the check, so the item after
        // kMaxNibItems fails.
        if (++m_itemCount > kMaxNibItems) throw Malformed{"more than " + std::to_string(kMaxNibItems) + " items"};
        // A separator ignores title, action, key, state, enabled, target and submenu; tag, hidden
        // and id still apply.
        Ref<NSMenuItem> item = Flag(json, "separator", where, false) ? NSMenuItem::separatorItem() : New<NSMenuItem>();
        if (!item->isSeparatorItem()) {
            item->setTitle(Text(json, "title", where, false));
            const std::string action = Text(json, "action", where, false);
            // Any space, tab or line break in the action is rejected; an empty action is accepted.
            if (action.find_first_of(" \t\r\n") != std::string::npos) throw Malformed{where + ".action: not a selector"};
            item->setAction(sel(action));
            item->setKeyEquivalent(Text(json, "key", where, false));
            item->setKeyEquivalentModifierMask(Modifiers(json, where));
            const NSInteger state = Integer(json, "state", where, 0);
            // Only -1, 0 and 1 are accepted as states.
            if (state < -1 || state > 1) throw Malformed{where + ".state: not -1, 0 or 1"};
            item->setState(state);
            item->setEnabled(Flag(json, "enabled", where, true));
            if (const Json* target = Member(json, "target", where)) {
                if (!target->is_string()) throw Malformed{where + ".target: not a text"};
                // The target is noted with its place and resolved after the build; the item stays
                // owned by its menu.
                m_targets.push_back({item.get(), target->get<std::string>(), where + ".target"});
            }
            if (const Json* submenu = Member(json, "submenu", where))
                item->setSubmenu(Ref<NSMenu>(static_cast<NSMenu*>(MakeMenu(*submenu, where + ".submenu", depth + 1).get())));
        }
        item->setTag(Integer(json, "tag", where, 0));
        item->setHidden(Flag(json, "hidden", where, false));
        Name(Text(json, "id", where, false), item, where);
        return item;
    }

    static NSUInteger Modifiers(const Json& json, const std::string& where)
    {
        const Json* list = Member(json, "modifiers", where);
        // An absent list means Command alone; an empty list means no modifiers.
        if (!list) return NSEventModifierFlagCommand;
        if (!list->is_array()) throw Malformed{where + ".modifiers: not an array"};
        NSUInteger mask = 0;
        for (const Json& m : *list) {
            // A non-string entry becomes an empty name and is rejected below.
            const std::string name = m.is_string() ? m.get<std::string>() : std::string();
            if (name == "shift") mask |= NSEventModifierFlagShift;
            else if (name == "option") mask |= NSEventModifierFlagOption;
            else if (name == "command") mask |= NSEventModifierFlagCommand;
            else if (name == "control") mask |= NSEventModifierFlagControl;
            else throw Malformed{where + ".modifiers: not shift, option, command or control"};
        }
        return mask;
    }

    // Targets and outlet ends: the owner, the application, an object of the
    // nib, an external object; "firstResponder" and "nil" are null.
    NSObject* Resolve(const std::string& name, const std::string& where)
    {
        // These names resolve to null without error: a null target, or a nil outlet value.
        if (name == "firstResponder" || name == "nil") return nullptr;
        if (name == "owner") {
            if (!m_owner) throw Malformed{where + ": the nib has no owner"};
            return m_owner;
        }
        if (name == "application") {
            if (!NSApplication::sharedApplication()) throw Malformed{where + ": there is no application"};
            return NSApplication::sharedApplication();
        }
        auto it = m_ids.find(name);
        // Nib ids are searched before the external provider, so a nib id hides an external object
        // of the same name.
        if (it != m_ids.end()) return it->second.get();
        if (Provider())
            if (NSObject* external = Provider()(name)) return external;
        throw Malformed{where + ": nothing is named \"" + name + "\""};
    }

    void CheckConnection(const Json& json, const std::string& where)
    {
        if (!json.is_object()) throw Malformed{where + ": not an object"};
        const std::string source = Text(json, "source", where, true);
        const std::string outlet = Text(json, "outlet", where, true);
        const std::string destination = Text(json, "destination", where, true);
        NSObject* from = Resolve(source, where + ".source");
        // Only "firstResponder" and "nil" resolve to null here.
        if (!from) throw Malformed{where + ".source: \"" + source + "\" cannot have outlets"};
        NSObject* to = Resolve(destination, where + ".destination");
        // Check mode tests the outlet and the destination's kind without setting anything; the
        // destination may be null.
        if (!from->connectOutlet(outlet, to, objc::Connect::Check))
            throw Malformed{where + ": " + from->className() + " has no outlet \"" + outlet + "\" for " + (to ? to->className() : std::string("nil"))};
        // Plain pointers; the objects are kept by m_ids, the caller, the application or the
        // provider.
        m_connections.push_back({from, outlet, to});
    }

    struct PendingTarget {
        NSMenuItem* item;
        std::string name;
        std::string where;
    };
    struct PendingConnection {
        NSObject* source;
        std::string outlet;
        NSObject* destination;
    };

    // Not owned here; LoadNib holds a reference for the whole load.
    NSObject* m_owner;
    std::map<std::string, Ref<NSObject>> m_ids;
    std::vector<Ref<NSObject>> m_topLevel;
    std::vector<PendingTarget> m_targets;
    std::vector<PendingConnection> m_connections;
    // Counts items across all menus against kMaxNibItems.
    std::size_t m_itemCount = 0;
};

}  // namespace

void SetNibExternalObjectProvider(NibExternalObjectProvider provider)
{
    Provider() = std::move(provider);
}

Kernel::Result<void> LoadNib(std::string_view json, NSObject* owner, Ref<NSArray>* topLevelObjects)
{
    // Oversized input is refused before any parsing.
    if (json.size() > kMaxNibBytes) return Kernel::Failure("larger than " + std::to_string(kMaxNibBytes) + " bytes");
    // Parsing with exceptions off yields a discarded value on bad JSON, not a throw.
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded()) return Kernel::Failure("not valid JSON");
    // Keeps the owner alive while the nib is loaded and connected.
    Ref<NSObject> holdOwner(owner);
    Loader loader(owner);
    try {
        loader.Build(root);
    } catch (const Malformed& m) {
        return Kernel::Failure(m.message);
    }
    // Only reached when Build succeeds, so a failed load leaves the owner's outlets and the
    // caller's array untouched.
    loader.Connect(topLevelObjects);
    return {};
}

}  // namespace appkit
