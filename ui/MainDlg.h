// CMainDlg: the program's one main window, a modal dialog that holds every
// setting of the reflection effect, the colour swatch, the live preview on
// the built-in sample photo and the buttons to reset the settings and to open
// the Output folder. Files dropped anywhere on it are converted through the
// progress dialog. It owns the settings record of the run: loaded from
// "Config.ini" when the dialog is constructed, saved when it is destroyed.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/timer.h>

#include "core/Dib.h"
#include "ui/ColorSwatch.h"
#include "ui/PreviewWnd.h"

class wxChoice;
class wxTextCtrl;
class CReflectionEffect;
class CUpDownCtrl;

// Raises nValue to nLo if below, then lowers it to nHi if above.
int ClampInt(int nValue, int nLo, int nHi);
// "%d" of n.
std::string IntToString(int n);
// The number at the start of a text, as the C library's atoi reads it
// (white space, one sign, digits); no digits give 0. Values beyond the int
// range saturate instead of overflowing.
int ParseInt(const std::string& str);

class CMainDlg : public wxDialog
{
public:
    // Loads the settings record; creates the dialog and its controls and
    // shows the settings with a first preview.
    explicit CMainDlg(wxWindow* pParent);
    // Saves the settings (the record as it is, the controls are not read),
    // then deletes the record.
    ~CMainDlg() override;

    void SettingsToControls();
    bool ControlsToSettings();
    void UpdateControlStates();
    void UpdatePreview(bool bImmediate);

    // The conversion of dropped files (drop targets post here).
    void OnDropFiles(const std::vector<std::string>& paths);

    const CReflectionEffect* GetEffect() const { return m_pEffect; }
    const CPreviewWnd& GetPreview() const { return m_wndPreview; }
    const CColorSwatch& GetSwatch() const { return m_wndColor; }
    bool IsPreviewPending() const { return m_timerPreview.IsRunning(); }

    // The About box, modal (context menu, F1).
    void ShowAbout();

private:
    void CreateControls();
    void OnInitDialog();
    bool UpdateData(bool bSaveAndValidate);
    void SetColor(COLORREF crColor);

    wxTextCtrl* GetEdit(int nId) const;
    wxChoice* GetChoice(int nId) const;

    void OnTimer(wxTimerEvent& event);
    void OnSelChange(wxCommandEvent& event);
    void OnEditChange(wxCommandEvent& event);
    void OnWhite(wxCommandEvent& event);
    void OnBlack(wxCommandEvent& event);
    void OnOtherColor(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void OnOpenOutput(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnSysCommand(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnDestroy();

    void PostDrop(const std::vector<std::string>& paths);

    CColorSwatch m_wndColor;
    CReflectionEffect* m_pEffect = nullptr;
    CPreviewWnd m_wndPreview;
    CDib m_dibSample;
    CUpDownCtrl* m_spinQuality = nullptr;
    CUpDownCtrl* m_spinHeight = nullptr;
    CUpDownCtrl* m_spinDistance = nullptr;
    CUpDownCtrl* m_spinAlphaEnd = nullptr;
    CUpDownCtrl* m_spinAlphaBegin = nullptr;
    int m_nBlurMode = -1;
    int m_nOutputMode = -1;
    std::string m_strHeight;
    std::string m_strJpegQuality;
    std::string m_strDistance;
    std::string m_strAlphaEnd;
    std::string m_strAlphaBegin;
    int m_nHeightUnit = -1;
    wxIcon m_icon;
    wxTimer m_timerPreview;
    bool m_bSaved = false;

    wxDECLARE_EVENT_TABLE();
};
