// Drag source of the end-to-end drop test: a small window at the top-left
// corner of the screen, titled "pondglass-dragsource", that starts a drag of
// the files named on its command line as soon as the mouse is dragged with
// the left button held. It prints the drag's result ("copy", "none", ...)
// and stays open until it is killed, so a test may drag again.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/wx.h>

class CDragSourceApp : public wxApp
{
public:
    bool OnInit() override
    {
        for (int i = 1; i < argc; ++i)
            m_files.Add(argv[i]);
        wxFrame* pFrame = new wxFrame(nullptr, wxID_ANY, "pondglass-dragsource", wxPoint(0, 0), wxSize(160, 120),
                                      wxBORDER_NONE);
        wxWindow* pPanel = new wxWindow(pFrame, wxID_ANY);
        pPanel->SetBackgroundColour(*wxBLUE);
        pPanel->Bind(wxEVT_MOTION, [this, pPanel](wxMouseEvent& event) {
            if (!event.LeftIsDown() || m_bDragging)
                return;
            m_bDragging = true;
            wxFileDataObject data;
            for (const wxString& str : m_files)
                data.AddFile(str);
            wxDropSource source(data, pPanel);
            wxDragResult result = source.DoDragDrop(wxDrag_CopyOnly);
            const char* pszResult = result == wxDragCopy ? "copy" : result == wxDragNone ? "none" : "other";
            std::printf("%s\n", pszResult);
            std::fflush(stdout);
            m_bDragging = false;
        });
        pFrame->Show();
        std::printf("ready\n");
        std::fflush(stdout);
        return true;
    }

private:
    wxArrayString m_files;
    bool m_bDragging = false;
};

wxIMPLEMENT_APP_NO_MAIN(CDragSourceApp);

int main(int argc, char** argv)
{
    // The file names on the command line are UTF-8 bytes; under the C locale
    // wx cannot turn them into text (names with Japanese characters are
    // lost), so the helper starts itself again under a UTF-8 locale.
    const char* pszLocale = std::getenv("LC_ALL");
    if (!pszLocale || std::strcmp(pszLocale, "C.UTF-8") != 0)
    {
        setenv("LC_ALL", "C.UTF-8", 1);
        execv("/proc/self/exe", argv);
    }
    return wxEntry(argc, argv);
}
