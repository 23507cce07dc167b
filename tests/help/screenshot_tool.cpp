// tonarix-screenshots: takes the user guide's pictures of the program's real windows.
//
//     tonarix-screenshots OUTPUT_FOLDER      (needs an X display; tools/screenshots.sh
//                                             starts a private Xvfb for it)
//
// It builds the same windows the editor shows, in a throw-away working folder with a
// small sample library, puts each one into the state the guide describes, and saves
// what the screen shows of it as a PNG. The MIDI side is the simulated instrument of the
// tests, so that the device lists are filled and the Receive dialog shows a real dump.
// Prints one line per picture; exits with 1 when a picture could not be taken.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/about_ui.h"
#include "app/banks_window_ui.h"
#include "app/check_window_ui.h"
#include "app/library_ui.h"
#include "app/unsaved_changes.h"
#include "app/ids.h"
#include "app/listen_ui.h"
#include "app/monitor_window_ui.h"
#include "app/assignment_panel_ui.h"
#include "app/change_guard_ui.h"
#include "app/command_row_ui.h"
#include "app/library_panel_ui.h"
#include "app/picture_panel_ui.h"
#include "app/tonarix_ui.h"
#include "model/change_tracker.h"
#include "curve/ccurve_ui.h"
#include "widgets/filename_ui.h"
#include "widgets/mylist_ui.h"
#include "widgets/readable_style_ui.h"
#include "midi/midi_notifier_ui.h"
#include "midi/midi_ports.h"
#include "app/set_device_ui.h"
#include "model/atomic_file.h"
#include "model/library_files.h"
#include "model/setting_format.h"
#include "screenshot_library.h"
#include "screenshot_x11.h"
#include "sheet/sheet_render.h"
#include "support/gui_test_util.h"
#include "support/simulated_instrument.h"
#include "support/stand_in_views.h"
#include "model/setting_format.h"
#include "transfer/bank_record.h"
#include "transfer/receive_data_ui.h"
#include "transfer/sendfile.h"
#include "transfer/sendfile_ui.h"

namespace {

std::string outputFolder;
int failures = 0;

void fail(const std::string& what) {
    std::fprintf(stderr, "tonarix-screenshots: %s\n", what.c_str());
    ++failures;
}

// Lets a window reach the screen and paint itself (GTK draws asynchronously).
void settle(wxWindow* window, int ms = 400) {
    window->Refresh();
    window->Update();
    guitest::pump(ms);
}

// Saves what the X server shows inside the window's outer rectangle. The picture is
// read from the server itself (not through a screen device context, which can hand
// back an older picture), so it is what a user would see.
void shoot(wxWindow* window, const std::string& name) {
    window->Raise();
    settle(window);
    const wxRect r = window->GetScreenRect();
    if (r.width <= 0 || r.height <= 0) {
        fail(name + ": the window has no size");
        return;
    }
    std::vector<unsigned char> rgb;
    std::string error;
    if (!grabScreen(r.x, r.y, r.width, r.height, rgb, error)) {
        fail(name + ": " + error);
        return;
    }
    wxImage picture(r.width, r.height);
    std::copy(rgb.begin(), rgb.end(), picture.GetData());

    const std::string path = outputFolder + "/" + name + ".png";
    if (!picture.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG)) {
        fail("cannot write " + path);
        return;
    }
    std::printf("%-26s %4d x %-4d %s\n", (name + ".png").c_str(), r.width, r.height, path.c_str());
}

// Sends the command event a user's click would produce.
void click(wxWindow* control, wxEventType type, int intValue = 1) {
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(intValue);
    control->GetEventHandler()->ProcessEvent(event);
}

void selectListEntry(wxListBox* list, int position) {
    list->SetSelection(position);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(position);
    event.SetString(list->GetString(position));
    list->GetEventHandler()->ProcessEvent(event);
}

