// The main dialog driven like a user would: settings shown and read back with
// their clamps, the enable table, the delayed preview, reset, colours, the
// settings file on close and start, keys, the About box and a file drop.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <atomic>
#include <thread>

#include "GuiTestUtil.h"
#include "XTestTools.h"
#include "batch/Folders.h"
#include "codecs/JpegCodec.h"
#include "codecs/PngCodec.h"
#include "core/ReflectionEffect.h"
#include "ui/AboutDlg.h"
#include "ui/MainDlg.h"
#include "ui/ProgressDlg.h"
#include "ui/Resource.h"

namespace fs = std::filesystem;

namespace
{

// The settings file sits beside the test executable; SetUp deletes it before opening and TearDown
// after closing, so each test starts from the built-in defaults and leaves no file behind for the
// next one.
std::string ConfigPath()
{
    return TestModuleDir() + "Config.ini";
}

// One canvas pixel of the preview as 0x00BBGGRR.
COLORREF CanvasAt(const CMainDlg& dlg, int x, int y)
{
    // The canvas keeps 24-bit pixels as blue, green, red bytes, so p[2] is red and goes first into
    // MakeRGB; nothing checks x and y, so they must lie inside the canvas.
    const CDib& canvas = dlg.GetPreview().GetCanvas();
    const std::uint8_t* p = canvas.Row(y) + 3 * x;
    return MakeRGB(p[2], p[1], p[0]);
}

// Each test gets a freshly shown main dialog. Tests that need a modal run or a prepared settings
// file call Close first and Open again at the end, so TearDown still has a dialog to close and
// save.
class MainDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A missing file makes std::remove fail, which is ignored; the point is only that the
        // dialog opens without saved settings.
        std::remove(ConfigPath().c_str());
        Open();
    }

    void TearDown() override
    {
        Close();
        std::remove(ConfigPath().c_str());
    }

    void Open()
    {
        m_pDlg = new CMainDlg(nullptr);
        m_pDlg->Show();
        // The short loop run lets the first paint and any posted calls happen, so the initial
        // preview already exists when a test starts looking.
        RunLoopFor(30);
    }

    // Destroys the dialog as the end of the modal run does: the settings are
    // saved on the way.
    void Close()
    {
        delete m_pDlg;
        m_pDlg = nullptr;
        // Runs the loop once more so work posted while the dialog was torn down is handled before
        // the file is read or a new dialog opens.
        RunLoopFor(10);
    }

    bool IsEnabled(int nId) { return m_pDlg->FindWindow(nId)->IsEnabled(); }
    // dynamic_cast gives null for a window that is not a wxChoice, so nId must name a list
    // control.
    int Selection(int nId) { return dynamic_cast<wxChoice*>(m_pDlg->FindWindow(nId))->GetSelection(); }
    // GetShowCount counts renders of the preview; tests compare it before and after an action to
    // tell whether that action rendered.
    int Previews() { return m_pDlg->GetPreview().GetShowCount(); }

    CMainDlg* m_pDlg = nullptr;
};

