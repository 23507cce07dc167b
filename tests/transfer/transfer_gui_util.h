// Helpers for the GUI tests of the transfer dialogs and the main window's send and
// receive flows: the general dialog helpers of support/gui_dialog_util.h, and the bank
// number question of the Send File dialog.
#pragma once

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/numdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include "support/gui_dialog_util.h"

namespace transfertest {

using namespace guitest;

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
