// Every generated target function journals its name and arguments and leaves counts as they were, also when it throws.
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include "platform/appframework/BaseTargets.h"
#include "platform/appframework/testing/AppFrameworkTesting.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/Tools.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Journal.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::Journal;

namespace {

using T = Kernel::Counted<Tool>;
using D = Kernel::Counted<const DocumentController>;

// Default fills any trailing parameter with a value-initialised object of its type, with
// references and cv-qualifiers stripped, so every generated function can be called without knowing
// its signature.
template <class P>
std::decay_t<P> Default()
{
    return std::decay_t<P>{};
}

// The first argument is chosen at compile time: the tool when the first parameter is the tool
// handle, otherwise the document handle; any trailing parameters get defaults.
template <class R, class First, class... Rest>
void CallWith(R (*function)(First, Rest...), const T& tool, const D& document)
{
    if constexpr (std::is_same_v<First, T>) function(tool, Default<Rest>()...);
    else function(document, Default<Rest>()...);
}

// The count includes the leading handle, which matches the number of arguments the journal records
// for each call.
template <class R, class First, class... Rest>
constexpr std::size_t Arity(R (*)(First, Rest...)) { return 1 + sizeof...(Rest); }

template <class R, class First, class... Rest>
constexpr bool TakesDocument(R (*)(First, Rest...)) { return std::is_same_v<First, D>; }

// Functions that return bool are treated as queries, and only those receive an ask callable.
template <class R, class... P>
constexpr bool IsQuery(R (*)(P...)) { return std::is_same_v<R, bool>; }

// Entry holds one row per generated target function; call discards any result, while ask stays
// empty for functions that are not queries.
struct Entry {
    std::string name;
    std::size_t arity;
    bool takesDocument;
    bool query;
    std::function<void(const T&, const D&)> call;
    std::function<bool(const T&, const D&)> ask;
};

template <auto F>
Entry Make(const char* name)
{
    // F is a template argument, so the lambdas capture nothing and can all live in the same
    // std::function types.
    Entry e{name, Arity(F), TakesDocument(F), IsQuery(F), [](const T& t, const D& d) { CallWith(F, t, d); }, {}};
    if constexpr (IsQuery(F)) {
        e.ask = [](const T& t, const D& d) {
            // A query is called with its handle alone, so this assumes every bool-returning target
            // takes no further parameters.
            if constexpr (TakesDocument(F)) return F(d);
            else return F(t);
        };
    }
    return e;
}

const std::vector<Entry>& All()
{
// Each X line in BaseTargetList.h expands to a Make call for Tessaron::cls::name, with the name
// "cls::name"; the trailing comma makes each expansion one element of the vector.
#define X(cls, name, result, parameters, arguments) Make<&Tessaron::cls::name>(#cls "::" #name),
    // The list is static, so it is built on first use and shared by every test.
    static const std::vector<Entry> all = {
#include "platform/appframework/BaseTargetList.h"
    };
#undef X
    return all;
}

class BaseTargets : public ::testing::Test {
protected:
    // Resetting both before and after each test keeps throwing functions, forced query answers and
    // held completions from leaking between tests.
    void SetUp() override { appframework::testing::Reset(); }
    void TearDown() override { appframework::testing::Reset(); }

