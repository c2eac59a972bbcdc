// The worker thread: start, stop, a Run that throws, the bounded wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "batch/WorkerThread.h"

namespace
{
class CCountingThread : public CWorkerThread
{
public:
    ~CCountingThread() override { Stop(); }
    void Run() override
    {
        ++nRuns;
        if (bThrow)
            throw std::runtime_error("failure in the work");
        while (bHold)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::atomic<int> nRuns{0};
    std::atomic<bool> bThrow{false};
    std::atomic<bool> bHold{false};
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

TEST(WorkerThread, StopWithoutStartDoesNothing)
{
    auto start = std::chrono::steady_clock::now();
    {
        CCountingThread thread;
        thread.Stop();
        EXPECT_FALSE(thread.HasThread());
    }
    EXPECT_LT(SecondsSince(start), 1.0);
    EXPECT_EQ(0, CWorkerThread().GetPriority());
}

TEST(WorkerThread, RunThatReturnsOrThrowsEndsTheThread)
{
    for (bool bThrow : {false, true})
    {
        CCountingThread thread;
        thread.bThrow = bThrow;
        ASSERT_TRUE(thread.Start());
        EXPECT_TRUE(thread.HasThread());
        thread.Stop();
        EXPECT_FALSE(thread.HasThread());
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_FALSE(thread.m_bStop);
        EXPECT_EQ(1, thread.nRuns);
    }
}

TEST(WorkerThread, StartAgainWaitsForTheEarlierThread)
{
    CCountingThread thread;
    thread.bHold = true;
    ASSERT_TRUE(thread.Start());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        thread.bHold = false;
    });
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(thread.Start());  // waits for the first Run to end
    EXPECT_GE(SecondsSince(start), 0.15);
    release.join();
    thread.Stop();
    EXPECT_EQ(2, thread.nRuns);
}

// A Run that overruns the 10 s wait: Stop gives it up after a little more
// than 10 s; the thread goes on and ends by itself later.
TEST(WorkerThread, StopGivesUpAfterTenSeconds)
{
    auto* pThread = new CCountingThread;
    pThread->bHold = true;
    ASSERT_TRUE(pThread->Start());
    auto start = std::chrono::steady_clock::now();
    pThread->Stop();
    double fWaited = SecondsSince(start);
    EXPECT_GE(fWaited, 9.9);
    EXPECT_LT(fWaited, 15.0);
    EXPECT_FALSE(pThread->HasThread());

    // Let the detached Run finish before the object goes.
    pThread->bHold = false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    delete pThread;
}
