// Helpers of the GUI tests.
#include "GuiTestUtil.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/uiaction.h>

#include "batch/Folders.h"

void RunLoopFor(int nMs)
{
    // Polls instead of running a nested loop of its own: a modal dialog that
    // opens meanwhile runs its own loop, and ending that must not be mixed
    // up with ending ours.
    wxStopWatch sw;
    do
    {
        // Yields through whichever loop is active, so a modal dialog that opened meanwhile keeps
        // handling its events while this waits.
        wxEventLoopBase* pLoop = wxEventLoopBase::GetActive();
        if (pLoop)
        {
            pLoop->YieldFor(wxEVT_CATEGORY_ALL);
        }
        else
        {
            // With no active loop, a temporary one is made active for this single yield only and
            // ends with the scope.
            wxGUIEventLoop loop;
            wxEventLoopActivator activate(&loop);
            loop.YieldFor(wxEVT_CATEGORY_ALL);
        }
        if (wxTheApp)
            wxTheApp->ProcessPendingEvents();
        // The short sleep keeps the poll from spinning; a zero or negative nMs still runs one
        // pass, because the time is checked after it.
        wxMilliSleep(2);
    } while (sw.Time() < nMs);
}

bool RunLoopUntil(const std::function<bool()>& pred, int nTimeoutMs)
{
    wxStopWatch sw;
    while (!pred())
    {
        // On timeout the predicate is asked once more, so a condition that came true during the
        // last pass still counts as met.
        if (sw.Time() > nTimeoutMs)
            return pred();
        RunLoopFor(10);
    }
    return true;
}

// Returns the first shown top-level dialog with that id, or null; a hidden dialog with the same id
// is skipped.
wxDialog* FindShownDialog(int nId)
{
    for (wxWindow* pWnd : wxTopLevelWindows)
    {
        wxDialog* pDlg = dynamic_cast<wxDialog*>(pWnd);
        if (pDlg && pDlg->GetId() == nId && pDlg->IsShown())
            return pDlg;
    }
    return nullptr;
}

void ClickButton(wxWindow* pParent, int nId)
{
    wxButton* pButton = dynamic_cast<wxButton*>(pParent->FindWindow(nId));
    // The event goes straight to the button's own handler, as a click would send it, with no mouse
    // or focus involved.
    wxCommandEvent event(wxEVT_BUTTON, nId);
    event.SetEventObject(pButton);
    pButton->GetEventHandler()->ProcessEvent(event);
}

void SelectChoice(wxWindow* pParent, int nId, int nIndex)
{
    wxChoice* pChoice = dynamic_cast<wxChoice*>(pParent->FindWindow(nId));
    pChoice->SetSelection(nIndex);
    // SetSelection alone sends no event, so the choice event is built by hand with the new index
    // as its int.
    wxCommandEvent event(wxEVT_CHOICE, nId);
    event.SetEventObject(pChoice);
    event.SetInt(nIndex);
    pChoice->GetEventHandler()->ProcessEvent(event);
}

void TypeText(wxWindow* pParent, int nId, const std::string& strUtf8)
{
    wxTextCtrl* pEdit = dynamic_cast<wxTextCtrl*>(pParent->FindWindow(nId));
    pEdit->SetValue(wxString::FromUTF8(strUtf8.c_str()));
}

std::string GetText(wxWindow* pParent, int nId)
{
    wxTextCtrl* pEdit = dynamic_cast<wxTextCtrl*>(pParent->FindWindow(nId));
    return std::string(pEdit->GetValue().utf8_str().data());
}

std::string TestModuleDir()
{
    return GetModuleDir();
}

std::string ReadFileText(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void RemoveTree(const std::string& strPath)
{
    std::error_code ec;
    std::filesystem::remove_all(strPath, ec);
}

void SimulateClick(const wxPoint& ptScreen)
{
    // Each step runs the event loop for a moment so that the move, the press and the release reach
    // the window in that order.
    wxUIActionSimulator sim;
    sim.MouseMove(ptScreen);
    RunLoopFor(30);
    sim.MouseDown();
    RunLoopFor(30);
    sim.MouseUp();
    RunLoopFor(50);
}