// Pictures of dialogs that the program itself runs modally (the Default question):
// when one opens, it is given time to paint, photographed and closed again.
class ModalShooter : public wxModalDialogHook {
public:
    explicit ModalShooter(std::string name) : name_(std::move(name)) { Register(); }
    ~ModalShooter() override { Unregister(); }
    bool taken() const { return taken_; }

protected:
    int Enter(wxDialog* dialog) override {
        timer_.Bind(wxEVT_TIMER, [this, dialog](wxTimerEvent&) {
            shoot(dialog, name_);
            taken_ = true;
            dialog->EndModal(wxID_CANCEL);
        });
        timer_.StartOnce(300);
        return wxID_NONE;  // shown as usual
    }
    void Exit(wxDialog*) override {}

private:
    std::string name_;
    wxTimer timer_;
    bool taken_ = false;
};

// ---------------------------------------------------------------------------
// The pictures.

void mainWindowPictures(Tonarix& window, tonarix::SimulatedInstrument&) {
    // Start-up state, with "007 Channel Volume" picked in the data list (which has the
    // focus, so that no value field shows a text cursor).
    window.assignmentPanel().dataList()->SetSelection(7);
    window.assignmentPanel().dataList()->SetFocus();
    window.picturePanel().book()->SetSelection(0);
    shoot(&window, "main-window");

    window.picturePanel().book()->SetSelection(1);
    shoot(&window, "page-transport-button");
    window.picturePanel().book()->SetSelection(2);
    shoot(&window, "page-other");

    // Data type Note: the list turns red, the picture shows the F-buttons' page and
    // every other value field is grey.
    window.assignmentPanel().dataTypeRadio(1)->SetValue(true);
    click(window.assignmentPanel().dataTypeRadio(1), wxEVT_RADIOBUTTON);
    window.assignmentPanel().dataList()->SetSelection(60);
    window.assignmentPanel().dataList()->SetFirstItem(56);
    window.assignmentPanel().dataList()->SetFocus();  // no blinking text cursor in a value field
    shoot(&window, "data-type-note");

    // Back to controllers; layer 2 shown.
    window.assignmentPanel().dataTypeRadio(0)->SetValue(true);
    click(window.assignmentPanel().dataTypeRadio(0), wxEVT_RADIOBUTTON);
    window.picturePanel().book()->SetSelection(0);
}

// Drags "007 Channel Volume" onto K4 with the real mouse and photographs the window
// while the button is still held: K4 shows its highlight image.
void dragPicture(Tonarix& window) {
    window.picturePanel().book()->SetSelection(0);
    window.assignmentPanel().channelBox()->SetSelection(2);  // channel 03
    window.assignmentPanel().dataList()->SetSelection(7);
    window.assignmentPanel().dataList()->SetFirstItem(4);
    settle(&window);

    // The middle of the entry's row, found by asking the list what lies where.
    wxListBox* list = window.assignmentPanel().dataList();
    int top = -1, bottom = -1;
    for (int y = 0; y < list->GetClientSize().y; ++y) {
        if (list->HitTest(wxPoint(40, y)) == 7) {
            if (top < 0) top = y;
            bottom = y;
        }
    }
    if (top < 0) {
        fail("assign-drag: the entry 007 is not on show");
        return;
    }
    const wxPoint start = list->ClientToScreen(wxPoint(40, (top + bottom) / 2));
    const wxStaticBitmap* k4 = window.picturePanel().pictureControl(4);  // picture index 4 is K4
    const wxRect target = k4->GetScreenRect();
    const wxPoint end(target.x + target.width / 2, target.y + target.height / 2);

    wxUIActionSimulator sim;
    sim.MouseMove(start);
    guitest::pump(60);
    sim.MouseDown();
    guitest::pump(60);
    for (int step = 1; step <= 12; ++step) {
        sim.MouseMove(start + (end - start) * step / 12);
        guitest::pump(30);
    }
    // A busy machine may deliver the motion late: the picture waits for the highlight.
    if (!guitest::waitFor([&] { return window.picturePanel().dragState().highlightShown && window.picturePanel().dragState().highlightedIndex == 4; }, 5000))
        fail("assign-drag: K4 did not light up under the pointer");
    shoot(&window, "assign-drag");
    sim.MouseUp();
    if (!guitest::waitFor([&] { return !window.picturePanel().dragState().highlightShown; }, 3000))
        fail("assign-drag: the drop did not end the drag");
    // Move the pointer away so that nothing else is highlighted in later pictures.
    sim.MouseMove(0, 0);
    guitest::pump(100);
}