TEST_F(MainDlgTest, ShowsTheDefaultsAndTheSampleWithItsReflectionAtOnce)
{
    EXPECT_EQ(GetText(m_pDlg, IDC_HEIGHT), "50");
    EXPECT_EQ(GetText(m_pDlg, IDC_ALPHA_BEGIN), "40");
    EXPECT_EQ(GetText(m_pDlg, IDC_ALPHA_END), "0");
    EXPECT_EQ(GetText(m_pDlg, IDC_DISTANCE), "2");
    EXPECT_EQ(GetText(m_pDlg, IDC_QUALITY), "90");
    EXPECT_EQ(Selection(IDC_HEIGHT_UNIT), 1);
    EXPECT_EQ(Selection(IDC_BLUR), 0);
    EXPECT_EQ(Selection(IDC_OUTPUT_MODE), 1);
    EXPECT_EQ(m_pDlg->GetSwatch().m_crColor, 0xFFFFFFu);

    // One render, no timer left running; the 180 x 218 result sits centred
    // on a white canvas.
    EXPECT_EQ(Previews(), 1);
    // The render at open is immediate rather than going through the delay timer, so nothing is
    // pending afterwards.
    EXPECT_FALSE(m_pDlg->IsPreviewPending());
    const CDib& canvas = m_pDlg->GetPreview().GetCanvas();
    ASSERT_FALSE(canvas.IsEmpty());
    ASSERT_GE(canvas.m_nWidth, 180);
    ASSERT_GE(canvas.m_nHeight, 218);
    EXPECT_EQ(CanvasAt(*m_pDlg, 0, 0), 0xFFFFFFu);
    // The result is centred, so a canvas 200 wide and 240 high would put its top-left at (10, 11).
    int left = (canvas.m_nWidth - 180) / 2, top = (canvas.m_nHeight - 218) / 2;
    CDib sample;
    std::string strError;
    ASSERT_TRUE(CPngCodec::ReadPngResource(sample, IDR_SAMPLE_PNG, strError));
    // The sample is 144 rows high (its bottom row is 143), so row 70, column 90 lies inside the
    // picture and must appear unchanged on the canvas.
    const std::uint8_t* p = sample.Row(70) + 3 * 90;
    EXPECT_EQ(CanvasAt(*m_pDlg, left + 90, top + 70), MakeRGB(p[2], p[1], p[0]));
    // Gap rows are background; the first reflection row is the bottom row
    // faded to 40 % into white.
    EXPECT_EQ(CanvasAt(*m_pDlg, left + 90, top + 144), 0xFFFFFFu);
    // 218 rows are 144 picture rows, a 2-row gap at 144 and 145, and 72 reflection rows (50 % of
    // 144) from row 146 on.
    const std::uint8_t* pBottom = sample.Row(143) + 3 * 90;
    // Fading into white at 40 %: a bottom-row red of 55 gives (55 - 255) * 0.4 + 255 = 175, cut to
    // an int.
    int nRed = static_cast<int>((pBottom[2] - 255) * 0.4 + 255);
    EXPECT_EQ(GetRValue(CanvasAt(*m_pDlg, left + 90, top + 146)), nRed);
}

TEST_F(MainDlgTest, TitleIsNameVersionAndCopyright)
{
    wxString strTitle = m_pDlg->GetTitle();
    EXPECT_EQ(strTitle, wxTheApp->GetAppName() + " Ver.1.00 Copyright (C) 2009 Pondglass");
}

TEST_F(MainDlgTest, NumbersAreClampedIntoTheRecordWhileTheEditsKeepTheText)
{
    struct Case
    {
        int nId;
        const char* pszText;
        // A pointer to member, so each case names the record field that the loop reads through
        // ->*.
        std::int32_t CReflectionEffect::*pField;
        int nExpected;
    } cases[] = {
        {IDC_ALPHA_BEGIN, "250", &CReflectionEffect::AlphaBegin, 100},
        {IDC_ALPHA_BEGIN, "150", &CReflectionEffect::AlphaBegin, 100},
        {IDC_ALPHA_END, "+7", &CReflectionEffect::AlphaEnd, 7},
        {IDC_HEIGHT, "12345", &CReflectionEffect::Height, 9999},
        {IDC_HEIGHT, "99999999999999", &CReflectionEffect::Height, 9999},
        {IDC_HEIGHT, "  42px", &CReflectionEffect::Height, 42},
        {IDC_HEIGHT, "abc", &CReflectionEffect::Height, 0},
        {IDC_DISTANCE, "-5", &CReflectionEffect::Distance, 0},
        {IDC_QUALITY, "letters", &CReflectionEffect::JpegQuality, 0},
        {IDC_QUALITY, "", &CReflectionEffect::JpegQuality, 0},
        {IDC_QUALITY, "75", &CReflectionEffect::JpegQuality, 75},
    };
    // For example, "250" clamps to the alpha top of 100, "  42px" gives the leading 42 after the
    // spaces, "abc" and the empty text give 0, and "-5" is raised to the distance floor of 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        TypeText(m_pDlg, c.nId, c.pszText);
        // Typing only starts the delay timer; waiting until nothing is pending makes sure the
        // record was read back before it is checked.
        ASSERT_TRUE(RunLoopUntil([&] { return !m_pDlg->IsPreviewPending(); }, 2000));
        EXPECT_EQ(m_pDlg->GetEffect()->*c.pField, c.nExpected);
        EXPECT_EQ(GetText(m_pDlg, c.nId), c.pszText);
    }
}

