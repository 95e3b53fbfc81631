// The app framework's application object and its personas.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/kernel/Counted.h"
#include "platform/kernel/String.h"

namespace appframework::testing {
struct PersonaAccess;
}

namespace Tessaron {

enum Product : std::int32_t {};
enum UIParadigm : std::int32_t {};
namespace CloudServices {
enum BuildKind : std::int32_t {};
}

// A persona of the application. Whether it can be entered or left is its
// state, set by whoever owns the document state behind it.
class Persona : public virtual Kernel::Countable {
public:
    Persona(std::uint32_t id, Kernel::String name, bool userPersona)
        : m_id(id), m_name(std::move(name)), m_userPersona(userPersona) {}

    virtual bool CanEnter() { return m_canEnter; }
    virtual bool CanLeave() { return m_canLeave; }

    std::uint32_t GetId() const { return m_id; }
    const Kernel::String& GetName() const { return m_name; }
    bool IsUser() const { return m_userPersona; }
    void SetCanEnter(bool can) { m_canEnter = can; }
    void SetCanLeave(bool can) { m_canLeave = can; }

private:
    friend struct appframework::testing::PersonaAccess;
    std::uint32_t m_id;
    Kernel::String m_name;
    bool m_userPersona;
    bool m_canEnter = true;
    bool m_canLeave = true;
};

// The one application of the process: made at start-up, destroyed at the end.
class Application {
public:
    // Throws std::logic_error when another application exists.
    Application(Product product, CloudServices::BuildKind build, UIParadigm paradigm);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null when none exists.
    static Application* Current();

    Product GetProduct() const { return m_product; }
    CloudServices::BuildKind GetBuildKind() const { return m_build; }
    UIParadigm GetUIParadigm() const { return m_paradigm; }

    // The personas of PersonaCodes.h, the drawing persona current at start.
    // Null for another ID.
    Kernel::Counted<Persona> GetPersonaFromId(std::uint32_t id) const;
    // Never null, but for the testing hook ClearCurrentPersona.
    Kernel::Counted<Persona> GetCurrentPersona() const { return m_current; }
    // Makes `persona` current (journalled); a null persona or one of another
    // application changes nothing and answers false. With `notify` the
    // persona observer is told once the persona is current.
    bool SetCurrentPersona(Kernel::Counted<Persona> persona, bool notify);
    // The one observer of notified persona changes (the UI framework, which
    // sets up the persona's workspace); empty: none.
    using PersonaObserver = std::function<void(const Kernel::Counted<Persona>&)>;
    void SetPersonaObserver(PersonaObserver observer) { m_observer = std::move(observer); }
    // Whether the user chooses it from the persona menu (develop, liquify and
    // tone mapping are entered from the raster persona instead).
    bool IsUserPersona(Kernel::Counted<Persona> persona) const;

private:
    friend struct appframework::testing::PersonaAccess;
    Product m_product;
    CloudServices::BuildKind m_build;
    UIParadigm m_paradigm;
    std::vector<Kernel::Counted<Persona>> m_personas;
    Kernel::Counted<Persona> m_current;
    PersonaObserver m_observer;
};

}  // namespace Tessaron
