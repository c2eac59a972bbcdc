// CUpDownCtrl: drawing, mouse and key handling of the arrow pair.
#include "ui/UpDownCtrl.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

namespace
{

// A held arrow steps once on the press, again after the 400 ms delay, then every 60 ms: OnLeftDown
// starts the timer with the delay and OnRepeat rearms it with the rate.
const int REPEAT_DELAY_MS = 400;
const int REPEAT_RATE_MS = 60;

// The number at the start of a text the way atoi reads it; false when the
// text has no leading digits.
bool ParseLeadingInt(const wxString& str, int& nValue)
{
    // The buffer must outlive p, which points into it; digits, signs and white space are ASCII, so
    // the UTF-8 bytes read as the text does.
    wxScopedCharBuffer buf = str.utf8_str();
    const char* p = buf.data();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    const char* pDigits = p;
    if (*pDigits == '+' || *pDigits == '-')
        ++pDigits;
    // An empty text, or a sign with no digit after it, returns false and leaves nValue as the
    // caller set it.
    if (*pDigits < '0' || *pDigits > '9')
        return false;
    long long n = 0;
    for (const char* q = pDigits; *q >= '0' && *q <= '9'; ++q)
        n = std::min(n * 10 + (*q - '0'), 10000000000LL);
    // The sign is read at p, since pDigits has already moved past it.
    if (*p == '-')
        n = -n;
    // Saturates to the int range, e.g. "-99999999999" gives -2147483648.
    nValue = static_cast<int>(std::max(-2147483647LL - 1, std::min(n, 2147483647LL)));
    return true;
}

}  // namespace

CUpDownCtrl::CUpDownCtrl(wxWindow* pParent, wxWindowID nId)
    : wxWindow(pParent, nId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_timerRepeat(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CUpDownCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CUpDownCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &CUpDownCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CUpDownCtrl::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CUpDownCtrl::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &CUpDownCtrl::OnRepeat, this);
}

wxSize CUpDownCtrl::DoGetBestSize() const
{
    return FromDIP(wxSize(18, 26));
}

void CUpDownCtrl::SetBuddy(wxTextCtrl* pBuddy)
{
    // The old buddy is unbound first so its arrow keys no longer step this control.
    if (m_pBuddy)
        m_pBuddy->Unbind(wxEVT_KEY_DOWN, &CUpDownCtrl::OnBuddyKey, this);
    m_pBuddy = pBuddy;
    if (m_pBuddy)
        m_pBuddy->Bind(wxEVT_KEY_DOWN, &CUpDownCtrl::OnBuddyKey, this);
}

void CUpDownCtrl::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    // Keeps the position inside the new range, e.g. position 150 with range 0..100 becomes 100.
    m_nPos = std::max(m_nLower, std::min(m_nPos, m_nUpper));
}

void CUpDownCtrl::Step(int nDelta)
{
    // The position starts from the buddy's number (as far as it lies in the
    // range); a text without a number leaves the last position.
    int nValue = m_nPos;
    // "12abc" reads as 12; a number outside the range is clamped first, so with 0..100 and "250"
    // an up step stays at 100.
    if (m_pBuddy && ParseLeadingInt(m_pBuddy->GetValue(), nValue))
        m_nPos = std::max(m_nLower, std::min(nValue, m_nUpper));
    // The sum is taken in long long so a delta at the int limits cannot overflow.
    long long nNew = static_cast<long long>(m_nPos) + nDelta;
    m_nPos = static_cast<int>(std::max<long long>(m_nLower, std::min<long long>(nNew, m_nUpper)));

    if (m_pBuddy)
    {
        wxString strText = wxString::Format("%d", m_nPos);
        // Writing only on a difference raises no change event at a limit, where the text stays the
        // same.
        if (m_pBuddy->GetValue() != strText)
            m_pBuddy->SetValue(strText);  // raises the change event, like typing
    }
}

CUpDownCtrl::EPart CUpDownCtrl::HitTest(const wxPoint& pt) const
{
    wxSize size = GetClientSize();
    if (pt.x < 0 || pt.y < 0 || pt.x >= size.x || pt.y >= size.y)
        return PART_NONE;
    // The exact middle row belongs to the lower half, e.g. a height of 26 gives rows 0..12 up and
    // 13..25 down.
    return (pt.y < size.y / 2) ? PART_UP : PART_DOWN;
}