TEST_F(MainDlgTest, ClampAndParseHelpers)
{
    EXPECT_EQ(ClampInt(-5, 0, 100), 0);
    EXPECT_EQ(ClampInt(250, 0, 100), 100);
    EXPECT_EQ(ClampInt(50, 0, 100), 50);
    EXPECT_EQ(ParseInt(" \t-12abc"), -12);
    EXPECT_EQ(ParseInt("+"), 0);
    EXPECT_EQ(ParseInt("x1"), 0);
    // An input below the int range saturates to INT_MIN instead of wrapping.
    EXPECT_EQ(ParseInt("-99999999999"), INT_MIN);
    EXPECT_EQ(IntToString(-3), "-3");
}

TEST_F(MainDlgTest, OutputFormatEnablesColourAndQualityControls)
{
    const int colour[] = {IDC_BGCOLOR_LABEL, IDC_WHITE, IDC_BLACK, IDC_OTHER_COLOR};
    const int quality[] = {IDC_QUALITY_LABEL, IDC_QUALITY, IDC_QUALITY_SPIN, IDC_QUALITY_RANGE};
    struct Case
    {
        int nMode;
        bool bColour, bQuality;
    } cases[] = {{2, false, false}, {1, true, false}, {0, true, true}, {2, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nMode);
        int nBefore = Previews();
        SelectChoice(m_pDlg, IDC_OUTPUT_MODE, c.nMode);
        EXPECT_EQ(Previews(), nBefore + 1);  // a list choice renders at once
        EXPECT_EQ(m_pDlg->GetEffect()->OutputMode, c.nMode);
        for (int nId : colour)
            EXPECT_EQ(IsEnabled(nId), c.bColour) << nId;
        for (int nId : quality)
            EXPECT_EQ(IsEnabled(nId), c.bQuality) << nId;
        // The swatch stays enabled in every mode, even when the colour buttons beside it are
        // disabled.
        EXPECT_TRUE(m_pDlg->GetSwatch().IsEnabled());
    }
    // With alpha the preview shows the checkerboard: the top-left cell grey.
    EXPECT_EQ(CanvasAt(*m_pDlg, 0, 0), MakeRGB(245, 245, 245));
    // The pixel 16 to the right already lies in a white cell of the checkerboard.
    EXPECT_EQ(CanvasAt(*m_pDlg, 16, 0), 0xFFFFFFu);
}

TEST_F(MainDlgTest, ARunOfEditsRendersOnceAfterThePause)
{
    int nBefore = Previews();
    TypeText(m_pDlg, IDC_HEIGHT, "6");
    RunLoopFor(100);
    TypeText(m_pDlg, IDC_HEIGHT, "60");
    RunLoopFor(100);
    TypeText(m_pDlg, IDC_ALPHA_BEGIN, "80");
    // Each edit restarts the delay, and the delay is longer than 150 ms.
    RunLoopFor(150);
    // 350 ms after the first edit, but only 150 after the last: nothing yet.
    EXPECT_EQ(Previews(), nBefore);
    EXPECT_TRUE(m_pDlg->IsPreviewPending());
    // The record is only read when the timer fires, so Height still holds the default 50.
    EXPECT_EQ(m_pDlg->GetEffect()->Height, 50);

    ASSERT_TRUE(RunLoopUntil([&] { return Previews() > nBefore; }, 2000));
    // The extra 500 ms shows that no second render follows: the three edits end in one render.
    RunLoopFor(500);
    EXPECT_EQ(Previews(), nBefore + 1);
    EXPECT_EQ(m_pDlg->GetEffect()->Height, 60);
    EXPECT_EQ(m_pDlg->GetEffect()->AlphaBegin, 80);
}

TEST_F(MainDlgTest, ColourButtonWithinThePauseRendersBothChangesOnce)
{
    // Black first, so that the White click later is a real change and the baseline count includes
    // Black's own render.
    ClickButton(m_pDlg, IDC_BLACK);
    int nBefore = Previews();
    TypeText(m_pDlg, IDC_DISTANCE, "9");
    // A colour button renders at once, takes the typed distance with it and cancels the pending
    // timer, so the 450 ms wait adds no render.
    ClickButton(m_pDlg, IDC_WHITE);
    EXPECT_EQ(Previews(), nBefore + 1);
    EXPECT_EQ(m_pDlg->GetEffect()->Distance, 9);
    EXPECT_EQ(m_pDlg->GetEffect()->BGColor, 0xFFFFFFu);
    EXPECT_FALSE(m_pDlg->IsPreviewPending());
    RunLoopFor(450);
    EXPECT_EQ(Previews(), nBefore + 1);
}