void defaultQuestionPicture(Tonarix& window) {
    ModalShooter shooter("default-question");
    wxCommandEvent event(wxEVT_BUTTON, tonarix::ID_DEFAULT);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
    if (!shooter.taken()) fail("default-question: the Default dialog did not open");
}

void curveEditorPicture(Tonarix& window, const std::string& name = "curve-editor") {
    auto* editor = new Ccurve(&window);
    editor->Show();
    settle(editor);
    // "Normal.crv" loaded from the built-in list and kept in Curve1, shown behind the
    // current curve, which is "Hard1.crv".
    selectListEntry(editor->builtinList(), 2);
    click(editor->FindWindow(ID_CURVE_LOAD), wxEVT_BUTTON);
    editor->editor().keep(0);
    editor->editor().toggleShow(0);
    selectListEntry(editor->builtinList(), 4);
    editor->editor().points = tonarix::BuiltinCurves[4].points;
    editor->redrawCanvas();
    shoot(editor, name);
    editor->Destroy();
    guitest::pump(50);
}

void deviceDialogPicture(Tonarix& window, tonarix::MidiPorts& ports) {
    auto* dialog = new SetDevice(&window, ports);
    dialog->Show();
    shoot(dialog, "device-dialog");
    dialog->Destroy();
    guitest::pump(50);
}

void sendFilePictures(Tonarix& window) {
    using namespace tonarix;
    SendRequest request;
    FileResult table = requestLibrarySend(LibraryKind::Setting, {"Studio.syx", "Live1.syx"}, request);
    if (!table) fail(table.error);
    auto* settings = new Sendfile(&window, request);
    settings->Show();
    shoot(settings, "send-file-settings");
    settings->Destroy();
    guitest::pump(50);

    table = requestLibrarySend(LibraryKind::Firmware, {"korvo-v1.2.bin"}, request);
    if (!table) fail(table.error);
    auto* firmware = new Sendfile(&window, request);
    firmware->Show();
    shoot(firmware, "send-file-firmware");
    firmware->Destroy();
    guitest::pump(50);
}

void receivePicture(Tonarix& window, tonarix::SimulatedInstrument& sim) {
    auto* dialog = new ReceiveData(&window);
    dialog->Show();
    settle(dialog);
    // The instrument sends the dump of bank 4 as soon as the dialog listens.
    sim.sendSettingDumpWhenListening(3);
    click(dialog->receiveButton(), wxEVT_BUTTON);
    if (!guitest::waitFor([&] { return !dialog->receiving() && dialog->saveButton()->IsEnabled(); }, 5000))
        fail("receive-data: no dump arrived");
    shoot(dialog, "receive-data");
    dialog->Destroy();
    guitest::pump(50);
}

void filenamePicture(Tonarix& window) {
    auto* dialog = new Filename(&window, tonarix::LibraryKind::Setting);
    dialog->Show();
    shoot(dialog, "filename");
    dialog->Destroy();
    guitest::pump(50);
}

// Listening: K4 turned on the instrument (lit, its layers in the note), S1 and K1 touched
// before (checked), and a controller no control sends; then the monitor with those lines.
void listeningPictures(Tonarix& window, tonarix::SimulatedInstrument& sim, tonarix::MidiPorts& ports) {
    tonarix::chooseDevices(ports);
    ListenUi& listen = window.listen();
    if (!listen.setListening(true)) fail("listening: Listen did not start");
    MonitorWindow* monitor = listen.showMonitor();
    const auto play = [&](uint8_t status, uint8_t number, uint8_t value) {
        sim.sendShortMessage(status, number, value);
        listen.tick();
        guitest::pump(20);
    };
    play(0xB0, 7, 90);     // S1: 01/007
    play(0xB0, 74, 30);    // K1: 01/074
    play(0xB5, 20, 127);   // a controller of another setting
    guitest::pump(static_cast<int>(LIT_FOR.count()) + 50);
    listen.tick();
    for (uint8_t v = 60; v <= 72; v += 4) play(0xB2, 7, v);  // K4: 03/007 since the drag
    // K4 goes on turning while the picture is taken, so that it is lit on it.
    sim.setRealTime(true);
    for (int i = 1; i <= 40; ++i)
        sim.sendShortMessage(0xB2, 7, static_cast<uint8_t>(72 + i), std::chrono::milliseconds(40 * i));
    window.picturePanel().showPage(tonarix::PAGE_KNOB_SLIDER);
    window.assignmentPanel().dataList()->SetFocus();
    listen.tick();
    shoot(&window, "listening");
    monitor->refreshList();
    guitest::pump(static_cast<int>(MONITOR_REFRESH.count()) + 20);
    listen.tick();
    monitor->Move(0, 0);
    shoot(monitor, "midi-monitor");
    monitor->Destroy();
    listen.setListening(false);
    listen.settingReplaced();
    sim.setRealTime(false);
    guitest::pump(50);
}

