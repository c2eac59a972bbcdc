// CUpDownCtrl: a compact pair of arrow buttons beside an edit (its buddy).
// A click (held: repeated) on the upper or lower half, or the Up and Down keys
// in the buddy, moves the number in the buddy by one within the range and
// writes it back as plain decimal text, which the buddy reports as a change
// like typing. GTK's own spin button is a wide horizontal -/+ pair that does
// not fit beside the program's narrow edits, hence this control.
#pragma once

#include <wx/timer.h>
#include <wx/window.h>

class wxTextCtrl;

class CUpDownCtrl : public wxWindow
{
public:
    CUpDownCtrl(wxWindow* pParent, wxWindowID nId);

    // Takes the buddy; the control does not own it.
    void SetBuddy(wxTextCtrl* pBuddy);
    wxTextCtrl* GetBuddy() const { return m_pBuddy; }
    void SetRange(int nLower, int nUpper);
    int GetPos() const { return m_nPos; }

    // One step up (+1) or down (-1), as a click on an arrow does.
    void Step(int nDelta);

    // The arrows take no keyboard focus: the control is no tab stop.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    enum EPart
    {
        PART_NONE,
        PART_UP,
        PART_DOWN
    };

    EPart HitTest(const wxPoint& pt) const;
    void DrawArrow(wxDC& dc, const wxRect& rc, bool bUp, bool bEnabled);

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnRepeat(wxTimerEvent& event);
    void OnBuddyKey(wxKeyEvent& event);

    void EndPress();

    wxTextCtrl* m_pBuddy = nullptr;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    EPart m_partPressed = PART_NONE;
    wxTimer m_timerRepeat;
};
