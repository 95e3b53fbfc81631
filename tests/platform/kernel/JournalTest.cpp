// The journal: each thread's records in its order, none lost; the stream that takes new records instead of
// keeping them, as the headless loop prints them; the line form of a record and its argument texts.
#include "platform/kernel/Journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::Journal;
using platform::JournalRecord;

constexpr int kThreads = 6;
constexpr int kEach = 400;

// Adds kEach records "Test tT(I)" from each of kThreads threads at once.
void AddFromThreads()
{
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&go, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) Journal::Instance().Add("Test", "t" + std::to_string(t), {Journal::Number(i)});
        });
    go = true;
    for (std::thread& thread : threads) thread.join();
}

// Fails unless `lines` holds exactly AddFromThreads's lines, each thread's in its order.
void ExpectEachThreadInOrder(const std::vector<std::string>& lines)
{
    ASSERT_EQ(lines.size(), std::size_t(kThreads * kEach));
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        ASSERT_EQ(line.rfind("Test t", 0), 0u) << line;
        const int t = line[6] - '0';
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        ASSERT_EQ(line, "Test t" + std::to_string(t) + "(" + std::to_string(next[t]) + ")");
        ++next[t];
    }
}

TEST(JournalTest, RecordsFromManyThreadsAreAllKeptEachThreadsInItsOrder)
{
    const std::size_t start = Journal::Instance().Size();
    AddFromThreads();
    ExpectEachThreadInOrder(Journal::Instance().LinesSince(start));
}

TEST(JournalTest, AStreamTakesNewRecordsOneAtATimeInOrderAndNoneIsKept)
{
    Journal& journal = Journal::Instance();
    journal.Add("Test", "before");
    const std::size_t kept = journal.Size();

    std::vector<std::string> streamed;  // the stream runs under the journal's lock
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    journal.SetStream([&](const JournalRecord& record) {
        if (inside.fetch_add(1) != 0) overlapped = true;
        streamed.push_back(record.ToLine());
        inside.fetch_sub(1);
    });
    AddFromThreads();
    journal.SetStream({});

    EXPECT_FALSE(overlapped.load());
    ExpectEachThreadInOrder(streamed);
    EXPECT_EQ(journal.Size(), kept) << "records are streamed instead of kept";
    EXPECT_EQ(journal.LinesSince(kept - 1), std::vector<std::string>{"Test before()"}) << "what was kept stays";

    journal.Add("Test", "after", {Journal::Bool(true)});
    EXPECT_EQ(journal.LinesSince(kept), std::vector<std::string>{"Test after(true)"}) << "kept again without a stream";
    EXPECT_EQ(streamed.size(), std::size_t(kThreads * kEach));
}

TEST(JournalTest, LinesAndArgumentTexts)
{
    const JournalRecord record{"AppKit", "NSAlert.runModal",
                               {Journal::Text("say \"hi\"\\\nbye"), Journal::Number(-7), Journal::Number(0.25),
                                Journal::Fields({{"name", Journal::Text("a")}, {"count", Journal::Number(2u)}}),
                                Journal::Fields({})}};
    EXPECT_EQ(record.ToLine(), R"(AppKit NSAlert.runModal("say \"hi\"\\\nbye", -7, 0.25, {name="a", count=2}, {}))");
    EXPECT_EQ((JournalRecord{"Kernel", "Run", {}}).ToLine(), "Kernel Run()");

    // Handles are numbered per kind in order of first appearance, whatever the addresses.
    const int first = 0, second = 0;
    EXPECT_EQ(Journal::Handle("JournalTestTool", nullptr), "empty");
    EXPECT_EQ(Journal::Handle("JournalTestTool", &second), "JournalTestTool#1");
    EXPECT_EQ(Journal::Handle("JournalTestTool", &first), "JournalTestTool#2");
    EXPECT_EQ(Journal::Handle("JournalTestTool", &second), "JournalTestTool#1");
    EXPECT_EQ(Journal::Handle("JournalTestLayer", &first), "JournalTestLayer#1");
}

}  // namespace
