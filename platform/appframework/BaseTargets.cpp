// The target functions: defined and journalled from the one list in BaseTargetList.h.
#include "platform/appframework/BaseTargets.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/appframework/testing/AppFrameworkTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/EngineUIFace.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/FastDynamicCast.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Journal.h"

using platform::Journal;

namespace {

using Completion = std::function<void()>;

// The framework finishes queued work on threads of its own: a completion
// handed over is called once from one of them.
struct CompletionWorkers {
    std::mutex lock;
    std::vector<std::thread> threads;
};

CompletionWorkers& Workers()
{
    // The object is allocated and never destroyed, so it is still usable while static destructors
    // run.
    static CompletionWorkers* workers = new CompletionWorkers;
    return *workers;
}

// Each completion gets its own new thread, which stays in the list until WaitForCompletions joins
// it.
void CallOnWorker(Completion completion)
{
    CompletionWorkers& w = Workers();
    std::lock_guard<std::mutex> hold(w.lock);
    w.threads.emplace_back([completion = std::move(completion)] { completion(); });
}

// The answers are keyed by the journal name "Class::function". The first map is used when the
// call's first argument holds an object, and the second map when it is null.
struct State {
    std::mutex lock;
    std::map<std::string, bool> answers;
    std::map<std::string, bool> answersWithoutObject;
    std::string throwing;
    // Completions go to worker threads by default, and SetCompletionsHeld can switch this to
    // keeping them for TakeCompletions.
    void (*handOver)(Completion) = &CallOnWorker;
    std::vector<Completion> completions;
};

State& Shared()
{
    static State* state = new State;
    return *state;
}

void KeepCompletion(Completion completion)
{
    std::lock_guard<std::mutex> hold(Shared().lock);
    Shared().completions.push_back(std::move(completion));
}

// The Describe overloads turn each argument into journal text, one overload per argument type the
// target list uses.
std::string Describe(const Kernel::Counted<Tool>& tool) { return DescribeTool(tool.Get()); }
std::string Describe(const Kernel::Counted<const DocumentController>& document) { return DescribeDocument(document.Get()); }
std::string Describe(const Kernel::StringT<Kernel::TEncUtf8>& text) { return Journal::Text(text.view()); }
std::string Describe(const Kernel::StringT<Kernel::TEncUtf8>* text) { return text ? Journal::Text(text->view()) : "null"; }
std::string Describe(bool value) { return Journal::Bool(value); }
std::string Describe(double value) { return Journal::Number(value); }
std::string Describe(std::int32_t value) { return Journal::Number(value); }
std::string Describe(Renderer::FillBlendMode::BlendMode mode) { return Journal::Number(std::int32_t(mode)); }

std::string Describe(const Completion& completion) { return completion ? "completion" : "empty"; }

template <class Record>
    requires requires(const Record& r) { EngineJournal::Describe(r); }
std::string Describe(const Record& record)
{
    return EngineJournal::Describe(record);
}

// A call's first argument must be a tool or a document, because these are the only two HasObject
// overloads.
bool HasObject(const Kernel::Counted<Tool>& tool) { return static_cast<bool>(tool); }
bool HasObject(const Kernel::Counted<const DocumentController>& document) { return static_cast<bool>(document); }

// A completion argument gets its copy handed over; other arguments nothing.
template <class Argument>
void HandOver(void (*)(Completion), const Argument&) {}
// This overload is an exact match, so it is chosen over the template for a completion, and an
// empty completion is never handed over.
void HandOver(void (*handOver)(Completion), const Completion& completion)
{
    if (completion) handOver(completion);
}

// Journals the call, then answers (queries) or returns (queued work), handing
// any completion over once the work is taken.
template <class Result, class First, class... Rest>
Result Call(const char* function, const First& first, const Rest&... rest)
{
    // The call is journalled before the throwing check, so a failing call still appears in the
    // journal.
    Journal::Instance().Add("Tessaron", function, {Describe(first), Describe(rest)...});
    const bool hasObject = HasObject(first);
    // With no configured answer, a call answers whether the first argument holds an object. For
    // example, SetQueryAnswer("X::f", false) makes X::f answer false for a non-null tool, while a
    // null tool still answers false through the second map.
    bool answer = hasObject;
    [[maybe_unused]] void (*handOver)(Completion) = nullptr;
    {
        State& s = Shared();
        std::lock_guard<std::mutex> hold(s.lock);
        // If the call throws here, the lock is released as the stack unwinds and no completion is
        // handed over.
        if (s.throwing == function) throw std::runtime_error(std::string(function) + " failed");
        const auto& answers = hasObject ? s.answers : s.answersWithoutObject;
        auto it = answers.find(function);
        if (it != answers.end()) answer = it->second;
        // The hand-over function is copied under the lock and called after it is released, because
        // KeepCompletion takes the same non-recursive mutex and would deadlock otherwise.
        handOver = s.handOver;
    }
    (HandOver(handOver, rest), ...);
    // Only bool results return the answer, and the other results return nothing.
    if constexpr (std::is_same_v<Result, bool>) return answer;
}

}  // namespace