void CUpDownCtrl::DrawArrow(wxDC& dc, const wxRect& rc, bool bUp, bool bEnabled)
{
    // Half the triangle's width is a quarter of the shorter side, at least 2, e.g. an 18 x 13 half
    // gives 3.
    int nHalf = std::max(2, std::min(rc.width, rc.height) / 4);
    wxPoint c(rc.x + rc.width / 2, rc.y + rc.height / 2);
    wxPoint pts[3];
    if (bUp)
    {
        pts[0] = wxPoint(c.x - nHalf, c.y + nHalf / 2);
        pts[1] = wxPoint(c.x + nHalf, c.y + nHalf / 2);
        pts[2] = wxPoint(c.x, c.y - nHalf / 2 - 1);
    }
    else
    {
        pts[0] = wxPoint(c.x - nHalf, c.y - nHalf / 2);
        pts[1] = wxPoint(c.x + nHalf, c.y - nHalf / 2);
        pts[2] = wxPoint(c.x, c.y + nHalf / 2 + 1);
    }
    wxColour cr = wxSystemSettings::GetColour(bEnabled ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(wxPen(cr));
    dc.SetBrush(wxBrush(cr));
    dc.DrawPolygon(3, pts);
}

void CUpDownCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxSize size = GetClientSize();
    // With the paint background style nothing erases first, so the whole client area is cleared
    // here.
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();

    bool bEnabled = IsThisEnabled();
    // The same split as HitTest, so the drawn halves match the halves that react to clicks.
    int nSplit = size.y / 2;
    wxRect rcUp(0, 0, size.x, nSplit);
    wxRect rcDown(0, nSplit, size.x, size.y - nSplit);
    wxRendererNative& renderer = wxRendererNative::Get();
    int nFlagsUp = bEnabled ? 0 : static_cast<int>(wxCONTROL_DISABLED);
    int nFlagsDown = nFlagsUp;
    if (m_partPressed == PART_UP)
        nFlagsUp |= wxCONTROL_PRESSED;
    if (m_partPressed == PART_DOWN)
        nFlagsDown |= wxCONTROL_PRESSED;
    renderer.DrawPushButton(this, dc, rcUp, nFlagsUp);
    renderer.DrawPushButton(this, dc, rcDown, nFlagsDown);
    DrawArrow(dc, rcUp, true, bEnabled);
    DrawArrow(dc, rcDown, false, bEnabled);
}

void CUpDownCtrl::OnLeftDown(wxMouseEvent& event)
{
    EPart part = HitTest(event.GetPosition());
    if (part == PART_NONE || !IsEnabled())
        return;
    m_partPressed = part;
    // The capture brings the release here even when the pointer has left the control, so EndPress
    // always runs.
    if (!HasCapture())
        CaptureMouse();
    Step(part == PART_UP ? +1 : -1);
    m_timerRepeat.StartOnce(REPEAT_DELAY_MS);
    Refresh();
}

void CUpDownCtrl::OnLeftUp(wxMouseEvent&)
{
    EndPress();
}

void CUpDownCtrl::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    m_partPressed = PART_NONE;
    m_timerRepeat.Stop();
    Refresh();
}

void CUpDownCtrl::EndPress()
{
    m_timerRepeat.Stop();
    if (HasCapture())
        ReleaseMouse();
    if (m_partPressed != PART_NONE)
    {
        m_partPressed = PART_NONE;
        Refresh();
    }
}

void CUpDownCtrl::OnRepeat(wxTimerEvent&)
{
    if (m_partPressed == PART_NONE || !IsEnabled())
    {
        EndPress();
        return;
    }
    // Repeat only while the pointer is still over the pressed half.
    if (HitTest(ScreenToClient(wxGetMousePosition())) == m_partPressed)
        Step(m_partPressed == PART_UP ? +1 : -1);
    // The timer keeps running while the pointer is off the half, so moving back over it resumes
    // the stepping.
    m_timerRepeat.StartOnce(REPEAT_RATE_MS);
}

void CUpDownCtrl::OnBuddyKey(wxKeyEvent& event)
{
    // Only unmodified Up and Down step; every other key, Shift+Up included, goes on to the edit.
    if (IsEnabled() && event.GetModifiers() == wxMOD_NONE)
    {
        if (event.GetKeyCode() == WXK_UP)
        {
            Step(+1);
            return;
        }
        if (event.GetKeyCode() == WXK_DOWN)
        {
            Step(-1);
            return;
        }
    }
    event.Skip();
}
