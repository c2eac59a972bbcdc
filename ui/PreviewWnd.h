// CPreviewWnd: the preview pane of the main dialog. It keeps a 24-bit canvas
// of exactly its client size, made once when the window is created; ShowImage
// composes a rendered image onto it (core/Composition.h) and the pane paints
// the canvas 1:1. The background is never erased: the canvas covers it all.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include "core/Dib.h"

class CPreviewWnd : public wxWindow
{
public:
    CPreviewWnd() = default;

    // Creates the window at rc (parent's client coordinates) and its canvas.
    // May throw std::bad_alloc when the canvas cannot be had.
    bool Create(wxWindow* pParent, const wxRect& rc);

    // Shows only; no tab stop, no keyboard focus.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    // Composes the image (24- or 32-bit; an empty image leaves the canvas as
    // it is) onto the canvas and repaints the whole pane.
    void ShowImage(const CDib& image, COLORREF crBackground);

    const CDib& GetCanvas() const { return m_dibCanvas; }
    // How many times ShowImage ran (the preview loop's tests count renders).
    int GetShowCount() const { return m_nShowCount; }

private:
    void UpdateBitmap();
    void OnPaint(wxPaintEvent& event);

    CDib m_dibCanvas;
    wxBitmap m_bmpCanvas;  // the canvas as the toolkit draws it
    int m_nShowCount = 0;
};