// The Banks window over a history of an evening's sends: banks 1-4 sent (bank 4 verified),
// a dump received from bank 7, the rest unknown.
void banksPicture(Tonarix& window) {
    using namespace tonarix;
    // The working folder is a throw-away one; the user's own history is never touched.
    char here[4096];
    if (getcwd(here, sizeof here)) setenv("XDG_DATA_HOME", (std::string(here) + "/data").c_str(), 1);
    const char* names[] = {"Studio.syx", "Live1.syx", "Live2.syx", "Organ.syx"};
    std::string lastId;
    for (int bank = 1; bank <= 4; ++bank) {
        DeviceSetting s = startupDefaultSetting();
        s.at(0, 1).number = static_cast<std::uint8_t>(20 + bank);
        const HistoryNote note = recordSentSetting(bank, buildSettingMessage(settingImageOf(s), std::uint8_t(bank - 1)),
                                                   "Korvo 61 MIDI 1", names[bank - 1]);
        if (!note.problem.empty()) fail("banks: " + note.problem);
        lastId = note.id;
    }
    userBankHistory().markVerified(lastId, true);
    recordReceivedDump(buildSettingMessage(settingImageOf(startupDefaultSetting()), 6), "Korvo 61 MIDI 1");

    testsupport::NoChanges changes;
    testsupport::NoLibrary library;
    auto* dialog = new BanksWindow(&window, window.settingEditor(), changes, library);
    dialog->Show();
    dialog->selectRow(3);
    shoot(dialog, "banks");
    dialog->Destroy();
    guitest::pump(50);
}

void aboutPicture(Tonarix& window) {
    auto* about = new About(&window);
    about->Show();
    shoot(about, "about");
    about->Destroy();
    guitest::pump(50);
}

// A setting for the stage with three things to check: K4 doubles K1, the damper pedal on
// the knob K8, and "Reset All Controllers" on F6.
tonarix::DeviceSetting gigSetting() {
    using namespace tonarix;
    DeviceSetting s = startupDefaultSetting();
    s.at(3, 1) = {KIND_CONTROLLER, 1, 74, 0};
    s.at(7, 1) = {KIND_CONTROLLER, 1, 64, 0};
    s.at(FIRST_BUTTON + 5, 1) = {KIND_CONTROLLER, 1, 121, 0};
    return s;
}

