// CMainApp: start-up and the modal run of the main dialog.
#include "ui/MainApp.h"

#include <wx/image.h>

#include "batch/Folders.h"
#include "ui/MainDlg.h"

bool CMainApp::OnInit()
{
    // The base's OnInit would parse the command line; the program takes none.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);

    // One level, result ignored: an existing folder is the normal case, and a
    // folder that cannot be made shows up as conversions that write nothing.
    CreateOutputDir();
    return true;
}

int CMainApp::OnRun()
{
    {
        CMainDlg dlg(nullptr);
        SetTopWindow(&dlg);
        dlg.ShowModal();
        SetTopWindow(nullptr);
    }
    // The dialog has saved the settings on its way out; the program ends.
    return 0;
}
