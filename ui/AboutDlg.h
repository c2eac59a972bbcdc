// CAboutDlg: the modal About box: the program icon, name and version, the
// copyright line from the version texts and the credits of the libraries the
// program is built on.
#pragma once

#include <wx/dialog.h>

class CAboutDlg : public wxDialog
{
public:
    explicit CAboutDlg(wxWindow* pParent);

    // The credits text, lines separated by a single line feed.
    static const char* GetCredits();
};
