// CProgressDlg: the modal "処理中・・・" window of a conversion. It is at the
// same time the worker thread that runs the batch job and the job's host: the
// job's progress and completion arrive on the worker thread and are posted to
// the dialog, which moves its bar and closes itself when the job is done. The
// user cannot end it: it has no close box, and Enter, Escape and a close
// request do nothing.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "batch/BatchJob.h"
#include "batch/WorkerThread.h"

class wxGauge;
class CReflectionEffect;

class CProgressDlg : public wxDialog, public CWorkerThread, public CBatchHost
{
public:
    // pSettings is the main dialog's record, read by the job while it runs.
    CProgressDlg(const CReflectionEffect* pSettings, wxWindow* pParent);
    ~CProgressDlg() override;

    void AddPath(std::string strPath);
    std::size_t GetPathCount() const { return m_job.GetPaths().size(); }

    // Runs the conversion. With no paths the dialog never shows.
    int ShowModal() override;

    // CWorkerThread: the batch job, on the worker thread.
    void Run() override;

    // CBatchHost: called on the worker thread; both only post.
    void OnJobProgress(int nPercent) override;
    void OnJobDone() override;

    wxGauge* GetProgressCtrl() const { return m_progress; }

private:
    void StartJob();
    void OnProgressPosted(int nPercent);
    void OnDonePosted();
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    CBatchJob m_job;
    wxGauge* m_progress = nullptr;
    bool m_bDone = false;
};