TEST_F(MainDlgTest, ColourButtonsSetSwatchRecordAndPreviewBackground)
{
    ClickButton(m_pDlg, IDC_BLACK);
    EXPECT_EQ(m_pDlg->GetSwatch().m_crColor, 0u);
    EXPECT_EQ(m_pDlg->GetEffect()->BGColor, 0u);
    EXPECT_EQ(CanvasAt(*m_pDlg, 0, 0), 0u);
    ClickButton(m_pDlg, IDC_WHITE);
    EXPECT_EQ(m_pDlg->GetSwatch().m_crColor, 0xFFFFFFu);
    EXPECT_EQ(m_pDlg->GetEffect()->BGColor, 0xFFFFFFu);
    EXPECT_EQ(CanvasAt(*m_pDlg, 0, 0), 0xFFFFFFu);
}

TEST_F(MainDlgTest, ResetShowsTheDefaultsAndDisablesTheQuality)
{
    TypeText(m_pDlg, IDC_HEIGHT, "77");
    TypeText(m_pDlg, IDC_QUALITY, "12");
    SelectChoice(m_pDlg, IDC_OUTPUT_MODE, 0);
    SelectChoice(m_pDlg, IDC_BLUR, 1);
    SelectChoice(m_pDlg, IDC_HEIGHT_UNIT, 0);
    ClickButton(m_pDlg, IDC_BLACK);
    // Precondition: mode 0 has enabled quality, so the reset's disabling of it below can be seen.
    ASSERT_TRUE(IsEnabled(IDC_QUALITY));

    ClickButton(m_pDlg, IDC_RESET);
    EXPECT_EQ(GetText(m_pDlg, IDC_HEIGHT), "50");
    EXPECT_EQ(GetText(m_pDlg, IDC_QUALITY), "90");
    EXPECT_EQ(Selection(IDC_OUTPUT_MODE), 1);
    EXPECT_EQ(Selection(IDC_BLUR), 0);
    EXPECT_EQ(Selection(IDC_HEIGHT_UNIT), 1);
    EXPECT_EQ(m_pDlg->GetSwatch().m_crColor, 0xFFFFFFu);
    EXPECT_FALSE(IsEnabled(IDC_QUALITY));
    EXPECT_FALSE(m_pDlg->IsPreviewPending());  // showing the defaults starts no timer
    EXPECT_EQ(m_pDlg->GetEffect()->Height, 50);
    EXPECT_EQ(m_pDlg->GetEffect()->BGColor, 0xFFFFFFu);
}

TEST_F(MainDlgTest, SettingsAreWrittenOnCloseAndReadOnTheNextStart)
{
    TypeText(m_pDlg, IDC_HEIGHT, "120");
    SelectChoice(m_pDlg, IDC_HEIGHT_UNIT, 0);  // reads the controls at once
    SelectChoice(m_pDlg, IDC_OUTPUT_MODE, 0);
    ClickButton(m_pDlg, IDC_BLACK);
    // Typed but closed within the pause: the old value is what is saved.
    TypeText(m_pDlg, IDC_QUALITY, "33");
    Close();

    // Every field is written in this fixed order; HeightUnit and OutputMode 0 come from the lists
    // and BGColor 0 from the Black button.
    EXPECT_EQ(ReadFileText(ConfigPath()),
              "[General]\nBGColor=0\nHeight=120\nHeightUnit=0\nAlphaBegin=40\nAlphaEnd=0\nDistance=2\n"
              "BlurMode=0\nOutputMode=0\nJpegQuality=90\n");

    Open();
    EXPECT_EQ(GetText(m_pDlg, IDC_HEIGHT), "120");
    EXPECT_EQ(Selection(IDC_HEIGHT_UNIT), 0);
    EXPECT_EQ(Selection(IDC_OUTPUT_MODE), 0);
    EXPECT_EQ(m_pDlg->GetSwatch().m_crColor, 0u);
    // Output mode 0 read from the file enables the quality controls at start, just as choosing it
    // in the list does.
    EXPECT_TRUE(IsEnabled(IDC_QUALITY));
}