    T tool = Kernel::MakeCounted<SelectTool>();
    Kernel::Counted<DocumentController> document = Kernel::MakeCounted<DocumentController>();
};

TEST_F(BaseTargets, TheListHoldsEveryGeneratedFunctionOnce)
{
    std::set<std::string> names;
    for (const Entry& e : All()) names.insert(e.name);
    EXPECT_EQ(names.size(), All().size());
}

TEST_F(BaseTargets, EveryFunctionJournalsItsNameAndArgumentsEmptyHandlesIncluded)
{
    for (const bool empty : {true, false}) {
        for (const Entry& e : All()) {
            SCOPED_TRACE(e.name);
            const std::size_t start = Journal::Instance().Size();
            // D(document) turns the mutable handle into the const handle the functions expect; the
            // empty pass checks that missing handles are journalled rather than dereferenced.
            e.call(empty ? T() : tool, empty ? D() : D(document));
            const auto records = Journal::Instance().Records();
            // Comparing against the size taken just before the call proves that each call adds
            // exactly one record.
            ASSERT_EQ(records.size(), start + 1);
            const auto& record = records.back();
            EXPECT_EQ(record.library, "Tessaron");
            EXPECT_EQ(record.function, e.name);
            ASSERT_EQ(record.arguments.size(), e.arity);
            // Empty handles are rendered as "empty"; otherwise the describe helper matching the
            // function's first parameter type gives the expected text.
            const std::string expected = empty ? "empty"
                                         : e.takesDocument ? DescribeDocument(document.Get())
                                                           : DescribeTool(tool.Get());
            EXPECT_EQ(record.arguments.front(), expected);
        }
    }
}

TEST_F(BaseTargets, HandlesAreReleasedAfterEveryCallAndEveryThrow)
{
    // The baselines include the fixture's own handles; each D temporary adds one reference and
    // drops it at the end of its full expression, so equal counts afterwards mean the function
    // kept nothing.
    const int toolCount = tool->GetRefCount(), documentCount = document->GetRefCount();
    for (const Entry& e : All()) {
        SCOPED_TRACE(e.name);
        e.call(tool, D(document));
        EXPECT_EQ(tool->GetRefCount(), toolCount);
        EXPECT_EQ(document->GetRefCount(), documentCount);

        // Once armed, the named function throws std::runtime_error, and equal counts after the
        // throw show that unwinding releases the handles too.
        appframework::testing::SetThrowingFunction(e.name);
        EXPECT_THROW(e.call(tool, D(document)), std::runtime_error);
        EXPECT_EQ(tool->GetRefCount(), toolCount);
        EXPECT_EQ(document->GetRefCount(), documentCount);
    }
}

TEST_F(BaseTargets, QueriesAnswerNoForAnEmptyHandleAndTheFrameworksAnswerOtherwise)
{
    int queries = 0;
    for (const Entry& e : All()) {
        if (!e.query) continue;
        SCOPED_TRACE(e.name);
        ++queries;
        // Empty handles answer no, the framework's default answer for live handles is yes, and
        // SetQueryAnswer can force a no.
        EXPECT_FALSE(e.ask(T(), D()));
        EXPECT_TRUE(e.ask(tool, D(document)));
        appframework::testing::SetQueryAnswer(e.name, false);
        EXPECT_FALSE(e.ask(tool, D(document)));
    }
    // Exactly fifteen bool-returning functions are expected in the generated list.
    EXPECT_EQ(queries, 15);
    // CanMaskToBelow is also checked directly: an empty document gives no.
    EXPECT_FALSE(Tessaron::CommonBaseTarget::CanMaskToBelow(D()));
}

TEST_F(BaseTargets, RecordsAreJournalledByTheirFieldsAndReleasedWithTheCaller)
{
    Kernel::Counted<Geometry::SplineProfile> profile = Geometry::Spline::GetDefaultProfile(0);
    const int before = profile->GetRefCount();
    {
        Raster::Curves::Params curves;
        for (auto& p : curves.m_profiles) p = profile;
        curves.m_amount = 1.0f;
        // Each of the six profile slots holds its own reference, giving before + 6.
        EXPECT_EQ(profile->GetRefCount(), before + 6);
        const std::size_t start = Journal::Instance().Size();
        // The record's fields are rendered inside braces; -1.0 appears as "-1" and blend mode 37
        // as its number.
        Tessaron::RasterBaseTarget::EnqueueAddCurvesAdjustmentRasterNodeWithTool(tool, curves, 0, -1.0,
                                                                                 Renderer::FillBlendMode::BlendMode(37));
        const auto line = Journal::Instance().LinesSince(start).at(0);
        const std::string handle = Journal::Handle("profile", profile.Get());
        std::string six;
        // This builds the handle text six times, separated by commas, for example "h, h, h, h, h,
        // h".
        for (int i = 0; i < 6; ++i) six += (i ? ", " : "") + handle;
        EXPECT_NE(line.find("profiles=[" + six + "]"), std::string::npos) << line;
        EXPECT_NE(line.find("amount=1}, 0, -1, 37)"), std::string::npos) << line;
        // Journalling the call copies no profile references, so the count is still before + 6.
        EXPECT_EQ(profile->GetRefCount(), before + 6);
    }
    // Destroying curves at the end of the scope releases all six references.
    EXPECT_EQ(profile->GetRefCount(), before);

    Raster::LensFilter::Params lens;
    lens.m_colour = {{236, 138, 0, 255}};
    lens.m_density = 0.5f;
    lens.m_preserveLuminosity = true;
    const std::size_t start = Journal::Instance().Size();
    Tessaron::RasterBaseTarget::EnqueueAddLensFilterAdjustmentRasterNodeWithTool(T(), lens, -1.0, Renderer::FillBlendMode::BlendMode(37));
    // Fields left unset in the header appear with their defaults, and the float 0.5 is rendered
    // without trailing zeros.
    EXPECT_EQ(Journal::Instance().LinesSince(start).at(0),
              "Tessaron RasterBaseTarget::EnqueueAddLensFilterAdjustmentRasterNodeWithTool(empty, {header={bounds=[0, 0, 0, 0], "
              "hasBounds=false, linear=false, reserved=0}, colour=[236, 138, 0, 255], density=0.5, "
              "preserveLuminosity=true}, -1, 37)");
}

TEST_F(BaseTargets, RangeMaskCompletionsAreCalledOnceFromAWorkerAfterTheCallIsJournalled)
{
    std::atomic<int> runs{0};
    std::atomic<bool> onCaller{false};
    std::atomic<std::size_t> journalled{0};
    const std::thread::id caller = std::this_thread::get_id();
    const std::size_t start = Journal::Instance().Size();
    Tessaron::RasterBaseTarget::EnqueueAddIntensityRangeMaskRasterNodeWithTool(tool, [&] {
        ++runs;
        onCaller = std::this_thread::get_id() == caller;
        // journalled records how many lines existed when the completion ran; a value of 1 proves
        // the call was journalled before its completion started.
        journalled = Journal::Instance().Size() - start;
    });
    // WaitForCompletions returns true while there was a completion to wait for; the second call,
    // with nothing pending, returns false.
    EXPECT_TRUE(Tessaron::WaitForCompletions());
    EXPECT_EQ(runs, 1);
    // The completion ran on a thread other than the caller.
    EXPECT_FALSE(onCaller);
    EXPECT_EQ(journalled, 1u);
    EXPECT_FALSE(Tessaron::WaitForCompletions());
    // When completions are not held, nothing is left over to take.
    EXPECT_TRUE(appframework::testing::TakeCompletions().empty());

    // A call that throws takes no completion.
    appframework::testing::SetThrowingFunction("RasterBaseTarget::EnqueueAddBandpassMaskRasterNodeWithTool");
    // The armed call throws before scheduling anything, so runs stays at 1 and there is nothing to
    // wait for.
    EXPECT_THROW(Tessaron::RasterBaseTarget::EnqueueAddBandpassMaskRasterNodeWithTool(tool, [&] { ++runs; }), std::runtime_error);
    EXPECT_FALSE(Tessaron::WaitForCompletions());
    EXPECT_EQ(runs, 1);
}

TEST_F(BaseTargets, HeldRangeMaskCompletionsAreKeptForTheCallerToRunAnyNumberOfTimes)
{
    // In held mode, completions are stored for the caller instead of being run on a worker.
    appframework::testing::SetCompletionsHeld(true);
    int runs = 0;
    Tessaron::RasterBaseTarget::EnqueueAddHueRangeMaskRasterNodeWithTool(tool, [&runs] { ++runs; });
    // An empty completion is not stored, so only one completion is taken.
    Tessaron::RasterBaseTarget::EnqueueAddBandpassMaskRasterNodeWithTool(tool, {});
    auto completions = appframework::testing::TakeCompletions();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(runs, 0);
    // A held completion can be run any number of times: twice here gives runs = 2.
    completions[0]();
    completions[0]();
    EXPECT_EQ(runs, 2);
    // TakeCompletions empties the store, so a second take finds nothing.
    EXPECT_TRUE(appframework::testing::TakeCompletions().empty());
}

TEST_F(BaseTargets, CreateNodeForEmbedMakesANodeOnlyForReadableContent)
{
    const std::string path = Kernel::PathTraitsUnix::Append(Kernel::FileSystem::GetTemporaryDirectory(), "embedded.png").str();
    std::ofstream(path) << "bytes";
    auto source = Kernel::DataSourceFactory::CreateDataSourceFromPath(Kernel::String(path), nullptr);
    ASSERT_TRUE(source);
    // Even without a document, a readable file produces a node, described by its file name.
    Kernel::Counted<Node> node = Tessaron::CommonBaseTarget::CreateNodeForEmbed(D(), source);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetDescription(false), "embedded.png");

