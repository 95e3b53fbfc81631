// Tests of the document thumbnail view: one read per view, the hand-back, the drawing, and who releases the view.
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "ThumbnailFixtures.h"
#include "personas/DocumentThumbnailView.h"
#include "platform/appkit/NSData.h"
#include "platform/appkit/NSGraphics.h"
#include "platform/appkit/NSURL.h"
#include "platform/engine/DocumentCommands.h"
#include "platform/engine/DocumentController.h"
#include "platform/engine/PersonaController.h"
#include "platform/kernel/MainQueue.h"
#include "platform/objc/ClassRegistry.h"

namespace {

using namespace ThumbnailTest;

// A thumbnail view that tells where it was destroyed.
class ProbeView : public DocumentThumbnailView {
public:
    // Counters shared by every ProbeView. They outlive each test, so each test that reads them
    // first sets both to zero. They are atomic because a destructor may run on a reader thread
    // while the main thread reads them.
    static inline std::atomic<int> s_destroyed{0};
    static inline std::atomic<int> s_destroyedOffMain{0};
    // Counts every destruction, and separately those that happen off the main thread. The release
    // tests expect the second count to stay at zero.
    ~ProbeView() override
    {
        if (!objc::IsMainThread()) ++s_destroyedOffMain;
        ++s_destroyed;
    }

private:
    // The constructor is private, with objc::Alloc as friend, so a ProbeView can only be made
    // through New, as MakeView<ProbeView> does.
    friend struct objc::Alloc;
    ProbeView() = default;
};

// Makes a view for a file path through initWithURL. View is ProbeView where a test counts
// destructions. The 220 x 120 frame gives the inset rect {10, 10, 200, 100} that Framed expects,
// 10 points in from each edge.
template <class View = DocumentThumbnailView>
Ref<View> MakeView(const std::string& path)
{
    Ref<View> view = New<View>(&DocumentThumbnailView::initWithURL, NSURL::fileURLWithPath(path).get());
    view->setFrame(NSMakeRect(0, 0, 220, 120));
    return view;
}

// Displays the view into a recording context that is installed while scope lives, and returns the
// recorded operations. An empty list means the view drew nothing.
std::vector<std::string> Draw(DocumentThumbnailView& view)
{
    Ref<RecordingGraphicsContext> context = New<RecordingGraphicsContext>();
    ScopedGraphicsContext scope(context.get());
    view.display();
    return context->operations();
}

// The operations of a drawn thumbnail, between save and restore: a shadowed black fill of the
// inset rect, a clip to that rect so the part of the covering image beyond it is cut, then the
// image itself.
std::vector<std::string> Framed(const std::string& image)
{
    return {"save",
            "shadow offset(3, -3) blur 5 rgba(0, 0, 0, 1)",
            "fill {10, 10, 200, 100} rgba(0, 0, 0, 1)",
            "clip {10, 10, 200, 100}",
            image,
            "restore"};
}

// Runs what the readers posted to the main queue, which is where the hand-back to a view happens.
void DrainMainQueue()
{
    Kernel::MainQueue::Instance().RunUntilIdle();
}

// Reads run where the test says: kept here until RunReads.
class ThumbnailViewTest : public ::testing::Test {
protected:
    // Clearing first keeps work queued by an earlier test from running here. The starter replaces
    // the read thread: each read is counted and kept, and runs only when the test calls
    // RunReadsAndDrain.
    void SetUp() override
    {
        Kernel::MainQueue::Instance().Clear();
        personas::testing::SetThumbnailReadStarter([this](std::function<void()> read) {
            ++m_started;
            m_reads.push_back(std::move(read));
        });
    }
    // The starter is removed first so that views made later use the real thread again. Draining
    // last runs any hand-back still queued, which also releases the views it holds.
    void TearDown() override
    {
        personas::testing::SetThumbnailReadStarter(nullptr);
        m_reads.clear();
        DrainMainQueue();
    }
    // Runs the reads started so far, as their thread would, then the main queue.
    void RunReadsAndDrain()
    {
        // Moving the list out first means a read started while these run lands in the emptied
        // m_reads and waits for the next call instead of running now.
        std::vector<std::function<void()>> reads = std::move(m_reads);
        m_reads.clear();
        for (std::function<void()>& read : reads) read();
        DrainMainQueue();
    }

