// Every window and dialog the editor opens besides its main window, each as the musician
// first sees it, for the tests that go through all of them (what a screen reader reads,
// what contrast the texts have). The Device dialog lists the simulated instrument's
// ports; the Banks window edits the setting it is given.
#pragma once

#include <wx/toplevel.h>

#include <functional>
#include <string>
#include <vector>

#include "app/about_ui.h"
#include "app/banks_window_ui.h"
#include "app/check_window_ui.h"
#include "app/differences_ui.h"
#include "app/monitor_window_ui.h"
#include "app/set_device_ui.h"
#include "app/sheet_export_ui.h"
#include "curve/ccurve_ui.h"
#include "model/setting_editor.h"
#include "support/simulated_instrument.h"
#include "support/stand_in_views.h"
#include "transfer/receive_data_ui.h"
#include "transfer/sendfile.h"
#include "transfer/sendfile_ui.h"
#include "widgets/filename_ui.h"

namespace testsupport {

struct WindowToOpen {
    std::string what;
    std::function<wxTopLevelWindow*()> open;  // a new window, not yet shown
};

class EveryWindow {
public:
    // editor: the setting the Banks window works on, asked for when it opens.
    explicit EveryWindow(std::function<tonarix::SettingEditor&()> editor) : editor_(std::move(editor)) {
        request_.names = {"bank4.syx", "bank5.syx"};
        request_.sizes = {"385", "385"};
    }
    EveryWindow(const EveryWindow&) = delete;
    EveryWindow& operator=(const EveryWindow&) = delete;

    std::vector<WindowToOpen> windows() {
        using namespace tonarix;
        return {
            {"V.Curve", [] { return new Ccurve(nullptr); }},
            {"Receive", [] { return new ReceiveData(nullptr); }},
            {"Send File", [this] { return new Sendfile(nullptr, request_); }},
            {"Device", [this] { return new SetDevice(nullptr, ports_); }},
            {"Filename", [] { return new Filename(nullptr, LibraryKind::Setting); }},
            {"Check", [] {
                 auto* check = new CheckWindow(nullptr, [](const CheckFinding&) {});
                 check->showFindings({{"duplicate", 1, {0, 3}, "K1 and K4 both send CC 7 on channel 1."}});
                 return check;
             }},
            {"Send's question", [] { return new SendCheckQuestion(nullptr, 2); }},
            {"Export sheet", [] {
                 return new SheetExportDialog(nullptr, startupDefaultSetting(), "bank4", "2027-01-03", 1);
             }},
            {"Monitor", [] { return new MonitorWindow(nullptr, [](bool) {}); }},
            {"Compare", [] {
                 return new DifferencesDialog(nullptr, "bank4.syx and bank5.syx", "K4 layer 1: CC 7 / CC 10");
             }},
            {"About", [] { return new About(nullptr); }},
            {"Banks", [this] { return new BanksWindow(nullptr, editor_(), changes_, library_); }},
        };
    }

private:
    std::function<tonarix::SettingEditor&()> editor_;
    tonarix::SimulatedInstrument sim_;
    tonarix::RecordingNotifier notifier_;
    tonarix::MidiPorts ports_{sim_, notifier_};
    NoChanges changes_;
    NoLibrary library_;
    tonarix::SendRequest request_;
};

}  // namespace testsupport
