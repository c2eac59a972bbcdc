// CWorkerThread: runs a derived class's Run on a thread of its own, with a
// Stop that waits a bounded time for the thread's end.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

class CWorkerThread
{
public:
    // How long Stop waits for the thread before giving it up.
    static constexpr int STOP_TIMEOUT_MS = 10000;
    static constexpr int THREAD_PRIORITY_NORMAL = 0;

    CWorkerThread();
    // Runs the base's Stop. By then a derived object's members are gone, so a
    // derived class whose Run uses its members calls Stop in its own
    // destructor, or makes sure Run touches none of them at its end.
    virtual ~CWorkerThread();

    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Ends a thread left from an earlier start (Stop), then starts a new one
    // that calls Run. False when the thread cannot be created: nothing runs.
    virtual bool Start();
    // The work; runs on the new thread. The base does nothing.
    virtual void Run();
    // Waits up to STOP_TIMEOUT_MS for the thread to end and releases it.
    // Does nothing when no thread was started.
    virtual void Stop();
    // The priority asked for the thread. Threads of this program all run at
    // the normal priority; the value is kept for derived classes to query.
    virtual int GetPriority();

    bool IsRunning() const { return m_bRunning; }
    bool HasThread() const { return m_pThread != nullptr; }

    // Raised by Stop while it waits; Run may poll it to end early.
    std::atomic<bool> m_bStop;

protected:
    struct CThreadState;

private:
    static void WorkerThreadProc(CWorkerThread* pThis, std::shared_ptr<CThreadState> pState);

    std::unique_ptr<std::thread> m_pThread;
    std::shared_ptr<CThreadState> m_pState;
    std::atomic<bool> m_bRunning;
};
