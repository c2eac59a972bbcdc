// CWorkerThread on std::thread. The end of the thread procedure is signalled
// through a state block that both threads share, so Stop can wait with a
// time-out.
#include "batch/WorkerThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>

struct CWorkerThread::CThreadState
{
    std::mutex mutex;
    std::condition_variable cvDone;
    bool bDone = false;
    // Set when Stop gave the thread up: the object may be gone by the time
    // the thread procedure returns from Run.
    bool bAbandoned = false;
};

CWorkerThread::CWorkerThread() : m_bStop(false), m_bRunning(false) {}

CWorkerThread::~CWorkerThread()
{
    CWorkerThread::Stop();
}

bool CWorkerThread::Start()
{
    Stop();
    GetPriority();  // std::thread has no portable priority; all run at normal

    std::shared_ptr<CThreadState> pState = std::make_shared<CThreadState>();
    try
    {
        m_pThread.reset(new std::thread(&CWorkerThread::WorkerThreadProc, this, pState));
    }
    catch (const std::system_error&)
    {
        return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_pState = pState;
    return true;
}

void CWorkerThread::Run() {}

int CWorkerThread::GetPriority()
{
    return THREAD_PRIORITY_NORMAL;
}

void CWorkerThread::WorkerThreadProc(CWorkerThread* pThis, std::shared_ptr<CThreadState> pState)
{
    pThis->m_bRunning = true;
    try
    {
        pThis->Run();
    }
    catch (...)
    {
        // The work's failures end the thread quietly.
    }

    std::lock_guard<std::mutex> lock(pState->mutex);
    if (!pState->bAbandoned)
        pThis->m_bRunning = false;
    pState->bDone = true;
    pState->cvDone.notify_all();
}

void CWorkerThread::Stop()
{
    if (!m_pThread)
        return;

    m_bStop = true;
    bool bEnded;
    {
        std::unique_lock<std::mutex> lock(m_pState->mutex);
        bEnded = m_pState->cvDone.wait_for(lock, std::chrono::milliseconds(STOP_TIMEOUT_MS),
                                           [this] { return m_pState->bDone; });
        if (!bEnded)
            m_pState->bAbandoned = true;
    }

    if (bEnded)
    {
        m_pThread->join();  // returns at once: the procedure has only its return left
    }
    else
    {
        // POSIX threads cannot be ended by force without leaving locks and
        // heap in an undefined state, so a thread that overruns the wait is
        // detached and left to finish on its own. Its Run still holds this
        // object; the thread procedure itself touches it no more once it is
        // abandoned.
        m_pThread->detach();
#ifndef NDEBUG
        std::fprintf(stderr, "CWorkerThread: thread did not end within %d ms; detached\n", STOP_TIMEOUT_MS);
#endif
    }

    m_bStop = false;
    m_pThread.reset();
    m_pState.reset();
    m_bRunning = false;
}