TEST_F(MainDlgTest, OutOfRangeValuesFromTheFileAreShownAndReadBack)
{
    // The dialog saves when it is destroyed, so it is closed before the file is written; otherwise
    // it would overwrite the file.
    Close();
    {
        std::FILE* pFile = std::fopen(ConfigPath().c_str(), "wb");
        ASSERT_TRUE(pFile);
        std::fputs("[General]\nOutputMode=7\nHeight=20000\nBlurMode=-3\n", pFile);
        std::fclose(pFile);
    }
    Open();
    // List indexes outside the entries leave those choices with no selection.
    EXPECT_EQ(Selection(IDC_OUTPUT_MODE), wxNOT_FOUND);
    EXPECT_EQ(Selection(IDC_BLUR), wxNOT_FOUND);
    // The edit shows the raw 20000; only the record is clamped.
    EXPECT_EQ(GetText(m_pDlg, IDC_HEIGHT), "20000");
    // The first preview has read the controls back: clamped, and -1 for a
    // list without a selection.
    EXPECT_EQ(m_pDlg->GetEffect()->Height, 9999);
    EXPECT_EQ(m_pDlg->GetEffect()->OutputMode, -1);
    EXPECT_EQ(m_pDlg->GetEffect()->BlurMode, -1);
}

TEST_F(MainDlgTest, EnterDoesNothingAndEscapeEndsTheModalRun)
{
    Close();
    // A dialog on the stack for a modal run; Close left m_pDlg null, and Open at the end gives
    // TearDown a dialog again.
    CMainDlg dlg(nullptr);
    wxTextCtrl* pEdit = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(IDC_HEIGHT));
    bool bStillOpenAfterEnter = false;
    int nStep = 0;
    // Real key presses (X test extension), one step per tick of a timer that
    // runs inside the modal loop.
    wxTimer steps;
    // At 100 ms per tick: tick 0 focuses the edit, tick 2 presses Enter, tick 5 records whether
    // the dialog is still up and presses Escape, and tick 30 (about 3 s in) ends the run.
    steps.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxUIActionSimulator sim;
        switch (nStep++)
        {
        case 0:
            dlg.Raise();
            pEdit->SetFocus();
            break;
        case 2:
            sim.Char(WXK_RETURN);
            break;
        case 5:
            bStillOpenAfterEnter = dlg.IsModal() && dlg.IsShown();
            sim.Char(WXK_ESCAPE);
            break;
        case 30:
            dlg.EndModal(-1);  // the key went nowhere: do not hang
            break;
        }
    });
    steps.Start(100);
    int nResult = dlg.ShowModal();
    steps.Stop();
    EXPECT_TRUE(bStillOpenAfterEnter);
    // Escape must have ended the run with wxID_CANCEL, not the -1 from the timeout step.
    EXPECT_EQ(nResult, wxID_CANCEL);
    Open();
}

TEST_F(MainDlgTest, CloseRequestEndsTheModalRun)
{
    Close();
    CMainDlg dlg(nullptr);
    // The close request is queued to run once the modal loop is going; the test expects it to end
    // the run with wxID_CANCEL.
    dlg.CallAfter([&] { dlg.Close(); });
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    Open();
}

// The Output folder goes to the desktop's opener as one argument of its own
// (here a stand-in xdg-open that records its arguments), never through a shell.
TEST_F(MainDlgTest, OpenOutputHandsTheFolderToTheOpenerAsOneArgument)
{
    const std::string strBin = TestModuleDir() + "fake-opener/";
    RemoveTree(strBin);
    fs::create_directories(strBin);
    const std::string strArgs = strBin + "args.txt";
    {
        std::FILE* pFile = std::fopen((strBin + "xdg-open").c_str(), "wb");
        ASSERT_TRUE(pFile);
        // The script prints each argument followed by "|" and renames its temp file into place, so
        // the args file appears only when complete; %% gives a literal % for the shell's printf.
        std::fprintf(pFile, "#!/bin/sh\nprintf '%%s|' \"$@\" > '%s.tmp' && mv '%s.tmp' '%s'\n", strArgs.c_str(),
                     strArgs.c_str(), strArgs.c_str());
        std::fclose(pFile);
        fs::permissions(strBin + "xdg-open", fs::perms::owner_all);
    }
    wxString strOldPath;
    wxGetEnv("PATH", &strOldPath);
    // The script's folder goes first in PATH, so the dialog finds it before any other opener.
    wxSetEnv("PATH", wxString::FromUTF8(strBin.c_str()) + ":" + strOldPath);
    ClickButton(m_pDlg, IDC_OPEN_OUTPUT);
    bool bRan = RunLoopUntil([&] { return fs::exists(strArgs); }, 5000);
    // PATH is restored before the assert, so a failure cannot leave it changed for later tests.
    wxSetEnv("PATH", strOldPath);
    ASSERT_TRUE(bRan) << "the opener was not started";
    // One argument gives the folder followed by exactly one "|"; a path split at a space would
    // show more.
    EXPECT_EQ(ReadFileText(strArgs), GetOutputDir() + "|");
    RemoveTree(strBin);
}

