// CMainDlg: controls, settings exchange, preview loop, colour choice, reset,
// Output folder, About box and the file drop of the main dialog.
#include "ui/MainDlg.h"

#include <algorithm>
#include <climits>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/menu.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/windowptr.h>
#include <wx/wupdlock.h>

#include "batch/Folders.h"
#include "codecs/PngCodec.h"
#include "core/ReflectionEffect.h"
#include "ui/AboutDlg.h"
#include "ui/DialogLayout.h"
#include "ui/FileDropTarget.h"
#include "ui/ProgressDlg.h"
#include "ui/Resource.h"
#include "ui/UiSupport.h"
#include "ui/UpDownCtrl.h"
#include "ui/VersionInfo.h"

namespace
{

const char* const IDS_ABOUT_TEXT = "バージョン情報(&A)...";
const int PREVIEW_DELAY_MS = 300;

wxString U8(const char* psz)
{
    return wxString::FromUTF8(psz);
}

std::string ToStd(const wxString& str)
{
    return std::string(str.utf8_str().data());
}

}  // namespace

int ClampInt(int nValue, int nLo, int nHi)
{
    if (nValue < nLo)
        nValue = nLo;
    if (nValue > nHi)
        nValue = nHi;
    return nValue;
}

std::string IntToString(int n)
{
    return std::to_string(n);
}

int ParseInt(const std::string& str)
{
    const char* p = str.c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = (*p++ == '-');
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        n = n * 10 + (*p - '0');
        if (n > static_cast<long long>(INT_MAX) + 1)
            n = static_cast<long long>(INT_MAX) + 1;
    }
    if (bNegative)
        n = -n;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(n, INT_MAX)));
}

// clang-format off
wxBEGIN_EVENT_TABLE(CMainDlg, wxDialog)
    EVT_MENU_RANGE(IDM_ABOUT, IDM_ABOUT + 15, CMainDlg::OnSysCommand)
    EVT_TIMER(IDT_PREVIEW, CMainDlg::OnTimer)
    EVT_CHOICE(IDC_OUTPUT_MODE, CMainDlg::OnSelChange)
    EVT_TEXT(IDC_HEIGHT, CMainDlg::OnEditChange)
    EVT_TEXT(IDC_ALPHA_BEGIN, CMainDlg::OnEditChange)
    EVT_TEXT(IDC_ALPHA_END, CMainDlg::OnEditChange)
    EVT_TEXT(IDC_DISTANCE, CMainDlg::OnEditChange)
    EVT_CHOICE(IDC_BLUR, CMainDlg::OnSelChange)
    EVT_TEXT(IDC_QUALITY, CMainDlg::OnEditChange)
    EVT_BUTTON(IDC_WHITE, CMainDlg::OnWhite)
    EVT_BUTTON(IDC_BLACK, CMainDlg::OnBlack)
    EVT_BUTTON(IDC_OTHER_COLOR, CMainDlg::OnOtherColor)
    EVT_BUTTON(IDC_RESET, CMainDlg::OnReset)
    EVT_BUTTON(IDC_OPEN_OUTPUT, CMainDlg::OnOpenOutput)
    EVT_CHOICE(IDC_HEIGHT_UNIT, CMainDlg::OnSelChange)
    EVT_BUTTON(wxID_OK, CMainDlg::OnOK)
    EVT_CONTEXT_MENU(CMainDlg::OnContextMenu)
    EVT_CHAR_HOOK(CMainDlg::OnCharHook)
wxEND_EVENT_TABLE()
// clang-format on

CMainDlg::CMainDlg(wxWindow* pParent) : m_timerPreview(this, IDT_PREVIEW)
{
    m_icon.CopyFromBitmap(wxBitmap(LoadIconImage(48)));

    // The record exists and holds the file's values before any window does.
    m_pEffect = new CReflectionEffect;
    m_pEffect->ExchangeProfile(false);

    // No maximise box, no resizing border.
    wxDialog::Create(pParent, IDD_MAIN, "Pondglass", wxDefaultPosition, wxDefaultSize,
                     wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxDIALOG_NO_PARENT);
    SetFont(GetDialogFont());
    CreateControls();
    OnInitDialog();
}

