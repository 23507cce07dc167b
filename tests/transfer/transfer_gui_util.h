// Helpers for the GUI tests of the transfer dialogs and the main window's send and
// receive flows: the general dialog helpers of support/gui_dialog_util.h, and the bank
// number question of the Send File dialog.
#pragma once

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/numdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <algorithm>
#include <cstdlib>

#include "support/gui_dialog_util.h"
#include "support/gui_test_util.h"

namespace transfertest {

using namespace guitest;

// A window as the X server shows it.
inline wxImage screenShotOf(wxWindow* window) { return guitest::screenPixels(window->GetScreenRect()); }

// The share of a gauge's bar that no longer looks as the empty gauge did: the most changed
// row (the theme decides where in its rectangle the bar is drawn).
inline double filledShare(const wxImage& empty, const wxImage& now) {
    if (!now.IsOk() || !empty.IsOk()) return 0;
    double best = 0;
    for (int y = 0; y < now.GetHeight(); ++y) {
        int changed = 0;
        for (int x = 0; x < now.GetWidth(); ++x) {
            const int d = std::abs(now.GetRed(x, y) - empty.GetRed(x, y)) +
                          std::abs(now.GetGreen(x, y) - empty.GetGreen(x, y)) +
                          std::abs(now.GetBlue(x, y) - empty.GetBlue(x, y));
            if (d > 60) ++changed;
        }
        best = std::max(best, static_cast<double>(changed) / now.GetWidth());
    }
    return best;
}

// Reaches the value fields of a number entry, which the dialog keeps to itself.
struct NumberEntryAccess : wxNumberEntryDialog {
    static long& value(wxNumberEntryDialog* d) { return d->*(&NumberEntryAccess::m_value); }
    static long min(wxNumberEntryDialog* d) { return d->*(&NumberEntryAccess::m_min); }
    static long max(wxNumberEntryDialog* d) { return d->*(&NumberEntryAccess::m_max); }
};

// The bank number question of the Send File dialog, answered with OK and a number, or
// cancelled.
class ExpectNumber : public wxExpectModalBase<wxNumberEntryDialog, ExpectNumber> {
public:
    ExpectNumber(long value, int answer = wxID_OK) : value_(value), answer_(answer) {}

protected:
    int OnInvoked(wxNumberEntryDialog* dlg) const override {
        EXPECT_EQ(dlg->GetTitle(), "Song-Numeric");
        wxString texts;
        for (wxWindow* child : dlg->GetChildren())
            if (auto* t = dynamic_cast<wxStaticText*>(child)) texts += t->GetLabel() + "\n";
        EXPECT_TRUE(texts.Contains(" Please enter a number!The rang between 1-10!!!")) << texts;
        EXPECT_TRUE(texts.Contains(" The number 0 is invalide which meaning the file is not send!")) << texts;
        EXPECT_TRUE(texts.Contains("Enter a number:")) << texts;
        EXPECT_EQ(dlg->GetValue(), 1);
        EXPECT_EQ(NumberEntryAccess::min(dlg), 0);
        EXPECT_EQ(NumberEntryAccess::max(dlg), 10);
        if (answer_ == wxID_OK) NumberEntryAccess::value(dlg) = value_;
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "the bank number entry"; }

private:
    long value_;
    int answer_;
};

}  // namespace transfertest