TEST_F(MainDlgTest, TabOrderFollowsTheTemplate)
{
    std::vector<int> ids;
    // Children come in creation order, which is also their keyboard tab order.
    for (wxWindow* pChild : m_pDlg->GetChildren())
    {
        // Labels and hidden windows take no keyboard focus, so they are left out.
        if (pChild->IsShown() && pChild->AcceptsFocusFromKeyboard())
            ids.push_back(pChild->GetId());
    }
    EXPECT_EQ(ids, (std::vector<int>{IDC_WHITE, IDC_BLACK, IDC_OTHER_COLOR, IDC_HEIGHT, IDC_HEIGHT_UNIT,
                                     IDC_ALPHA_BEGIN, IDC_ALPHA_END, IDC_DISTANCE, IDC_BLUR, IDC_OUTPUT_MODE,
                                     IDC_QUALITY, IDC_RESET, IDC_OPEN_OUTPUT, wxID_CANCEL}));
}

TEST_F(MainDlgTest, LabelAccessKeysFocusTheirControls)
{
    m_pDlg->Raise();
    // Raising and waiting lets the window become active, so the simulated keys reach it.
    RunLoopFor(100);
    struct Case
    {
        char cKey;
        int nTarget;
    } cases[] = {{'h', IDC_HEIGHT}, {'a', IDC_ALPHA_BEGIN}, {'d', IDC_DISTANCE}, {'l', IDC_BLUR}, {'e', IDC_OUTPUT_MODE},
                 {'b', IDC_WHITE}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cKey);
        wxUIActionSimulator sim;
        // Alt with a label's access letter must move focus to its control within 2 s; "b" lands on
        // the White button.
        sim.Char(c.cKey, wxMOD_ALT);
        ASSERT_TRUE(RunLoopUntil([&] { return wxWindow::FindFocus() == m_pDlg->FindWindow(c.nTarget); }, 2000));
    }
}

TEST_F(MainDlgTest, F1OpensTheAboutBoxWithNameVersionAndCredits)
{
    wxString strVersion, strNotice, strCredits;
    bool bSeen = false;
    // F1 arrives as a char-hook event from a posted call; the About box runs modally inside that
    // call, so the posted handler returns only after the box ends.
    m_pDlg->CallAfter([&] {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F1;
        key.SetEventObject(m_pDlg);
        m_pDlg->GetEventHandler()->ProcessEvent(key);
    });
    wxTimer watcher;
    // Fires inside the About box's own modal loop, reads the three labels once the box is modal,
    // and ends it.
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* pAbout = FindShownDialog(IDD_ABOUT);
        if (!pAbout || !pAbout->IsModal())
            return;
        bSeen = true;
        strVersion = dynamic_cast<wxStaticText*>(pAbout->FindWindow(IDC_VERSION))->GetLabel();
        strNotice = dynamic_cast<wxStaticText*>(pAbout->FindWindow(IDC_LEGAL_NOTICE))->GetLabel();
        // GetLabelText, unlike GetLabel, drops mnemonic markers, so the credits are matched as
        // they are shown.
        strCredits = dynamic_cast<wxStaticText*>(pAbout->FindWindow(IDC_CREDITS))->GetLabelText();
        pAbout->EndModal(wxID_OK);
    });
    watcher.Start(20);
    ASSERT_TRUE(RunLoopUntil([&] { return bSeen; }, 5000));
    watcher.Stop();
    // The short run lets the ended box close before the checks below.
    RunLoopFor(50);
    EXPECT_EQ(strVersion, wxTheApp->GetAppName() + " Version 1.00");
    EXPECT_EQ(strNotice, "Copyright (C) 2009 Pondglass");
    for (const char* psz : {"libjpeg", "1991-1998", "Independent JPEG Group", "libpng", "1998-2002", "zlib",
                            "1995-2003", "wxWidgets", "chelsea.png"})
        EXPECT_NE(strCredits.Find(psz), wxNOT_FOUND) << psz;
}

