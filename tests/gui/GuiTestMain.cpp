// Entry of the GUI tests: wx starts in the environment's SetUp, so listing
// the tests (gtest_discover_tests) needs no display.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

namespace
{

int g_argc = 0;
char** g_argv = nullptr;

class CWxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(g_argc, g_argv)) << "no display: run under xvfb-run";
        ASSERT_TRUE(wxTheApp->CallOnInit());
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }

    void TearDown() override
    {
        if (wxTheApp)
            wxTheApp->OnExit();
        wxEntryCleanup();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_argc = argc;
    g_argv = argv;
    ::testing::AddGlobalTestEnvironment(new CWxEnvironment);
    return RUN_ALL_TESTS();
}
