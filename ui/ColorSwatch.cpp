// CColorSwatch: fills its whole client area with m_crColor.
#include "ui/ColorSwatch.h"

#include <wx/dcclient.h>

bool CColorSwatch::Create(wxWindow* pParent, const wxRect& rc)
{
    // Set before Create so the toolkit does not erase the background; OnPaint covers the whole
    // client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(pParent, wxID_ANY, rc.GetPosition(), rc.GetSize(), wxBORDER_SUNKEN))
        return false;
    Bind(wxEVT_PAINT, &CColorSwatch::OnPaint, this);
    return true;
}

void CColorSwatch::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // m_crColor is unpacked with the COLORREF accessors.
    wxColour cr(GetRValue(m_crColor), GetGValue(m_crColor), GetBValue(m_crColor));
    // No pen, so the brush alone fills the area without a drawn outline.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(cr));
    wxSize size = GetClientSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
}