// Drops straight into the dialog's drop handler: a JPEG, a PNG with a space
// and Japanese characters in its name, a text file and a folder.
TEST_F(MainDlgTest, DroppedFilesAreConvertedUnderTheProgressDialog)
{
    const std::string strOutput = GetOutputDir();
    RemoveTree(strOutput);
    CreateOutputDir();
    const std::string strIn = TestModuleDir() + "drop-in/";
    RemoveTree(strIn);
    // A folder whose name ends in .png, which the drop must pass over.
    fs::create_directories(strIn + "folder.png");

    // Big enough that the progress dialog stays up for a while.
    CDib picture;
    ASSERT_TRUE(picture.Create(2400, 1600, 24));
    for (int y = 0; y < picture.m_nHeight; ++y)
        for (int x = 0; x < picture.m_nWidth * 3; ++x)
            picture.Row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
    CJpegCodec jpeg;
    ASSERT_TRUE(jpeg.Write(picture, strIn + "photo.JPG"));
    CDib small;
    ASSERT_TRUE(small.Create(40, 30, 24));
    CPngCodec png;
    ASSERT_TRUE(png.Write(small, strIn + "a b 日本語.png"));
    {
        std::FILE* pFile = std::fopen((strIn + "notes.txt").c_str(), "wb");
        ASSERT_TRUE(pFile);
        std::fputs("not a picture", pFile);
        std::fclose(pFile);
    }
    SelectChoice(m_pDlg, IDC_OUTPUT_MODE, 0);
    TypeText(m_pDlg, IDC_QUALITY, "55");  // read by the drop, not by the timer

    bool bSeen = false, bMainDisabled = false, bStayedAfterKeys = false, bCentred = false;
    int nPreviews = Previews();
    int nMaxBar = 0;
    wxTimer watcher;
    // Runs inside the progress dialog's modal loop: it records the highest bar value on every
    // tick, and on the first tick checks that the main dialog is disabled, that the two are
    // centred together, and that keys, a close request and buttons leave it open.
    watcher.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        CProgressDlg* pProgress = dynamic_cast<CProgressDlg*>(FindShownDialog(IDD_PROGRESS));
        if (!pProgress)
            return;
        nMaxBar = std::max(nMaxBar, pProgress->GetProgressCtrl()->GetValue());
        if (bSeen)
            return;
        bSeen = true;
        bMainDisabled = !m_pDlg->IsEnabled();
        wxPoint ptMain = m_pDlg->GetScreenRect().GetPosition() + m_pDlg->GetSize() / 2;
        wxPoint ptProgress = pProgress->GetScreenRect().GetPosition() + pProgress->GetSize() / 2;
        // Centres may differ through rounding, so up to 2 pixels either way is accepted.
        bCentred = std::abs(ptMain.x - ptProgress.x) <= 2 && std::abs(ptMain.y - ptProgress.y) <= 2;
        // Enter, Escape, a close request and the OK/Cancel commands change nothing.
        for (int nKey : {WXK_RETURN, WXK_ESCAPE})
        {
            wxKeyEvent key(wxEVT_CHAR_HOOK);
            key.m_keyCode = nKey;
            key.SetEventObject(pProgress);
            pProgress->GetEventHandler()->ProcessEvent(key);
        }
        pProgress->Close();
        for (int nId : {wxID_OK, wxID_CANCEL})
        {
            wxCommandEvent cmd(wxEVT_BUTTON, nId);
            pProgress->GetEventHandler()->ProcessEvent(cmd);
        }
        bStayedAfterKeys = pProgress->IsModal() && pProgress->IsShown();
    });
    watcher.Start(5);
    // OnDropFiles returns only after the modal progress run ends, so every watcher check has run
    // by the next line.
    m_pDlg->OnDropFiles({strIn + "photo.JPG", strIn + "notes.txt", strIn + "folder.png", strIn + "a b 日本語.png"});
    watcher.Stop();

    EXPECT_TRUE(bSeen);
    EXPECT_TRUE(bMainDisabled);
    EXPECT_TRUE(bCentred);
    EXPECT_TRUE(bStayedAfterKeys);
    EXPECT_GT(nMaxBar, 0);
    EXPECT_TRUE(m_pDlg->IsEnabled());
    EXPECT_EQ(FindShownDialog(IDD_PROGRESS), nullptr);
    EXPECT_EQ(m_pDlg->GetEffect()->JpegQuality, 55);
    RunLoopFor(400);
    EXPECT_EQ(Previews(), nPreviews);  // the drop cancelled the pending preview

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(strOutput))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the two pictures give output, both as .jpg under mode 0; the text file and the folder
    // give nothing, and photo.JPG comes out with a lowercase extension.
    EXPECT_EQ(names, (std::vector<std::string>{"a b 日本語.jpg", "photo.jpg"}));
    CDib result;
    EXPECT_TRUE(jpeg.Read(result, strOutput + "/photo.jpg"));
    // 1600 picture rows, the default 2-row gap, and a reflection of 50 % of 1600, which is 800
    // rows.
    EXPECT_EQ(result.m_nHeight, 1600 + 2 + 800);
    RemoveTree(strIn);
    RemoveTree(strOutput);
}

