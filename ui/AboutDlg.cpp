// CAboutDlg: layout and texts of the About box.
#include "ui/AboutDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "ui/DialogLayout.h"
#include "ui/Resource.h"
#include "ui/UiSupport.h"
#include "ui/VersionInfo.h"

namespace
{

// Shown in the dialog's credits area and also returned as it is by GetCredits.
const char s_szCredits[] =
    "本ソフトウェアは以下のライブラリを使用しています。作者の皆様に感謝いたします。\n"
    "\n"
    "libjpeg: Copyright (C) 1991-1998, Thomas G. Lane.\n"
    "this software is based in part on the work of the Independent JPEG Group.\n"
    "\n"
    "libpng: Copyright (c) 1998-2002 Glenn Randers-Pehrson.\n"
    "\n"
    "zlib: Copyright (C) 1995-2003 Jean-loup Gailly and Mark Adler.\n"
    "\n"
    "画面部品の wxWidgets (Julian Smart, Vadim Zeitlin ほか) に感謝します。\n"
    "サンプル写真: scikit-image のサンプルデータ chelsea.png (CC0)。";

}  // namespace

const char* CAboutDlg::GetCredits()
{
    return s_szCredits;
}

CAboutDlg::CAboutDlg(wxWindow* pParent)
{
    // Caption, system menu and close box only, so the box has no resizing border.
    wxDialog::Create(pParent, IDD_ABOUT, wxString::FromUTF8("バージョン情報"), wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    SetFont(GetDialogFont());

    CDialogLayout layout(this);
    // Measured before Apply, so there is no stretch yet. The icon is 32 pixels only if both sides
    // of the 20x21-unit box reach 32 pixels; for example, 30x34 pixels gives 16.
    wxRect rcIcon = layout.ToPixels(0, 0, 20, 21);
    int nIcon = std::min(rcIcon.width, rcIcon.height) >= 32 ? 32 : 16;
    wxImage imgIcon = LoadIconImage(nIcon);
    // A failed icon load still creates the control with an empty bitmap, so the layout below
    // always has its item.
    wxStaticBitmap* pIcon = new wxStaticBitmap(this, wxID_ANY, imgIcon.IsOk() ? wxBitmap(imgIcon) : wxBitmap());
    // Version: no prefix processing, an ampersand shows as itself.
    wxStaticText* pVersion = new wxStaticText(this, IDC_VERSION, wxEmptyString);
    wxStaticText* pNotice = new wxStaticText(this, IDC_LEGAL_NOTICE, wxEmptyString);
    wxButton* pOK = new wxButton(this, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    wxStaticLine* pLine = new wxStaticLine(this, wxID_ANY);
    wxStaticText* pCredits = new wxStaticText(this, IDC_CREDITS, wxEmptyString);

    // Each opening reads the version texts of the running program again.
    CVersionInfo version;
    version.Read(GetModulePath());
    // Without an application object, the name falls back to "Pondglass".
    wxString strName = wxTheApp ? wxTheApp->GetAppName() : wxString("Pondglass");
    pVersion->SetLabelText(wxString::Format("%s Version %s", strName, wxString::FromUTF8(version.GetFileVersion().c_str())));
    pNotice->SetLabelText(wxString::FromUTF8(version.GetLegalCopyright().c_str()));
    pCredits->SetLabelText(wxString::FromUTF8(s_szCredits));

    layout.Add(pIcon, 11, 17, 20, 21, CDialogLayout::FIXED);
    layout.Add(pVersion, 40, 10, 119, 8, CDialogLayout::LABEL);
    layout.Add(pNotice, 40, 25, 119, 8, CDialogLayout::LABEL);
    // If the OK button's natural width exceeds 50 units, it grows equally to both sides around its
    // rectangle.
    layout.Add(pOK, 226, 7, 50, 14, CDialogLayout::BUTTON, CDialogLayout::ANCHOR_CENTRE);
    layout.Add(pLine, 40, 53, 237, 1, CDialogLayout::FIXED);
    // The credits wrap to the rectangle's width and grow taller if needed. WRAPPED items do not
    // count toward the stretch.
    layout.Add(pCredits, 40, 62, 236, 73, CDialogLayout::WRAPPED);
    // The client area is at least 283x142 units and grows to all controls plus a 7-unit margin.
    layout.Apply(283, 142);

    // As the default button, OK takes Enter.
    pOK->SetDefault();
    pOK->SetFocus();
    // Centred last, after Apply has set the final size.
    CentreOnParent();
}
