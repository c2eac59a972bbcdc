// Dialog font, program path and icon.
#include "ui/UiSupport.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>

#include <cstddef>

extern const unsigned char g_resICON[];
extern const std::size_t g_resICON_size;

wxFont GetDialogFont()
{
    static const wxString s_strFace = "IPAPGothic";
    wxFont font(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, s_strFace);
    if (!font.IsOk())
    {
        font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        font.SetPointSize(9);
    }
    return font;
}

std::string GetModulePath()
{
    wxString strPath = wxStandardPaths::Get().GetExecutablePath();
    auto buf = strPath.fn_str();
    return buf.data() ? std::string(buf.data(), buf.length()) : std::string();
}

wxImage LoadIconImage(int nSize)
{
    // Without a PNG handler wx would stop with a message box.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(g_resICON, g_resICON_size);
    wxLogNull noLog;  // a damaged icon is no reason for a message box
    wxImage img;
    if (!img.LoadFile(stream, wxBITMAP_TYPE_PNG))
        return wxImage();
    if (img.GetWidth() != nSize || img.GetHeight() != nSize)
        img.Rescale(nSize, nSize, wxIMAGE_QUALITY_HIGH);
    return img;
}
