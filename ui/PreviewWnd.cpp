// CPreviewWnd: canvas, composition and painting of the preview pane.
#include "ui/PreviewWnd.h"

#include <wx/dcclient.h>
#include <wx/image.h>

#include "core/Composition.h"

bool CPreviewWnd::Create(wxWindow* pParent, const wxRect& rc)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(pParent, wxID_ANY, rc.GetPosition(), rc.GetSize(), wxBORDER_SUNKEN))
        return false;
    Bind(wxEVT_PAINT, &CPreviewWnd::OnPaint, this);

    // The canvas is made once, at the client size, and never resized: the
    // dialog has a fixed size. It is black until the first ShowImage.
    wxSize size = GetClientSize();
    if (size.x > 0 && size.y > 0)
        m_dibCanvas.Create(size.x, size.y, 24);
    UpdateBitmap();
    return true;
}

void CPreviewWnd::ShowImage(const CDib& image, COLORREF crBackground)
{
    ++m_nShowCount;
    if (!m_dibCanvas.IsEmpty() && !image.IsEmpty())
    {
        ComposeOnto(m_dibCanvas, image, crBackground);
        UpdateBitmap();
    }
    Refresh();
}

void CPreviewWnd::UpdateBitmap()
{
    if (m_dibCanvas.IsEmpty())
        return;
    // BGR rows, bottom-up, into the RGB top-down rows of a wxImage.
    const int w = m_dibCanvas.m_nWidth;
    const int h = m_dibCanvas.m_nHeight;
    wxImage img(w, h, false);
    unsigned char* pDest = img.GetData();
    for (int y = 0; y < h; ++y)
    {
        const std::uint8_t* pSrc = m_dibCanvas.Row(y);
        for (int x = 0; x < w; ++x, pSrc += 3, pDest += 3)
        {
            pDest[0] = pSrc[2];
            pDest[1] = pSrc[1];
            pDest[2] = pSrc[0];
        }
    }
    m_bmpCanvas = wxBitmap(img);
}

void CPreviewWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!m_dibCanvas.IsEmpty() && m_bmpCanvas.IsOk())
        dc.DrawBitmap(m_bmpCanvas, 0, 0, false);
}
