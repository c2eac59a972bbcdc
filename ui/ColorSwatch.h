// CColorSwatch: a small child window of the main dialog that shows the
// background colour as a solid area. Its colour is the dialog's working copy
// of the background colour; the dialog writes m_crColor and refreshes it.
#pragma once

#include <wx/window.h>

#include "core/Dib.h"

class CColorSwatch : public wxWindow
{
public:
    CColorSwatch() = default;

    bool Create(wxWindow* pParent, const wxRect& rc);

    // Shows only; no tab stop, no keyboard focus.
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return false; }

    COLORREF m_crColor = 0;

private:
    void OnPaint(wxPaintEvent& event);
};