// A real drag and drop (our drag source, the mouse moved by xdotool) onto an
// edit: on GTK a text entry takes drops for its text unless it has a drop
// target of its own, which hands the files to the dialog.
TEST_F(MainDlgTest, ARealDropOntoAnEditIsConverted)
{
    if (!HaveProgram("xdotool") || !HaveProgram("xwininfo"))
        GTEST_SKIP() << "xdotool and xwininfo (x11-utils) are needed";
    const std::string strOutput = GetOutputDir();
    RemoveTree(strOutput);
    CreateOutputDir();
    const std::string strIn = TestModuleDir() + "edit-drop-in/";
    RemoveTree(strIn);
    fs::create_directories(strIn);
    CDib small;
    ASSERT_TRUE(small.Create(50, 40, 24));
    CPngCodec png;
    ASSERT_TRUE(png.Write(small, strIn + "edit drop.png"));

    m_pDlg->Raise();
    RunLoopFor(200);
    wxRect rcEdit = m_pDlg->FindWindow(IDC_ALPHA_END)->GetScreenRect();
    // The drag-source helper offers the PNG; its output goes to a log in the input folder.
    pid_t pidSource = StartProcess({PONDGLASS_DRAGSOURCE, strIn + "edit drop.png"}, strIn + "source.log");
    ASSERT_GT(pidSource, 0);
    CXWindow source;
    bool bSource = false;
    // The helper may take a while to start; its window is looked up by title through xwininfo for
    // up to 15 s.
    RunLoopUntil([&] { return bSource = !FindWindows("pondglass-dragsource").empty(); }, 15000);
    ASSERT_TRUE(bSource);
    // Fills source with the window's screen position and size, the start point of the drag.
    ASSERT_TRUE(WaitForWindow("pondglass-dragsource", 1000, &source));
    RunLoopFor(300);

    bool bOutput = false;
    // Up to three tries; the loop stops once the converted file exists and the progress dialog has
    // gone.
    for (int nTry = 0; nTry < 3 && !bOutput; ++nTry)
    {
        // The drag runs beside the event loop, which answers the drop protocol.
        std::atomic<bool> bDragDone(false);
        std::thread drag([&] {
            DragMouse(source.x + source.width / 2, source.y + source.height / 2, rcEdit.x + rcEdit.width / 2,
                      rcEdit.y + rcEdit.height / 2);
            bDragDone = true;
        });
        // The event loop keeps running until the drag thread reports it is done.
        RunLoopUntil([&] { return bDragDone.load(); }, 20000);
        // Joined before bDragDone, which the thread holds by reference, leaves scope at the end of
        // this pass.
        drag.join();
        // With the default output mode the converted file keeps its .png name.
        bOutput = RunLoopUntil([&] { return fs::exists(strOutput + "/edit drop.png") && !FindShownDialog(IDD_PROGRESS); },
                               5000);
    }
    // The helper is killed and reaped whether or not the drop worked.
    KillProcess(pidSource);
    EXPECT_TRUE(bOutput);
    EXPECT_TRUE(m_pDlg->IsEnabled());
    // The entry did not take the path as text.
    EXPECT_EQ(GetText(m_pDlg, IDC_ALPHA_END), "0");
    RemoveTree(strIn);
    RemoveTree(strOutput);
}

}  // namespace
