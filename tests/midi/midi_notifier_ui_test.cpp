// The device errors as the user sees them: a message box over the window that asked.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "midi/midi_notifier_ui.h"
#include "midi/midi_ports.h"
#include "support/gui_test_util.h"
#include "support/simulated_instrument.h"

namespace {

using namespace tonarix;

// Checks the box and answers it with OK.
class ExpectDeviceError : public wxExpectModal<wxMessageDialog> {
public:
    ExpectDeviceError(const char* text, wxWindow* parent)
        : wxExpectModal<wxMessageDialog>(wxID_OK), text_(text), parent_(parent) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override {
        EXPECT_EQ(dlg->GetMessage(), text_);
        EXPECT_EQ(dlg->GetTitle(), "Tonarix") << "the default caption would leave the title bar empty";
        const long style = dlg->GetMessageDialogStyle();
        EXPECT_TRUE(style & wxOK);
        EXPECT_TRUE(style & wxICON_ERROR);
        EXPECT_FALSE(style & (wxYES_NO | wxCANCEL));
        EXPECT_EQ(dlg->GetParent(), parent_);
        return wxID_OK;
    }

private:
    wxString text_;
    wxWindow* parent_;
};

TEST(WxMidiNotifier, ShowsTheNotOpenedErrorsOverTheAskingWindow) {
    SimulatedInstrument sim;
    RecordingNotifier quiet;
    MidiPorts ports(sim, quiet);
    auto* parent = new wxDialog(nullptr, wxID_ANY, "parent");
    parent->Show();  // a box only takes a parent that is on screen
    ASSERT_TRUE(guitest::waitFor([&] { return parent->IsShownOnScreen(); }));
    {
        // The window that starts a transfer takes the notices for its length.
        const MidiNoticesOver notices(ports, parent);
        wxTEST_DIALOG(EXPECT_EQ(ports.sendSysExOnce(std::vector<uint8_t>{0xF0, 0xF7}, CURVE_MESSAGE_PROFILE),
                                SendOutcome::NoDevice),
                      ExpectDeviceError("The Midi Output device is not opened!", parent));
        wxTEST_DIALOG(EXPECT_FALSE(ports.openReplyInput()),
                      ExpectDeviceError("The Midi Input device is not opened!", parent));
    }
    // Afterwards they go back to the notifier the ports had.
    EXPECT_FALSE(ports.openReplyInput());
    EXPECT_EQ(quiet.messages, std::vector<std::string>{"The Midi Input device is not opened!"});
    EXPECT_TRUE(sim.opens().empty());
    parent->Destroy();
}

}  // namespace
