// CProgressDlg: window side of a conversion (bar, posted job messages) and
// the worker that runs the job.
#include "ui/ProgressDlg.h"

#include <wx/gauge.h>
#include <wx/stattext.h>

#include "core/ReflectionEffect.h"
#include "ui/DialogLayout.h"
#include "ui/Resource.h"
#include "ui/UiSupport.h"

CProgressDlg::CProgressDlg(const CReflectionEffect* pSettings, wxWindow* pParent)
    : m_job(pSettings, this)
{
    // Caption only: no system menu, hence no close box.
    wxDialog::Create(pParent, IDD_PROGRESS, wxString::FromUTF8("処理中・・・"), wxDefaultPosition,
                     wxDefaultSize, wxCAPTION);
    SetFont(GetDialogFont());
    // Escape is no way out either.
    SetEscapeId(wxID_NONE);

    m_progress = new wxGauge(this, IDC_PROGRESS, 100, wxDefaultPosition, wxDefaultSize,
                             wxGA_HORIZONTAL | wxGA_SMOOTH);
    wxStaticText* pLine1 = new wxStaticText(this, wxID_ANY, wxString::FromUTF8("反射加工を行っています。"),
                                            wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    wxStaticText* pLine2 = new wxStaticText(this, wxID_ANY, wxString::FromUTF8("しばらくお待ちください。"),
                                            wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);

    CDialogLayout layout(this);
    layout.Add(m_progress, 7, 40, 237, 14, CDialogLayout::FIXED);
    layout.Add(pLine1, 7, 12, 237, 8, CDialogLayout::LABEL, CDialogLayout::ANCHOR_CENTRE);
    layout.Add(pLine2, 7, 23, 237, 8, CDialogLayout::LABEL, CDialogLayout::ANCHOR_CENTRE);
    layout.Apply(251, 72);

    Bind(wxEVT_BUTTON, &CProgressDlg::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CProgressDlg::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, &CProgressDlg::OnClose, this);
}

CProgressDlg::~CProgressDlg()
{
    // The job is a member and the worker runs inside it: wait for the worker
    // here, before the members go, not only in the base's destructor.
    Stop();
}

void CProgressDlg::AddPath(std::string strPath)
{
    m_job.AddPath(strPath);
}

int CProgressDlg::ShowModal()
{
    if (GetPathCount() == 0)
        return wxID_OK;

    m_progress->SetRange(100);
    m_progress->SetValue(0);
    CentreOnParent();
    // The job starts from the modal loop, once the dialog is on the screen.
    CallAfter(&CProgressDlg::StartJob);
    return wxDialog::ShowModal();
}

void CProgressDlg::StartJob()
{
    Update();
    if (!Start())
    {
        // No thread: nothing would ever report the end, so end now.
        OnDonePosted();
    }
}

void CProgressDlg::Run()
{
    m_job.Run();
}

void CProgressDlg::OnJobProgress(int nPercent)
{
    CallAfter(&CProgressDlg::OnProgressPosted, nPercent);
}

void CProgressDlg::OnJobDone()
{
    CallAfter(&CProgressDlg::OnDonePosted);
}

void CProgressDlg::OnProgressPosted(int nPercent)
{
    if (nPercent < 0)
        nPercent = 0;
    if (nPercent > 100)
        nPercent = 100;
    m_progress->SetValue(nPercent);
}

void CProgressDlg::OnDonePosted()
{
    if (m_bDone)
        return;
    m_bDone = true;
    if (IsModal())
        EndModal(wxID_OK);
}

void CProgressDlg::OnOK(wxCommandEvent&) {}

void CProgressDlg::OnCancel(wxCommandEvent&) {}

void CProgressDlg::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto())
        event.Veto();
}
