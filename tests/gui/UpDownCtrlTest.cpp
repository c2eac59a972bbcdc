// The arrow pair beside an edit: steps within 0..100 from the buddy's number,
// plain decimal text written back as a change, arrow keys in the buddy.
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "GuiTestUtil.h"
#include "ui/UpDownCtrl.h"

namespace
{

// A dialog owning an edit with a 0..100 arrow pair attached to it; nChanges counts the edit's
// wxEVT_TEXT events, and deleting the dialog also deletes both children.
struct Fixture
{
    Fixture()
    {
        pDlg = new wxDialog(nullptr, wxID_ANY, "updown");
        pEdit = new wxTextCtrl(pDlg, wxID_ANY, "");
        pSpin = new CUpDownCtrl(pDlg, wxID_ANY);
        pSpin->SetBuddy(pEdit);
        pSpin->SetRange(0, 100);
        pEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++nChanges; });
    }
    ~Fixture() { delete pDlg; }

    wxDialog* pDlg;
    wxTextCtrl* pEdit;
    CUpDownCtrl* pSpin;
    int nChanges = 0;
};

}  // namespace

TEST(UpDownCtrl, StepsFromTheBuddysNumberWithinTheRange)
{
    struct Case
    {
        const char* pszText;
        int nDelta;
        const char* pszExpected;
    } cases[] = {
        {"50", +1, "51"}, {"50", -1, "49"}, {"0", -1, "0"},    {"100", +1, "100"},
        {"500", +1, "100"}, {"-5", +1, "1"}, {" 7x", +1, "8"}, {"+3", -1, "2"},
    };
    // The buddy's number is clamped before the step: "-5" becomes 0 and then 1, "500" stays 100;
    // leading spaces and a sign are read and trailing letters are ignored.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        Fixture f;
        // ChangeValue sets the text without a change event, so only what Step writes can count as
        // a change.
        f.pEdit->ChangeValue(c.pszText);
        f.pSpin->Step(c.nDelta);
        EXPECT_EQ(f.pEdit->GetValue(), c.pszExpected);
    }
}

TEST(UpDownCtrl, TextWithoutANumberKeepsTheLastPosition)
{
    Fixture f;
    f.pEdit->ChangeValue("20");
    f.pSpin->Step(+1);
    f.pEdit->ChangeValue("abc");
    // With no number in the text, the step goes on from the remembered position 21 and gives 22.
    f.pSpin->Step(+1);
    EXPECT_EQ(f.pEdit->GetValue(), "22");
}

TEST(UpDownCtrl, WritingTheBuddyIsAChangeLikeTyping)
{
    Fixture f;
    f.pEdit->ChangeValue("10");
    f.pSpin->Step(+1);
    EXPECT_EQ(f.nChanges, 1);
    f.pEdit->ChangeValue("100");
    f.pSpin->Step(+1);  // already at the top: nothing written
    EXPECT_EQ(f.nChanges, 1);
}

TEST(UpDownCtrl, ArrowKeysInTheBuddyStep)
{
    Fixture f;
    f.pEdit->ChangeValue("10");
    for (int nKey : {WXK_UP, WXK_UP, WXK_DOWN, WXK_UP})
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = nKey;
        key.SetEventObject(f.pEdit);
        f.pEdit->GetEventHandler()->ProcessEvent(key);
    }
    // Up, up, down, up: 10 + 1 + 1 - 1 + 1 = 12.
    EXPECT_EQ(f.pEdit->GetValue(), "12");
}

TEST(UpDownCtrl, AClickOnEachHalfOfTheRealControl)
{
    Fixture f;
    f.pDlg->SetClientSize(200, 100);
    f.pEdit->SetSize(10, 10, 60, 34);
    f.pSpin->SetSize(70, 10, 20, 34);
    f.pEdit->ChangeValue("10");
    f.pDlg->Show();
    RunLoopFor(100);
    // Points near the top and bottom of the 34-pixel-high control hit its up half and its down
    // half.
    wxPoint ptUp = f.pSpin->ClientToScreen(wxPoint(10, 5));
    wxPoint ptDown = f.pSpin->ClientToScreen(wxPoint(10, 29));
    SimulateClick(ptUp);
    SimulateClick(ptUp);
    SimulateClick(ptDown);
    SimulateClick(ptUp);
    EXPECT_EQ(f.pEdit->GetValue(), "12");
}