// The signs on the picture, the Check window, the question before Send, Export sheet
// and the sheet itself.
void checkPictures(Tonarix& window) {
    const std::string path = "Live1.syx";
    if (!tonarix::writeFileAtomically(path, tonarix::buildSettingMessage(tonarix::settingImageOf(gigSetting())))) {
        fail("check pictures: cannot write " + path);
        return;
    }
    window.loadStartFile(path);
    window.picturePanel().book()->SetSelection(0);
    window.assignmentPanel().dataList()->SetFocus();
    shoot(&window, "check-signs");

    click(window.FindWindow(tonarix::ID_CHECK), wxEVT_BUTTON);
    if (auto* check = dynamic_cast<CheckWindow*>(wxWindow::FindWindowById(CheckWindow::ID))) {
        check->Move(window.GetScreenPosition() + wxPoint(40, 40));
        shoot(check, "check-window");
        check->Destroy();
        guitest::pump(50);
    } else {
        fail("check-window: the Check window did not open");
    }
    {
        ModalShooter shooter("send-check-question");
        click(window.FindWindow(tonarix::ID_SEND), wxEVT_BUTTON);
        if (!shooter.taken()) fail("send-check-question: the question was not asked");
    }
    {
        ModalShooter shooter("export-sheet");
        click(window.FindWindow(tonarix::ID_EXPORT_SHEET), wxEVT_BUTTON);
        if (!shooter.taken()) fail("export-sheet: the dialog did not open");
    }

    // The sheet's first page as the export draws it, at the size of a point.
    const tonarix::SheetContent content = tonarix::sheetContent(gigSetting(), "Live1", "2027-01-03", 1);
    const tonarix::SheetPicture page = tonarix::renderSheetPage(content, 1, tonarix::SheetPaper::A4, 1.0);
    wxImage picture(page.width, page.height);
    std::copy(page.rgb.begin(), page.rgb.end(), picture.GetData());
    const std::string sheetPath = outputFolder + "/sheet.png";
    if (!picture.SaveFile(wxString::FromUTF8(sheetPath.c_str()), wxBITMAP_TYPE_PNG))
        fail("cannot write " + sheetPath);
    else
        std::printf("%-26s %4d x %-4d %s\n", "sheet.png", page.width, page.height, sheetPath.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // --dark: only the main window, under the dark theme the caller has chosen.
    // --large: the main window and the curve editor, under the large desktop font the
    // caller has chosen (the guide's page on accessibility).
    const bool darkOnly = argc == 3 && std::strcmp(argv[1], "--dark") == 0;
    const bool largeOnly = argc == 3 && std::strcmp(argv[1], "--large") == 0;
    if (argc != 2 && !darkOnly && !largeOnly) {
        std::fprintf(stderr, "usage: %s [--dark|--large] OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    outputFolder = wxFileName::DirName(wxString::FromUTF8(argv[argc - 1])).GetAbsolutePath().ToStdString();
    if (!outputFolder.empty() && outputFolder.back() == '/') outputFolder.pop_back();
    if (!wxFileName::Mkdir(wxString::FromUTF8(outputFolder.c_str()), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        std::fprintf(stderr, "tonarix-screenshots: cannot create %s\n", outputFolder.c_str());
        return 1;
    }

    // The windows read and write their library relative to the working folder.
    char work[] = "/tmp/tonarix-screenshots-XXXXXX";
    if (!mkdtemp(work) || chdir(work) != 0) {
        std::perror("tonarix-screenshots: working folder");
        return 1;
    }

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "tonarix-screenshots: cannot open the display (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "unset");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The selections and menus as the editor paints them.
    useReadableStyle();

    std::vector<std::string> libraryErrors;
    writeSampleLibrary(libraryErrors);
    for (const std::string& error : libraryErrors) fail(error);
    {
        tonarix::SimulatedInstrument sim;
        WxMidiNotifier notifier;
        tonarix::MidiPorts ports(sim, notifier);
        tonarix::chooseDevices(ports);
        tonarix::ScopedMidiPorts usePorts(ports);

        auto* window = new Tonarix(nullptr, tonarix::ID_TONARIX, wxGetTranslation(wxT("Tonarix")),
                                   wxDefaultPosition, wxSize(399, 98), Tonarix::STYLE);
        window->Show();
        settle(window, 600);

        if (darkOnly) {
            window->assignmentPanel().dataList()->SetSelection(7);
            window->assignmentPanel().dataList()->SetFocus();
            shoot(window, "main-window-dark");
        } else if (largeOnly) {
            window->assignmentPanel().dataList()->SetSelection(7);
            // The pointer away from the windows, so that no tooltip covers them.
            wxUIActionSimulator().MouseMove(wxGetDisplaySize().x - 1, wxGetDisplaySize().y - 1);
            shoot(window, "main-window-18pt");
            curveEditorPicture(*window, "curve-editor-18pt");
        } else {
            mainWindowPictures(*window, sim);
            dragPicture(*window);
            defaultQuestionPicture(*window);
            curveEditorPicture(*window);
            deviceDialogPicture(*window, ports);
            sendFilePictures(*window);
            receivePicture(*window, sim);
            listeningPictures(*window, sim, ports);
            filenamePicture(*window);
            banksPicture(*window);
            aboutPicture(*window);
            checkPictures(*window);
        }
        window->Destroy();
        guitest::pump(50);
    }
    wxEntryCleanup();

    // The sample library goes with the working folder.
    const std::string remove = std::string("rm -rf '") + work + "'";
    if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "tonarix-screenshots: %s left behind\n", work);
    return failures ? 1 : 0;
}
