// CDialogLayout: places the controls of a dialog by their dialog-unit
// rectangles. Dialog units come from the dialog's font (ConvertDialogToPixels);
// where the toolkit's controls need more room than the units give them (GTK
// buttons and lists are taller than a 14-unit row, some texts wider than their
// box), the whole grid is stretched along that axis just enough, so every
// control keeps its place relative to the others and gets the size it needs.
#pragma once

#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

class CDialogLayout
{
public:
    enum EKind
    {
        LABEL,    // one line of text, centred vertically in its rectangle
        WRAPPED,  // text wrapped to the rectangle's width, taller if needed
        EDIT,     // keeps its width, at least its natural height
        BUTTON,   // at least its natural size, centred on its rectangle
        CHOICE,   // at least its natural size; h is the closed height
        FRAME,    // group box, fills its rectangle
        FIXED,    // exactly its rectangle (placeholders, preview, bars)
    };

    // Horizontal anchor of a control that grows wider than its rectangle.
    enum EAnchor
    {
        ANCHOR_LEFT,
        ANCHOR_CENTRE,
        ANCHOR_RIGHT,
    };

    explicit CDialogLayout(wxWindow* pDialog);

    void Add(wxWindow* pControl, int x, int y, int w, int h, EKind kind, EAnchor anchor = ANCHOR_LEFT);

    // Measures the controls, decides the stretch, places them and sizes the
    // dialog to at least nWidth x nHeight units and to all of its controls
    // plus a margin.
    void Apply(int nWidth, int nHeight);

    // A rectangle in dialog units in pixels, with the stretch of Apply.
    wxRect ToPixels(int x, int y, int w, int h) const;

    double GetStretchX() const { return m_dStretchX; }
    double GetStretchY() const { return m_dStretchY; }

private:
    struct Item
    {
        wxWindow* pControl;
        int x, y, w, h;
        EKind kind;
        EAnchor anchor;
    };

    wxWindow* m_pDialog;
    std::vector<Item> m_items;
    double m_dStretchX = 1.0;
    double m_dStretchY = 1.0;
};