namespace appframework::testing {

void SetQueryAnswer(const std::string& function, bool answer)
{
    std::lock_guard<std::mutex> hold(Shared().lock);
    Shared().answers[function] = answer;
}

void SetQueryAnswerWithoutObject(const std::string& function, bool answer)
{
    std::lock_guard<std::mutex> hold(Shared().lock);
    Shared().answersWithoutObject[function] = answer;
}

void SetThrowingFunction(const std::string& function)
{
    std::lock_guard<std::mutex> hold(Shared().lock);
    Shared().throwing = function;
}

void SetCompletionsHeld(bool held)
{
    std::lock_guard<std::mutex> hold(Shared().lock);
    Shared().handOver = held ? &KeepCompletion : &CallOnWorker;
}

std::vector<std::function<void()>> TakeCompletions()
{
    std::lock_guard<std::mutex> hold(Shared().lock);
    // The held completions are handed back and the list is left empty, and the caller decides when
    // they run.
    return std::exchange(Shared().completions, {});
}

void Reset()
{
    // Every worker is joined before the state is cleared, so no completion from earlier work runs
    // against the new state.
    Tessaron::WaitForCompletions();
    std::lock_guard<std::mutex> hold(Shared().lock);
    Shared().answers.clear();
    Shared().answersWithoutObject.clear();
    Shared().throwing.clear();
    Shared().handOver = &CallOnWorker;
    Shared().completions.clear();
    ClearGeneralToolIDs();
}

}  // namespace appframework::testing

namespace Tessaron {

// The loop runs again because a completion being joined may hand over more work. For example, one
// completion that hands over another takes two rounds and answers true, and with no threads the
// answer is false at once.
bool WaitForCompletions()
{
    bool waited = false;
    while (true) {
        std::vector<std::thread> threads;
        {
            CompletionWorkers& w = Workers();
            std::lock_guard<std::mutex> hold(w.lock);
            threads.swap(w.threads);
        }
        if (threads.empty()) return waited;
        for (std::thread& thread : threads) thread.join();
        waited = true;
    }
}

#define TESSARON_EXPAND(...) __VA_ARGS__
// Each list entry defines cls::name as a call that forwards to Call under the journal name
// "cls::name". The arguments are given in parentheses, and TESSARON_EXPAND strips them, so (tool,
// flag) becomes tool, flag.
#define X(cls, name, result, parameters, arguments) \
    result cls::name parameters { return Call<result>(#cls "::" #name, TESSARON_EXPAND arguments); }
#include "platform/appframework/BaseTargetList.h"
#undef X
#undef TESSARON_EXPAND

Kernel::Counted<Node> CommonBaseTarget::CreateNodeForEmbed(Kernel::Counted<const DocumentController> document,
                                                           Kernel::Counted<Kernel::DataSource> source)
{
    Journal::Instance().Add("Tessaron", "CommonBaseTarget::CreateNodeForEmbed",
                            {Describe(document), source ? Journal::Text(source->GetPath().view()) : std::string("empty")});
    // Besides being journalled, the document plays no part in the result. A null source or one
    // without bytes gives an empty node.
    if (!source || source->GetBytes().empty()) return {};
    const std::string_view name = Kernel::PathTraitsUnix::SplitLast(source->GetPath().view()).name;
    // The node is named after the last component of the path, and "Embedded Document" is used when
    // that component is empty.
    return Kernel::MakeCounted<Node>(Kernel::String(name.empty() ? std::string_view("Embedded Document") : name));
}

void TextBaseTarget::GetSelectedFieldGlyph(Kernel::Counted<Tool> tool,
                                           Kernel::NonCounted<const Story::FormattableFieldGlyph>& glyph,
                                           Kernel::JailCounted<TextFlow>& flow,
                                           Kernel::Counted<const Story::Language>& language, bool& onField)
{
    // onField is cleared first, so every early return reports false.
    onField = false;
    Journal::Instance().Add("Tessaron", "TextBaseTarget::GetSelectedFieldGlyph", {Describe(tool)});
    const auto* text = Kernel::fast_dynamic_cast<const TextTool*>(tool.Get());
    // For anything other than a text tool, the glyph, flow and language are left as the caller
    // passed them.
    if (!text) return;
    onField = text->m_onField;
    // Without a selected field, only onField is answered.
    if (!text->m_selectedField) return;
    glyph = Kernel::NonCounted<const Story::FormattableFieldGlyph>(text->m_selectedField.Get());
    flow = text->m_selectedFieldFlow;
    language = text->m_selectedFieldLanguage;
}

}  // namespace Tessaron
