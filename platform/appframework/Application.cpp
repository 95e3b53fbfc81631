// The app framework's application object and its personas.
#include "platform/appframework/Application.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/appframework/testing/AppFrameworkTesting.h"
#include "platform/appframework/PersonaCodes.h"
#include "platform/kernel/Journal.h"

using platform::Journal;

namespace Tessaron {

namespace {

// The slot is filled only by a constructor whose compare-exchange succeeds, and it is emptied only
// by that same object's destructor.
std::atomic<Application*> g_current{nullptr};

}  // namespace

Application::Application(Product product, CloudServices::BuildKind build, UIParadigm paradigm)
    : m_product(product), m_build(build), m_paradigm(paradigm)
{
    using namespace PersonaCodes;
    struct Known { std::uint32_t code; const char* name; bool user; };
    // The nine personas are listed in this order, and only develop, liquify and tone mapping are
    // built with the user flag off.
    const Known known[] = {
        {kDrawing, "Designer", true}, {kPixel, "Pixel", true},     {kExport, "Export", true},
        {kTechnical, "Tech", true},   {kRaster, "Raster", true},   {kDevelop, "Develop", false},
        {kLiquify, "Liquify", false}, {kLayout, "Layout", true},   {kToneMapping, "Tone Mapping", false},
    };
    for (const Known& k : known) m_personas.push_back(Kernel::MakeCounted<Persona>(k.code, Kernel::String(k.name), k.user));
    // The front entry is the drawing persona, so it is current at start.
    m_current = m_personas.front();
    Application* expected = nullptr;
    // A constructor that throws runs no destructor, so the application that is already registered
    // stays registered.
    if (!g_current.compare_exchange_strong(expected, this)) throw std::logic_error("an application already exists");
}

Application::~Application()
{
    Application* self = this;
    // The slot is emptied only while it still holds this object, so this destructor never
    // unregisters another application.
    g_current.compare_exchange_strong(self, nullptr);
}

Application* Application::Current() { return g_current.load(); }

Kernel::Counted<Persona> Application::GetPersonaFromId(std::uint32_t id) const
{
    // The search is linear and returns the first persona whose ID matches.
    auto it = std::find_if(m_personas.begin(), m_personas.end(), [id](const auto& p) { return p->GetId() == id; });
    return it == m_personas.end() ? Kernel::Counted<Persona>() : *it;
}

bool Application::SetCurrentPersona(Kernel::Counted<Persona> persona, bool notify)
{
    const bool ours = persona && std::find(m_personas.begin(), m_personas.end(), persona) != m_personas.end();
    // The call is journalled before the membership check, so refused calls are journalled too, and
    // a null persona appears as "empty".
    Journal::Instance().Add("Tessaron", "Application::SetCurrentPersona",
                            {persona ? Journal::Text(persona->GetName().view()) : std::string("empty"), Journal::Bool(notify)});
    if (!ours) return false;
    m_current = persona;
    // The observer runs only after m_current is set, so it sees the new persona as current.
    if (notify && m_observer) {
        // A copy: the observer may replace itself while it runs.
        PersonaObserver observer = m_observer;
        observer(persona);
    }
    return true;
}

bool Application::IsUserPersona(Kernel::Counted<Persona> persona) const
{
    return persona && persona->IsUser();
}

}  // namespace Tessaron

namespace appframework::testing {

// These testing hooks do nothing when there is no current application.
struct PersonaAccess {
    static Kernel::Counted<Tessaron::Persona> Find(std::uint32_t id)
    {
        Tessaron::Application* application = Tessaron::Application::Current();
        return application ? application->GetPersonaFromId(id) : Kernel::Counted<Tessaron::Persona>();
    }
    static void SetUser(std::uint32_t id, bool user)
    {
        if (Kernel::Counted<Tessaron::Persona> persona = Find(id)) persona->m_userPersona = user;
    }
    static void Forget(std::uint32_t id)
    {
        if (Tessaron::Application* application = Tessaron::Application::Current())
            std::erase_if(application->m_personas, [id](const auto& p) { return p->GetId() == id; });
    }
    static void ClearCurrent()
    {
        // After this call, GetCurrentPersona answers null.
        if (Tessaron::Application* application = Tessaron::Application::Current()) application->m_current = nullptr;
    }
};

void SetUserPersona(std::uint32_t id, bool user) { PersonaAccess::SetUser(id, user); }
void ForgetPersona(std::uint32_t id) { PersonaAccess::Forget(id); }
void ClearCurrentPersona() { PersonaAccess::ClearCurrent(); }

}  // namespace appframework::testing
