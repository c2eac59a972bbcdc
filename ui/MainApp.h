// CMainApp: the application object. Start-up makes sure the Output folder
// exists and runs the main dialog modally; when the dialog ends, so does the
// program. No command line, no frame window.
#pragma once

#include <wx/app.h>

class CMainApp : public wxApp
{
public:
    bool OnInit() override;
    int OnRun() override;
};
