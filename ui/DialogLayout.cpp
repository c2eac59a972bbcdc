// CDialogLayout: dialog units to pixels, with the stretch that the toolkit's
// control sizes ask for.
#include "ui/DialogLayout.h"

#include <algorithm>
#include <cmath>

#include <wx/stattext.h>
#include <wx/window.h>

namespace
{

// A stretch beyond this would only come from a control that cannot fit at
// all (a very long text); such a control is left to grow on its own.
const double MAX_STRETCH = 2.0;

}  // namespace

CDialogLayout::CDialogLayout(wxWindow* pDialog) : m_pDialog(pDialog) {}

void CDialogLayout::Add(wxWindow* pControl, int x, int y, int w, int h, EKind kind, EAnchor anchor)
{
    m_items.push_back(Item{pControl, x, y, w, h, kind, anchor});
}

wxRect CDialogLayout::ToPixels(int x, int y, int w, int h) const
{
    wxPoint pt = m_pDialog->ConvertDialogToPixels(wxPoint(x, y));
    wxPoint pt2 = m_pDialog->ConvertDialogToPixels(wxPoint(x + w, y + h));
    int x0 = static_cast<int>(std::lround(pt.x * m_dStretchX));
    int y0 = static_cast<int>(std::lround(pt.y * m_dStretchY));
    int x1 = static_cast<int>(std::lround(pt2.x * m_dStretchX));
    int y1 = static_cast<int>(std::lround(pt2.y * m_dStretchY));
    return wxRect(x0, y0, x1 - x0, y1 - y0);
}

void CDialogLayout::Apply(int nWidth, int nHeight)
{
    // 1. The stretch: the largest ratio of need to room over the controls
    //    whose size matters along that axis.
    m_dStretchX = m_dStretchY = 1.0;
    for (const Item& item : m_items)
    {
        if (item.kind == FIXED || item.kind == FRAME || item.kind == WRAPPED)
            continue;
        wxSize best = item.pControl->GetBestSize();
        wxRect rc = ToPixels(item.x, item.y, item.w, item.h);
        if (item.kind != EDIT && rc.width > 0)
            m_dStretchX = std::max(m_dStretchX, std::min(MAX_STRETCH, double(best.x) / rc.width));
        if (rc.height > 0)
            m_dStretchY = std::max(m_dStretchY, std::min(MAX_STRETCH, double(best.y) / rc.height));
    }

    // 2. Place the controls.
    wxRect rcAll(ToPixels(0, 0, nWidth, nHeight));
    for (const Item& item : m_items)
    {
        wxRect rc = ToPixels(item.x, item.y, item.w, item.h);
        wxSize best = item.pControl->GetBestSize();
        switch (item.kind)
        {
        case FIXED:
        case FRAME:
            break;
        case WRAPPED:
            if (wxStaticText* pText = dynamic_cast<wxStaticText*>(item.pControl))
            {
                pText->Wrap(rc.width);
                rc.height = std::max(rc.height, pText->GetBestSize().y);
            }
            break;
        case LABEL:
        case EDIT:
        case BUTTON:
        case CHOICE:
        {
            int cx = (item.kind == EDIT) ? rc.width : std::max(rc.width, best.x);
            int cy = std::max(rc.height, best.y);
            if (item.kind == LABEL)
                cy = best.y;
            int dx = cx - rc.width;
            if (item.anchor == ANCHOR_RIGHT)
                rc.x -= dx;
            else if (item.anchor == ANCHOR_CENTRE)
                rc.x -= dx / 2;
            rc.y += (rc.height - cy) / 2;
            rc.width = cx;
            rc.height = cy;
            break;
        }
        }
        item.pControl->SetSize(rc);
        rcAll.Union(wxRect(rc.x, rc.y, rc.width, rc.height));
    }

    // 3. The dialog: its template size, or all controls plus a margin.
    wxRect rcMargin = ToPixels(0, 0, 7, 7);
    wxSize size(std::max(ToPixels(0, 0, nWidth, nHeight).width, rcAll.GetRight() + 1 + rcMargin.width),
                std::max(ToPixels(0, 0, nWidth, nHeight).height, rcAll.GetBottom() + 1 + rcMargin.height));
    m_pDialog->SetClientSize(size);
}