    EXPECT_FALSE(Kernel::DataSourceFactory::CreateDataSourceFromPath(Kernel::String(path + ".missing"), nullptr));
    // Neither blocks on a FIFO nor reads a folder or a device.
    const std::string fifo = path + ".fifo";
    // The FIFO is removed below; otherwise mkfifo would fail on a rerun because the path already
    // exists.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& refused : {fifo, Kernel::FileSystem::GetTemporaryDirectory().str(), std::string("/dev/zero")})
        EXPECT_FALSE(Kernel::DataSourceFactory::CreateDataSourceFromPath(Kernel::String(refused), nullptr)) << refused;
    std::remove(fifo.c_str());
    // Without a source, no node is made.
    EXPECT_FALSE(Tessaron::CommonBaseTarget::CreateNodeForEmbed(D(), nullptr));
    // A source built from given raw data exists even for a path that does not, but its empty
    // content yields no node.
    auto given = Kernel::DataSourceFactory::CreateDataSourceFromPath(Kernel::String("/nowhere/x"),
                                                                     Kernel::MakeCounted<Kernel::RawData>(std::vector<std::uint8_t>{}));
    ASSERT_TRUE(given);
    EXPECT_FALSE(Tessaron::CommonBaseTarget::CreateNodeForEmbed(D(document), given));
    std::remove(path.c_str());
}