CMainDlg::~CMainDlg()
{
    // A pending delayed preview goes with the window without firing.
    m_timerPreview.Stop();
    OnDestroy();
    delete m_pEffect;
    m_pEffect = nullptr;
}

wxTextCtrl* CMainDlg::GetEdit(int nId) const
{
    return dynamic_cast<wxTextCtrl*>(FindWindow(nId));
}

wxChoice* CMainDlg::GetChoice(int nId) const
{
    return dynamic_cast<wxChoice*>(FindWindow(nId));
}

// The controls of the dialog in template order, which is also the tab order.
void CMainDlg::CreateControls()
{
    CDialogLayout layout(this);
    auto label = [&](int nId, const char* pszText, int x, int y, int w, int h, long nAlign) {
        wxStaticText* p = new wxStaticText(this, nId, U8(pszText), wxDefaultPosition, wxDefaultSize,
                                           nAlign | wxST_NO_AUTORESIZE);
        layout.Add(p, x, y, w, h, CDialogLayout::LABEL,
                   nAlign == wxALIGN_RIGHT ? CDialogLayout::ANCHOR_RIGHT : CDialogLayout::ANCHOR_LEFT);
        return p;
    };
    auto button = [&](int nId, const char* pszText, int x, int y, int w, int h) {
        wxButton* p = new wxButton(this, nId, U8(pszText), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        layout.Add(p, x, y, w, h, CDialogLayout::BUTTON, CDialogLayout::ANCHOR_CENTRE);
        return p;
    };
    auto edit = [&](int nId, int x, int y, int w, int h) {
        wxTextCtrl* p = new wxTextCtrl(this, nId, wxEmptyString);
        layout.Add(p, x, y, w, h, CDialogLayout::EDIT);
        return p;
    };
    auto updown = [&](int nId) {
        CUpDownCtrl* p = new CUpDownCtrl(this, nId);
        return p;
    };
    auto choice = [&](int nId, std::initializer_list<const char*> items, int x, int y, int w) {
        wxArrayString strs;
        for (const char* psz : items)
            strs.Add(U8(psz));
        wxChoice* p = new wxChoice(this, nId, wxDefaultPosition, wxDefaultSize, strs);
        layout.Add(p, x, y, w, 14, CDialogLayout::CHOICE);
        return p;
    };
    auto placeholder = [&](int nId, int x, int y, int w, int h) {
        wxWindow* p = new wxWindow(this, nId);
        p->Hide();
        layout.Add(p, x, y, w, h, CDialogLayout::FIXED);
        return p;
    };

    label(wxID_ANY, "画像ファイルをここへドラッグ＆ドロップすると反射効果を付けてOutputフォルダへ書き出します（複数可能）。",
          7, 7, 353, 8, wxALIGN_LEFT);
    layout.Add(new wxStaticBox(this, wxID_ANY, U8("設定(&S)")), 7, 26, 190, 189, CDialogLayout::FRAME);
    label(IDC_BGCOLOR_LABEL, "背景色(&B) :  ", 34, 40, 47, 8, wxALIGN_RIGHT);
    placeholder(IDC_COLOR_SWATCH, 81, 39, 52, 31);
    button(IDC_WHITE, "白", 81, 73, 21, 14);
    button(IDC_BLACK, "黒", 104, 73, 21, 14);
    button(IDC_OTHER_COLOR, "その他(&O)...", 127, 73, 50, 14);

    label(wxID_ANY, "反射の高さ(&H) :  ", 22, 94, 59, 14, wxALIGN_RIGHT);
    wxTextCtrl* pHeight = edit(IDC_HEIGHT, 81, 94, 40, 14);
    m_spinHeight = updown(IDC_HEIGHT_SPIN);
    choice(IDC_HEIGHT_UNIT, {"pixel", "％"}, 123, 94, 39);

    label(wxID_ANY, "反射の不透明度(&A) :  ", 15, 114, 66, 14, wxALIGN_RIGHT);
    wxTextCtrl* pAlphaBegin = edit(IDC_ALPHA_BEGIN, 81, 114, 40, 14);
    m_spinAlphaBegin = updown(IDC_ALPHA_BEGIN_SPIN);
    label(wxID_ANY, "％ →", 123, 117, 17, 8, wxALIGN_LEFT);
    wxTextCtrl* pAlphaEnd = edit(IDC_ALPHA_END, 141, 115, 40, 14);
    m_spinAlphaEnd = updown(IDC_ALPHA_END_SPIN);
    label(wxID_ANY, "％", 183, 117, 8, 8, wxALIGN_LEFT);

    label(wxID_ANY, "反射への距離(&D) :  ", 22, 134, 59, 14, wxALIGN_RIGHT);
    wxTextCtrl* pDistance = edit(IDC_DISTANCE, 81, 134, 40, 14);
    m_spinDistance = updown(IDC_DISTANCE_SPIN);
    label(wxID_ANY, "pixel", 123, 136, 15, 8, wxALIGN_LEFT);

    label(wxID_ANY, "反射画像のぼかし(&L) :  ", 12, 154, 69, 12, wxALIGN_RIGHT);
    choice(IDC_BLUR, {"無し", "弱"}, 81, 154, 49);
    label(wxID_ANY, "出力形式(&E) :  ", 12, 175, 69, 12, wxALIGN_RIGHT);
    choice(IDC_OUTPUT_MODE, {"JPEG", "PNG", "PNG（αチャンネル付き）"}, 81, 174, 99);
    label(IDC_QUALITY_LABEL, "JPEG品質 :", 81, 191, 38, 14, wxALIGN_LEFT);
    wxTextCtrl* pQuality = edit(IDC_QUALITY, 120, 191, 40, 14);
    m_spinQuality = updown(IDC_QUALITY_SPIN);
    label(IDC_QUALITY_RANGE, "(0～100)", 164, 194, 28, 8, wxALIGN_LEFT);

    label(wxID_ANY, "サンプル :", 204, 26, 99, 8, wxALIGN_LEFT);
    placeholder(IDC_SAMPLE, 204, 36, 156, 179);
    button(IDC_RESET, "設定を初期値に戻す(&I)", 7, 223, 86, 14);
    button(IDC_OPEN_OUTPUT, "Outputフォルダを開く(&U)", 204, 223, 102, 14);
    button(wxID_CANCEL, "終了", 310, 223, 50, 14);

    layout.Apply(367, 244);

    // Each up-down sits at its buddy's right edge, inside the buddy's place;
    // the buddy gives up that much of its width.
    const int nSpinWidth = std::max(layout.ToPixels(0, 0, 10, 14).width, m_spinHeight->GetBestSize().x);
    const std::pair<CUpDownCtrl*, wxTextCtrl*> spins[] = {
        {m_spinHeight, pHeight}, {m_spinAlphaBegin, pAlphaBegin}, {m_spinAlphaEnd, pAlphaEnd},
        {m_spinDistance, pDistance}, {m_spinQuality, pQuality}};
    for (const auto& spin : spins)
    {
        wxRect rc = spin.second->GetRect();
        spin.second->SetSize(rc.x, rc.y, rc.width - nSpinWidth, rc.height);
        spin.first->SetSize(rc.x + rc.width - nSpinWidth, rc.y, nSpinWidth, rc.height);
        spin.first->SetBuddy(spin.second);
    }
}

void CMainDlg::OnInitDialog()
{
    // The first data exchange: empty texts, no selections.
    UpdateData(false);

    if (m_icon.IsOk())
    {
        wxIconBundle icons;
        icons.AddIcon(m_icon);
        wxIcon iconSmall;
        iconSmall.CopyFromBitmap(wxBitmap(LoadIconImage(16)));
        if (iconSmall.IsOk())
            icons.AddIcon(iconSmall);
        SetIcons(icons);
    }

    CVersionInfo version;
    version.Read(GetModulePath());
    SetTitle(wxString::Format("%s Ver.%s %s", wxTheApp ? wxTheApp->GetAppName() : wxString("Pondglass"),
                              U8(version.GetFileVersion().c_str()), U8(version.GetLegalCopyright().c_str())));

    // Swatch and preview over their hidden placeholders.
    wxWindow* pSwatchPlace = FindWindow(IDC_COLOR_SWATCH);
    wxWindow* pSamplePlace = FindWindow(IDC_SAMPLE);
    m_wndColor.Create(this, pSwatchPlace->GetRect());
    m_wndPreview.Create(this, pSamplePlace->GetRect());
    // Right after the placeholders in the z-order, so the tab order is kept.
    m_wndColor.MoveAfterInTabOrder(pSwatchPlace);
    m_wndPreview.MoveAfterInTabOrder(pSamplePlace);

    // The height's arrows too work in 0..100 only; a typed height may be
    // up to 9999.
    for (CUpDownCtrl* pSpin : {m_spinQuality, m_spinHeight, m_spinDistance, m_spinAlphaEnd, m_spinAlphaBegin})
        pSpin->SetRange(0, 100);

    // Files dropped anywhere count: on the dialog, and on the edits and lists,
    // which on GTK would otherwise take the drop for their text.
    CFileDropTarget::Receiver receiver = [this](const std::vector<std::string>& paths) { PostDrop(paths); };
    SetDropTarget(new CFileDropTarget(receiver));
    for (int nId : {IDC_HEIGHT, IDC_ALPHA_BEGIN, IDC_ALPHA_END, IDC_DISTANCE, IDC_QUALITY, IDC_HEIGHT_UNIT, IDC_BLUR,
                    IDC_OUTPUT_MODE})
    {
        if (wxWindow* pCtrl = FindWindow(nId))
            pCtrl->SetDropTarget(new CFileDropTarget(receiver));
    }

    SettingsToControls();
    UpdatePreview(true);
    CentreOnScreen();
}

// Members <-> controls. Writing raises no change events (ChangeValue,
// SetSelection), so showing the settings starts no preview timer.
bool CMainDlg::UpdateData(bool bSaveAndValidate)
{
    struct TextLink
    {
        int nId;
        std::string* pStr;
    };
    struct IndexLink
    {
        int nId;
        int* pIndex;
    };
    const TextLink texts[] = {{IDC_HEIGHT, &m_strHeight},
                              {IDC_QUALITY, &m_strJpegQuality},
                              {IDC_DISTANCE, &m_strDistance},
                              {IDC_ALPHA_END, &m_strAlphaEnd},
                              {IDC_ALPHA_BEGIN, &m_strAlphaBegin}};
    const IndexLink indexes[] = {{IDC_BLUR, &m_nBlurMode}, {IDC_OUTPUT_MODE, &m_nOutputMode}, {IDC_HEIGHT_UNIT, &m_nHeightUnit}};

    for (const IndexLink& link : indexes)
    {
        wxChoice* pChoice = GetChoice(link.nId);
        if (!pChoice)
            return false;
        if (bSaveAndValidate)
        {
            *link.pIndex = pChoice->GetSelection();  // none: -1
        }
        else
        {
            // An index outside the items leaves the list without a selection.
            int nIndex = *link.pIndex;
            pChoice->SetSelection(nIndex >= 0 && nIndex < static_cast<int>(pChoice->GetCount()) ? nIndex : wxNOT_FOUND);
        }
    }
    for (const TextLink& link : texts)
    {
        wxTextCtrl* pEdit = GetEdit(link.nId);
        if (!pEdit)
            return false;
        if (bSaveAndValidate)
            *link.pStr = ToStd(pEdit->GetValue());
        else
            pEdit->ChangeValue(U8(link.pStr->c_str()));
    }
    return true;
}

void CMainDlg::SettingsToControls()
{
    m_nBlurMode = m_pEffect->BlurMode;
    m_nOutputMode = m_pEffect->OutputMode;
    m_strAlphaBegin = IntToString(m_pEffect->AlphaBegin);
    m_strAlphaEnd = IntToString(m_pEffect->AlphaEnd);
    m_strDistance = IntToString(m_pEffect->Distance);
    m_strHeight = IntToString(m_pEffect->Height);
    m_nHeightUnit = m_pEffect->HeightUnit;
    m_strJpegQuality = IntToString(m_pEffect->JpegQuality);
    m_wndColor.m_crColor = m_pEffect->BGColor;
    if (m_wndColor.GetHandle())
        m_wndColor.Refresh();
    UpdateData(false);
}

bool CMainDlg::ControlsToSettings()
{
    if (!UpdateData(true))
        return false;
    m_pEffect->BlurMode = m_nBlurMode;
    m_pEffect->OutputMode = m_nOutputMode;
    m_pEffect->AlphaBegin = ClampInt(ParseInt(m_strAlphaBegin), 0, 100);
    m_pEffect->AlphaEnd = ClampInt(ParseInt(m_strAlphaEnd), 0, 100);
    m_pEffect->Distance = ClampInt(ParseInt(m_strDistance), 0, 100);
    m_pEffect->Height = ClampInt(ParseInt(m_strHeight), 0, 9999);
    m_pEffect->HeightUnit = m_nHeightUnit;
    m_pEffect->JpegQuality = ClampInt(ParseInt(m_strJpegQuality), 0, 100);
    m_pEffect->BGColor = m_wndColor.m_crColor;
    return true;
}

void CMainDlg::UpdateControlStates()
{
    struct State
    {
        int nId;
        bool bEnable;
    };
    const State states[] = {
        {IDC_BGCOLOR_LABEL, m_nOutputMode != 2},
        {IDC_WHITE, m_nOutputMode != 2},
        {IDC_BLACK, m_nOutputMode != 2},
        {IDC_OTHER_COLOR, m_nOutputMode != 2},
        {IDC_QUALITY_LABEL, m_nOutputMode == 0},
        {IDC_QUALITY, m_nOutputMode == 0},
        {IDC_QUALITY_SPIN, m_nOutputMode == 0},
        {IDC_QUALITY_RANGE, m_nOutputMode == 0},
        {0, false},
    };
    for (const State* p = states; p->nId != 0; ++p)
    {
        if (wxWindow* pCtrl = FindWindow(p->nId))
            pCtrl->Enable(p->bEnable);
    }
}

void CMainDlg::UpdatePreview(bool bImmediate)
{
    if (!bImmediate)
    {
        // Starting the one-shot timer again restarts the 300 ms, so a run of
        // edits renders once, 300 ms after the last of them.
        m_timerPreview.StartOnce(PREVIEW_DELAY_MS);
        return;
    }

    m_timerPreview.Stop();
    ControlsToSettings();
    UpdateControlStates();

    if (m_dibSample.IsEmpty())
    {
        std::string strError;
        try
        {
            CPngCodec::ReadPngResource(m_dibSample, IDR_SAMPLE_PNG, strError);
        }
        catch (...)
        {
            m_dibSample.Destroy();
        }
        if (m_dibSample.IsEmpty())
            return;  // the preview keeps what it showed; the next update tries again
    }

    CDib dibRendered;
    try
    {
        m_pEffect->Apply(m_dibSample, dibRendered, nullptr);
    }
    catch (const std::bad_alloc&)
    {
        dibRendered.Destroy();
    }
    m_wndPreview.ShowImage(dibRendered, m_pEffect->BGColor);
}

void CMainDlg::OnTimer(wxTimerEvent&)
{
    UpdatePreview(true);
}

void CMainDlg::OnSelChange(wxCommandEvent&)
{
    UpdatePreview(true);
}

void CMainDlg::OnEditChange(wxCommandEvent&)
{
    UpdatePreview(false);
}

void CMainDlg::SetColor(COLORREF crColor)
{
    m_wndColor.m_crColor = crColor;
    if (m_wndColor.GetHandle())
        m_wndColor.Refresh();
    UpdatePreview(true);
}

void CMainDlg::OnWhite(wxCommandEvent&)
{
    SetColor(0xFFFFFF);
}

void CMainDlg::OnBlack(wxCommandEvent&)
{
    SetColor(0x000000);
}

void CMainDlg::OnOtherColor(wxCommandEvent&)
{
    // The chooser opens expanded and starts from black, not from the current
    // background colour.
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(*wxBLACK);
    wxColourDialog dlg(this, &data);
    if (dlg.ShowModal() != wxID_OK)
        return;
    wxColour cr = dlg.GetColourData().GetColour();
    if (cr.IsOk())
        SetColor(MakeRGB(cr.Red(), cr.Green(), cr.Blue()));
}

void CMainDlg::OnReset(wxCommandEvent&)
{
    delete m_pEffect;
    m_pEffect = new CReflectionEffect;
    SettingsToControls();
    UpdatePreview(true);
}

void CMainDlg::OnOpenOutput(wxCommandEvent&)
{
    // The file manager is started with an argument vector (xdg-open and the
    // folder), never through a shell. Its result is not looked at.
    std::string strFolder = GetOutputDir();
    wxLaunchDefaultApplication(wxString(strFolder.c_str(), *wxConvFileName));
}

void CMainDlg::OnOK(wxCommandEvent&)
{
    // Enter neither closes the dialog nor reads the controls.
}

void CMainDlg::OnSysCommand(wxCommandEvent& event)
{
    if ((event.GetId() & ~0xF) == IDM_ABOUT)
        ShowAbout();
    else
        event.Skip();
}

void CMainDlg::ShowAbout()
{
    CAboutDlg dlg(this);
    dlg.ShowModal();
}

void CMainDlg::OnContextMenu(wxContextMenuEvent& event)
{
    // GTK offers no way into the window's system menu; the About item is
    // offered here instead.
    wxMenu menu;
    menu.Append(IDM_ABOUT, U8(IDS_ABOUT_TEXT));
    wxPoint pt = event.GetPosition();
    PopupMenu(&menu, pt == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(pt));
}

void CMainDlg::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1 && event.GetModifiers() == wxMOD_NONE)
    {
        ShowAbout();
        return;
    }
    // The labels' access keys move the focus to the control after the label,
    // as in the dialog manager; GTK labels have no partner control of their
    // own. The buttons' keys are GTK's.
    if (event.GetModifiers() == wxMOD_ALT)
    {
        struct AccessKey
        {
            int nKey;
            int nTarget;
        };
        static const AccessKey keys[] = {
            {'S', IDC_WHITE},  {'B', IDC_WHITE}, {'H', IDC_HEIGHT},      {'A', IDC_ALPHA_BEGIN},
            {'D', IDC_DISTANCE}, {'L', IDC_BLUR}, {'E', IDC_OUTPUT_MODE},
        };
        int nKey = event.GetKeyCode();
        if (nKey >= 'a' && nKey <= 'z')
            nKey = nKey - 'a' + 'A';
        for (const AccessKey& key : keys)
        {
            wxWindow* pTarget = FindWindow(key.nTarget);
            if (key.nKey == nKey && pTarget && pTarget->IsEnabled())
            {
                pTarget->SetFocus();
                if (wxTextCtrl* pEdit = dynamic_cast<wxTextCtrl*>(pTarget))
                    pEdit->SelectAll();
                return;
            }
        }
    }
    event.Skip();
}

void CMainDlg::OnDestroy()
{
    if (m_bSaved || !m_pEffect)
        return;
    m_bSaved = true;
    m_pEffect->ExchangeProfile(true);
}

void CMainDlg::PostDrop(const std::vector<std::string>& paths)
{
    // Run the conversion after the drop has been answered: a modal loop
    // inside the drop callback would keep the drag source waiting.
    CallAfter([this, paths]() { OnDropFiles(paths); });
}

void CMainDlg::OnDropFiles(const std::vector<std::string>& paths)
{
    if (paths.empty() || !IsEnabled())
        return;
    m_timerPreview.Stop();  // no preview follows the conversion
    ControlsToSettings();
    UpdateControlStates();

    // The main dialog is the owner: the progress dialog shows centred on it.
    CProgressDlg dlg(m_pEffect, this);
    for (const std::string& strPath : paths)
        dlg.AddPath(strPath);
    {
        // The main dialog takes no input while the job reads the settings.
        wxWindowDisabler disabler(&dlg);
        dlg.ShowModal();
    }
    // dlg's destruction waits for the worker's last clean-up.
}
