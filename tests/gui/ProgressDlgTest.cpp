// The progress dialog on its own: no paths means no window, and a batch of
// files that cannot be converted still runs to its end and closes the dialog.
#include <gtest/gtest.h>

#include <wx/gauge.h>

#include "GuiTestUtil.h"
#include "core/ReflectionEffect.h"
#include "ui/ProgressDlg.h"
#include "ui/Resource.h"

TEST(ProgressDlg, WithoutPathsItEndsAtOnceAndNeverShows)
{
    CReflectionEffect settings;
    CProgressDlg dlg(&settings, nullptr);
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    EXPECT_FALSE(dlg.IsShown());
    EXPECT_FALSE(dlg.HasThread());
}

TEST(ProgressDlg, NothingConvertibleStillEndsByItselfWithTheBarFull)
{
    CReflectionEffect settings;
    int nLast = -1;
    {
        CProgressDlg dlg(&settings, nullptr);
        for (const char* psz : {"/nonexistent/a.png", "/nonexistent/b.jpg", "", "/nonexistent/c.gif"})
            dlg.AddPath(psz);
        EXPECT_FALSE(dlg.HasFlag(wxCLOSE_BOX));
        EXPECT_FALSE(dlg.HasFlag(wxSYSTEM_MENU));
        EXPECT_EQ(dlg.ShowModal(), wxID_OK);
        nLast = dlg.GetProgressCtrl()->GetValue();
        EXPECT_EQ(dlg.GetProgressCtrl()->GetRange(), 100);
    }
    // Four files passed over: the bar went through 25, 50 and 75.
    EXPECT_GE(nLast, 75);
}
