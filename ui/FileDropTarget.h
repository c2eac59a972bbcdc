// CFileDropTarget: takes files dropped onto a window and hands their paths
// (file-system bytes, in drop order) to a receiver. The main dialog puts one
// on itself and one on each edit and list, since a GTK text entry takes drops
// for itself unless it has a target of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dnd.h>

class CFileDropTarget : public wxFileDropTarget
{
public:
    typedef std::function<void(const std::vector<std::string>&)> Receiver;

    explicit CFileDropTarget(Receiver receiver) : m_receiver(std::move(receiver)) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;

private:
    Receiver m_receiver;
};
