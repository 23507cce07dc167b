// What the user sees when a transfer meets a fault, in the real dialogs on a display:
// the instrument unplugged during a firmware update, and a received dump saved into a
// library folder that is full (a small tmpfs), then saved again once there is room.
#include "transfer/transfer_gui_util.h"

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include <optional>

#include "hardening_util.h"
#include "transfer/receive_data_ui.h"
#include "transfer/sendfile_ui.h"

using namespace tonarix;
using namespace hardening;
using namespace transfertest;

namespace {

// Mounts need a mount namespace of the test's own, which a process can only get while it
// has a single thread: before the GUI library starts its threads.
const std::string kMountProblem = privateMountsProblem();

class FaultMessages : public ::testing::Test {
protected:
    FaultMessages() : cwd(tmp.path()) {
        chooseDevices(ports);
        parent = new wxFrame(nullptr, wxID_ANY, "parent");
    }
    ~FaultMessages() override {
        if (dialog) dialog->Destroy();
        parent->Destroy();
        guitest::pump(20);
    }

    template <class D, class... Args>
    D* open(const Args&... args) {
        auto* d = new D(parent, args...);
        dialog = d;
        d->Show();
        EXPECT_TRUE(guitest::waitFor([&] { return d->IsShownOnScreen(); }));
        return d;
    }

    testsupport::TempDir tmp;
    testsupport::ScopedCwd cwd;
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
    ScopedMidiPorts use{ports};
    wxFrame* parent = nullptr;
    wxDialog* dialog = nullptr;
};

TEST_F(FaultMessages, InstrumentUnpluggedDuringAFirmwareUpdate) {
    Bytes image(4000);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 5 + 1);
    putBytes("Korvo/bin/update.bin", image);
    SendRequest request;
    ASSERT_TRUE(requestLibrarySend(LibraryKind::Firmware, {"update.bin"}, request).ok);
    sim.setVanishAfter(2);  // the header and block 1 are answered; block 2 arrives as it is unplugged
    auto* dlg = open<Sendfile>(request);
    LogRecorder log;
    wxUIActionSimulator ui;
    click(ui, dlg->sendButton());
    ASSERT_TRUE(guitest::waitFor([&] { return !dlg->transferRunning() && dlg->gauge()->GetValue() == 2; }, 10000));
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->statusText()->GetLabelText().Contains("stopped working"); }));
    wxString status = dlg->statusText()->GetLabelText();
    status.Replace("\n", " ");
    EXPECT_TRUE(status.Contains("after block 2 of 5: the update did not finish.")) << status;
    EXPECT_EQ(dlg->cancelButton()->GetLabel(), "&Cancel") << "an unfinished update is not confirmed with OK";
    EXPECT_FALSE(dlg->sendButton()->IsEnabled());
    EXPECT_EQ(log.errors, std::vector<std::string>{}) << "no error box for a lost instrument: the status says it";
    EXPECT_EQ(sim.openStreamCount(), 0);
    EXPECT_EQ(getBytes("Korvo/bin/update.bin"), image);
}

TEST_F(FaultMessages, ReceivedDumpSavedIntoAFullLibraryIsKeptForAnotherTry) {
    if (!kMountProblem.empty()) GTEST_SKIP() << "no small file system here: " << kMountProblem;
    std::optional<SmallFileSystem> library;
    library.emplace(tmp.path() / "Korvo" / "syx", 32 * 1024);
    ASSERT_EQ(library->problem(), "");
    const Bytes old = settingFile(1);
    putBytes("Korvo/syx/bank4.syx", old);
    library->fill();

    const Bytes payload = [] {
        const Bytes m = settingFile(9, 3);
        return Bytes(m.begin() + 13, m.end() - 1);
    }();
    sim.setStoredPayload(3, payload);
    sim.sendSettingDumpWhenListening(3);
    auto* dlg = open<ReceiveData>();
    wxUIActionSimulator ui;
    click(ui, dlg->receiveButton());
    ASSERT_TRUE(guitest::waitFor([&] { return dlg->saveButton()->IsEnabled(); }));
    EXPECT_EQ(dlg->nameField()->GetValue(), "bank4");
    const Bytes dump = getBytes(RECEIVED_DUMP);
    EXPECT_EQ(dump, settingDumpMessage(3, payload));

    {
        LogRecorder log;
        click(ui, dlg->saveButton());
        ASSERT_TRUE(guitest::waitFor([&] { return !log.errors.empty(); }));
        EXPECT_NE(log.errors[0].find("The received setting was not saved"), std::string::npos) << log.errors[0];
        EXPECT_NE(log.errors[0].find("No space left on device"), std::string::npos) << log.errors[0];
        guitest::pump(50);
        EXPECT_TRUE(dlg->IsShown()) << "the dialog stays open so that the dump can still be saved";
        EXPECT_FALSE(dlg->outcome().copySaved);
        EXPECT_EQ(getBytes("Korvo/syx/bank4.syx"), old) << "the file it would replace is intact";
        EXPECT_EQ(getBytes(RECEIVED_DUMP), dump);
    }

    // The user makes room and saves again.
    fs::remove(tmp.path() / "Korvo" / "syx" / ".filler");
    fs::remove(tmp.path() / "Korvo" / "syx" / ".filler2");
    LogRecorder log;
    click(ui, dlg->saveButton());
    ASSERT_TRUE(guitest::waitFor([&] { return !dlg->IsShown(); }));
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(dlg->outcome().copySaved);
    EXPECT_EQ(getBytes("Korvo/syx/bank4.syx"), dump);
    dialog->Destroy();
    dialog = nullptr;
    guitest::pump(20);
    library.reset();
}

}  // namespace