TEST_F(BaseTargets, SelectedFieldGlyphAlwaysWritesTheFlag)
{
    Kernel::NonCounted<const Story::FormattableFieldGlyph> glyph;
    Kernel::JailCounted<TextFlow> flow;
    Kernel::Counted<const Story::Language> language;
    bool onField = true;
    // onField is preset to true, so a false result proves the function writes it; both an empty
    // handle and a non-text tool clear it.
    Tessaron::TextBaseTarget::GetSelectedFieldGlyph(T(), glyph, flow, language, onField);
    EXPECT_FALSE(onField);
    onField = true;
    Tessaron::TextBaseTarget::GetSelectedFieldGlyph(tool, glyph, flow, language, onField);
    EXPECT_FALSE(onField);

    auto text = Kernel::MakeCounted<TextTool>();
    auto field = Kernel::MakeCounted<Story::FormattableFieldGlyph>();
    text->m_selectedField = field;
    text->m_selectedFieldFlow = Kernel::MakeCounted<TextFlow>();
    text->m_selectedFieldLanguage = Kernel::MakeCounted<Story::Language>("en_GB");
    text->m_onField = true;
    // With a TextTool that has a selected field, the outputs take the tool's field, flow and
    // language, and onField becomes true.
    Tessaron::TextBaseTarget::GetSelectedFieldGlyph(text, glyph, flow, language, onField);
    EXPECT_TRUE(onField);
    EXPECT_EQ(glyph.Get(), field.Get());
    EXPECT_EQ(flow, text->m_selectedFieldFlow);
    EXPECT_EQ(language, text->m_selectedFieldLanguage);
}

}  // namespace
