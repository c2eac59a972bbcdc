// CFileDropTarget: converts the dropped names back to file-system bytes.
#include "ui/FileDropTarget.h"

bool CFileDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    std::vector<std::string> paths;
    paths.reserve(filenames.size());
    for (const wxString& strName : filenames)
    {
        // Back to the bytes of the name on disk, whatever the locale; a name
        // the file-name conversion cannot express falls back to UTF-8.
        auto buf = strName.fn_str();
        if (buf.data() && (buf.length() > 0 || strName.empty()))
            paths.emplace_back(buf.data(), buf.length());
        else
            paths.emplace_back(strName.utf8_str().data());
    }
    if (m_receiver)
        m_receiver(paths);
    return true;
}

wxDragResult CFileDropTarget::OnDragOver(wxCoord, wxCoord, wxDragResult def)
{
    // A drop is a copy; a source that offers only a move still gets one.
    return def == wxDragNone ? wxDragNone : wxDragCopy;
}