    // Reads started since SetUp or since a test last reset it; a second start for one view would
    // show up here.
    int m_started = 0;
    std::vector<std::function<void()>> m_reads;
};

TEST_F(ThumbnailViewTest, ReadsOnceOnFirstDrawAndThenShowsTheImageCoveringTheFrame)
{
    Ref<DocumentThumbnailView> view = MakeView(WriteTemp("view-square.tsvelm", NativeFile(MakePng(40, 40))));
    // The first draw starts the read and draws nothing, since no image is there yet.
    EXPECT_TRUE(Draw(*view).empty());
    EXPECT_TRUE(Draw(*view).empty());  // still reading: no second read
    EXPECT_EQ(m_started, 1);
    // Before the hand-back, nothing has asked for a redraw.
    EXPECT_FALSE(view->needsDisplay());

    RunReadsAndDrain();
    EXPECT_TRUE(view->needsDisplay());
    // 200 x 100 frame, square image: drawn 200 x 200, 50 points cut above and below.
    const auto expected = Framed("image 40x40 in {10, -40, 200, 200} from {0, 0, 0, 0} op 2 fraction 1");
    EXPECT_EQ(Draw(*view), expected);
    EXPECT_EQ(Draw(*view), expected);
    EXPECT_EQ(m_started, 1);
}

TEST_F(ThumbnailViewTest, AFailedReadLeavesTheViewEmptyAndIsNeverRepeated)
{
    std::vector<std::uint8_t> emptyRecord = NativeFile(MakePng(4, 4));
    PutLittle<std::uint32_t>(emptyRecord, kO + 24, 0);
    std::vector<std::uint8_t> huge = MakePng(4, 4);
    SetPngSize(huge, 16385, 1);  // beyond the decoder's cap
    const std::string notAnImage = "these bytes are not an image";

    // The ways a read can fail: bytes that are not an image, an image past the decoder's size cap,
    // a record whose 32-bit field at kO + 24 is zero, no file, no URL, and a URL that is not a
    // file.
    const std::vector<std::pair<const char*, Ref<DocumentThumbnailView>>> views = {
        {"not an image", MakeView(WriteTemp("view-text.tsvelm", NativeFile({notAnImage.begin(), notAnImage.end()})))},
        {"image too large", MakeView(WriteTemp("view-huge.tsvelm", NativeFile(huge)))},
        {"S = 0", MakeView(WriteTemp("view-s0.tsvelm", emptyRecord))},
        {"missing file", MakeView(TempPath("view-missing.tsvelm"))},
        {"no URL", New<DocumentThumbnailView>()},
        {"web address", New<DocumentThumbnailView>(&DocumentThumbnailView::initWithURL, NSURL::URLWithString("https://example.org/a.tsvelm").get())},
    };
    for (const auto& [name, view] : views) {
        SCOPED_TRACE(name);
        // Reset for each view, so the counts below hold for that view alone.
        m_started = 0;
        EXPECT_TRUE(Draw(*view).empty());
        RunReadsAndDrain();
        EXPECT_EQ(m_started, 1);
        EXPECT_TRUE(view->needsDisplay());  // the redraw is asked for whatever happened
        EXPECT_TRUE(Draw(*view).empty());
        EXPECT_TRUE(Draw(*view).empty());
        EXPECT_EQ(m_started, 1);
        // A failed read queues nothing new, so a later draw cannot repeat it.
        EXPECT_TRUE(m_reads.empty());
    }
}

TEST_F(ThumbnailViewTest, TheHandBackSetsTheImageAndAsksForARedraw)
{
    Ref<DocumentThumbnailView> view = MakeView("/nonexistent/velmira/handback.tsvelm");
    // A null hand-back on a fresh view asks for no redraw, as the next line checks.
    view->setThumbnailNoRetain(nullptr);
    EXPECT_FALSE(view->needsDisplay());

    // Sent by name, as the reader sends it.
    EXPECT_TRUE(view->performSelector(sel("setThumbnailNoRetain:"), NSData::dataWithBytesNoCopy(MakePng(80, 20)).get()));
    EXPECT_TRUE(view->needsDisplay());
    // Wide image: the height decides, 400 x 100, 100 points cut left and right.
    EXPECT_EQ(Draw(*view), Framed("image 80x20 in {-90, 10, 400, 100} from {0, 0, 0, 0} op 2 fraction 1"));
    EXPECT_EQ(m_started, 0);  // an image is there: nothing to read

    const std::string text = "not an image";
    // Bytes that do not decode still replace the previous image and still ask for a redraw.
    view->setThumbnailNoRetain(NSData::dataWithBytes(text.data(), text.size()).get());
    EXPECT_TRUE(view->needsDisplay());
    EXPECT_TRUE(Draw(*view).empty());  // the previous image is gone
}

// The cover scale is the larger of frame width / image width and frame height / image height, and
// the scaled image is centred on the frame. Tall: 10 x 100 gives max(20, 1) = 20, so 200 x 2000
// with y = 10 + (100 - 2000) / 2 = -940. Same shape: 2 x 1 gives 100 both ways, exactly the frame.
// A zero, negative or NaN size gives no rect.
TEST(ThumbnailCoverRect, CoversTheFrameCentredOrGivesNothingForAnEmptyImage)
{
    const NSRect frame = NSMakeRect(10, 10, 200, 100);
    struct Case {
        const char* name;
        NSSize image;
        std::optional<NSRect> expected;
    };
    const Case cases[] = {
        {"square", {40, 40}, NSMakeRect(10, -40, 200, 200)},
        {"wide", {80, 20}, NSMakeRect(-90, 10, 400, 100)},
        {"same shape", {2, 1}, NSMakeRect(10, 10, 200, 100)},
        {"tall", {10, 100}, NSMakeRect(10, -940, 200, 2000)},
        {"zero width", {0, 30}, std::nullopt},
        {"zero height", {30, 0}, std::nullopt},
        {"negative", {-4, 4}, std::nullopt},
        {"not a number", {std::nan(""), 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(personas::ThumbnailCoverRect(frame, c.image), c.expected);
    }
}

TEST_F(ThumbnailViewTest, TheViewIsReleasedOnTheMainThreadWhenTheReaderFinishesLast)
{
    ProbeView::s_destroyed = 0;
    ProbeView::s_destroyedOffMain = 0;
    Ref<ProbeView> view = MakeView<ProbeView>(WriteTemp("view-released.tsvelm", NativeFile(MakePng(8, 8))));
    EXPECT_TRUE(Draw(*view).empty());
    view.Reset();  // the owner lets go while the read is pending
    EXPECT_EQ(ProbeView::s_destroyed, 0);

    // The pending reads run on a separate thread, as the real starter would, so whatever they post
    // is queued for the main thread.
    std::vector<std::function<void()>> reads = std::move(m_reads);
    m_reads.clear();
    std::thread reader([&reads] {
        for (std::function<void()>& read : reads) read();
    });
    reader.join();
    // Dropping the read functions here leaves the queued hand-back as the only holder of the view.
    reads.clear();
    EXPECT_EQ(ProbeView::s_destroyed, 0);  // still held by what the reader queued

    // Running the hand-back on the main thread releases the last reference there, so the one
    // destruction is counted as on the main thread.
    DrainMainQueue();
    EXPECT_EQ(ProbeView::s_destroyed, 1);
    EXPECT_EQ(ProbeView::s_destroyedOffMain, 0);
}

// The registry creates the view by class name with no URL. initWithURL: is then sent by selector,
// and tag and frame read back as set.
TEST(ThumbnailViewRegistration, TheUIFrameworkMakesTheViewByClassNameAndGivesItItsFile)
{
    objc::ClassRegistry registry;
    RegisterPersonasThumbnailClasses(registry);
    Ref<NSView> made = registry.create<NSView>("DocumentThumbnailView");
    auto* view = dynamic_cast<DocumentThumbnailView*>(made.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->url(), nullptr);

    Ref<NSURL> url = NSURL::fileURLWithPath("/tmp/a.tsvelm");
    EXPECT_TRUE(view->performSelector(sel("initWithURL:"), url.get()));
    EXPECT_EQ(view->url(), url.get());
    view->setTag(-17);
    EXPECT_EQ(view->tag(), -17);
    view->setFrame(NSMakeRect(1, 2, 30, 40));
    EXPECT_EQ(view->frame(), NSMakeRect(1, 2, 30, 40));
    // Neither creation, initWithURL: nor setFrame asks for a redraw.
    EXPECT_FALSE(view->needsDisplay());
}

// A document saved by the engine shows its first spread's thumbnail.
class EngineThumbnailTest : public ThumbnailViewTest {
protected:
    // The engine test loads and saves a document, so the persona is shut down before the base
    // TearDown drains the queue.
    void TearDown() override
    {
        PersonaController::GetInstance()->ShutdownPersona();
        ThumbnailViewTest::TearDown();
    }
};

TEST_F(EngineThumbnailTest, ADocumentSavedByTheEngineShowsItsThumbnail)
{
    const std::string unit = TempPath("engine-thumbnail.tsvelm");
    std::ofstream(unit) << "velmira-unit 1\nformat 0\nspread 40 30 #ffffffff\nrect 0 10 10 15 15 #0000ffff\n";
    // Both commands get m_reportCompletion = 0 before they run. The load runs directly on this
    // thread; the save goes through the document's queue, which is waited on until it is empty.
    Kernel::Counted<LoadDocumentCommand> load(new LoadDocumentCommand(unit.c_str(), false, LoadDocumentModeRegression, false, false, nullptr));
    load->m_reportCompletion = 0;
    load->Run(nullptr);
    Kernel::Counted<DocumentController> document = load->GetDocument();
    ASSERT_TRUE(document);
    const std::string saved = TempPath("engine-thumbnail.persona");
    Kernel::Counted<SaveDocumentAsCommand> save(new SaveDocumentAsCommand(saved.c_str(), false, false));
    save->m_reportCompletion = 0;
    document->EnqueueCommand(save);
    document->WaitUntilCommandQueueEmpty();
    ASSERT_TRUE(save->Succeeded());

    // The saved file is read through the same kept-read starter as the other fixture tests.
    Ref<DocumentThumbnailView> view = MakeView(saved);
    EXPECT_TRUE(Draw(*view).empty());
    RunReadsAndDrain();
    // 40 x 30 in a 200 x 100 frame: scale 5, 200 x 150, 25 points cut above and below.
    EXPECT_EQ(Draw(*view), Framed("image 40x30 in {10, -15, 200, 150} from {0, 0, 0, 0} op 2 fraction 1"));
}

// Real background threads, views released before and after their reads end;
// run under the thread sanitizer too.
TEST(ThumbnailViewThreads, ReadsOnRealThreadsHandBackOnTheMainThread)
{
    // A plain TEST, not the fixture, so no starter is installed and reads run on real background
    // threads.
    Kernel::MainQueue::Instance().Clear();
    ProbeView::s_destroyed = 0;
    ProbeView::s_destroyedOffMain = 0;
    const std::string good = WriteTemp("threads-good.tsvelm", NativeFile(MakePng(40, 40)));
    const std::string missing = TempPath("threads-missing.tsvelm");

    std::vector<Ref<ProbeView>> kept, dropped;
    for (int i = 0; i < 4; ++i) {
        // Even indexes read the good file and odd ones the missing file, for both the kept and the
        // dropped views.
        kept.push_back(MakeView<ProbeView>(i % 2 ? missing : good));
        dropped.push_back(MakeView<ProbeView>(i % 2 ? missing : good));
    }
    for (auto* group : {&kept, &dropped})
        for (const Ref<ProbeView>& view : *group) EXPECT_TRUE(Draw(*view).empty());
    // The owners' references go while reads are still pending; these four views must still be
    // destroyed on the main thread.
    dropped.clear();  // their readers finish last

    // Waits for the background threads, with DrainMainQueue as its argument, then drains once more
    // so every posted hand-back has run.
    objc::BackgroundThreads::WaitAll(DrainMainQueue);
    DrainMainQueue();
    // Only the four dropped views are gone; the kept ones still have their owners.
    EXPECT_EQ(ProbeView::s_destroyed, 4);
    EXPECT_EQ(ProbeView::s_destroyedOffMain, 0);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(kept[i]->needsDisplay());
        // Missing files leave their views empty; good ones show the 40 x 40 image covering the
        // frame.
        if (i % 2) EXPECT_TRUE(Draw(*kept[i]).empty());
        else EXPECT_EQ(Draw(*kept[i]), Framed("image 40x40 in {10, -40, 200, 200} from {0, 0, 0, 0} op 2 fraction 1"));
    }
    kept.clear();
    // Dropping the kept views brings the total to all eight.
    EXPECT_EQ(ProbeView::s_destroyed, 8);
    EXPECT_EQ(objc::BackgroundThreads::RunningCount(), 0u);
}

// Views dropped as soon as they start reading, with the main queue pumped
// without pause, so that the hand-back often runs before its reader ends.
TEST(ThumbnailViewThreads, ViewsDroppedWhileReadingAreDestroyedOnTheMainThread)
{
    Kernel::MainQueue::Instance().Clear();
    ProbeView::s_destroyed = 0;
    ProbeView::s_destroyedOffMain = 0;
    const std::string good = WriteTemp("threads-dropped.tsvelm", NativeFile(MakePng(4, 4)));
    constexpr int kViews = 200;
    for (int i = 0; i < kViews; ++i) {
        // The view is a temporary, so its only outside reference ends with this statement and the
        // pending read holds the last one.
        MakeView<ProbeView>(good)->display();
        // The main queue spins while the reader posts and ends.
        while (ProbeView::s_destroyed <= i) DrainMainQueue();
    }
    // WaitAll lets every reader thread end before the off-main count is checked.
    objc::BackgroundThreads::WaitAll(DrainMainQueue);
    EXPECT_EQ(ProbeView::s_destroyedOffMain, 0);
}

}  // namespace
