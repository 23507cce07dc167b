// What a screen reader reads: the accessibility tree (at-spi) of the real windows. The
// tests run in a copy of this program on a private session bus, where GTK offers its
// tree; a reader script walks it from outside while the windows keep running.
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/listctrl.h>
#include <wx/process.h>
#include <wx/timer.h>
#include <wx/txtstrm.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/assignment_panel_ui.h"
#include "app/banks_window_ui.h"
#include "app/picture_panel_ui.h"
#include "app/picture_table.h"
#include "app/tonarix_ui.h"
#include "curve/ccurve_ui.h"
#include "transfer/sendfile.h"
#include "transfer/sendfile_ui.h"
#include "support/gui_test_util.h"
#include "support/every_window.h"
#include "support/stand_in_views.h"
#include "support/temp_dir.h"
#include "widgets/my_text_ctrl_ui.h"

using namespace tonarix;

namespace {

constexpr char CHILD_MARK[] = "TONARIX_ACCESSIBILITY_CHILD";

bool inChild() { return std::getenv(CHILD_MARK) != nullptr; }

struct Node {
    int depth = 0;
    std::string role, name, description;
    bool focusable = false;
    bool showing = false;
};

std::string unescaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char c = s[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The tree of this process as the reader script sees it; the windows are served while
// it reads. Empty when the script fails or does not end within its deadline.
std::vector<Node> readTree() {
    const std::string script = std::string(TONARIX_SOURCE_DIR) + "/tests/support/read_accessible_tree.py";
    wxProcess process;
    process.Redirect();
    bool ended = false;
    int status = -1;
    process.Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& e) {
        ended = true;
        status = e.GetExitCode();
    });
    const wxString command =
        wxString::Format("timeout 20 /usr/bin/python3 '%s' %lu", script, static_cast<unsigned long>(wxGetProcessId()));
    if (wxExecute(command, wxEXEC_ASYNC, &process) <= 0) return {};
    std::string out;
    const auto drain = [&] {
        wxInputStream* in = process.GetInputStream();
        char buffer[4096];
        while (in && in->CanRead()) {
            in->Read(buffer, sizeof buffer);
            out.append(buffer, in->LastRead());
            if (in->LastRead() == 0) break;
        }
    };
    // The windows answer each of the script's many questions at once only from a running
    // event loop (a pump that sleeps between rounds would take seconds). The script's own
    // timeout ends it; this deadline only keeps a fault from hanging.
    wxGUIEventLoop loop;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        drain();
        if (ended || std::chrono::steady_clock::now() > deadline) loop.ScheduleExit();
    });
    watch.Start(20);
    loop.Run();
    watch.Stop();
    drain();
    if (!ended || status != 0) {
        ADD_FAILURE() << "the tree reader ended with " << status << (ended ? "" : " (did not end)");
        return {};
    }
    std::vector<Node> nodes;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string part; std::getline(fields, part, '\t');) f.push_back(part);
        if (f.size() < 5) continue;
        nodes.push_back({std::stoi(f[0]), f[1], unescaped(f[2]), unescaped(f[3]), f[4][0] == 'F', f[4][1] == 'S'});
    }
    return nodes;
}

const Node* named(const std::vector<Node>& tree, const std::string& name) {
    for (const Node& n : tree)
        if (n.name == name) return &n;
    return nullptr;
}

// A control by that name (a label or a box of the same text does not count).
const Node* controlNamed(const std::vector<Node>& tree, const std::string& name) {
    for (const Node& n : tree)
        if (n.name == name && (n.focusable || (n.role != "label" && n.role != "panel"))) return &n;
    return nullptr;
}

// What fails for a screen reader anywhere in the tree: a control that takes the focus
// without a name, a name padded with blanks.
void expectEveryControlNamed(const std::vector<Node>& tree) {
    ASSERT_FALSE(tree.empty());
    for (const Node& n : tree) {
        // A list's rows and the tabs are named by their texts; a scroll pane of a list
        // carries the list's name.
        if (n.focusable && n.role != "table column header") {
            EXPECT_FALSE(n.name.empty()) << "an unnamed " << n.role << " takes the focus (" << n.description << ")";
        }
        // What a bar shows is read with its name.
        if (n.role == "progress bar") {
            EXPECT_FALSE(n.name.empty()) << "an unnamed progress bar";
        }
        // What a button or choice does is told by its tooltip, which is its description.
        if (n.showing && (n.role == "push button" || n.role == "toggle button" || n.role == "radio button" ||
                          n.role == "check box" || n.role == "page tab")) {
            EXPECT_FALSE(n.description.empty()) << n.role << " \"" << n.name << "\" has no tooltip";
        }
        if (!n.name.empty() && n.role != "table cell") {
            for (const wxString& line : wxSplit(wxString::FromUTF8(n.name), '\n', '\0'))
                EXPECT_TRUE(line.empty() || (line[0] != ' ' && line.Last() != ' '))
                    << n.role << " \"" << n.name << "\" is padded";
        }
    }
}

}  // namespace

// The tests below in a copy of this program on a session bus of its own, where the
// accessibility bus starts.
TEST(Accessibility, OnAPrivateSessionBus) {
    if (inChild()) GTEST_SKIP();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "timeout 240 dbus-run-session -- env -u NO_AT_BRIDGE " + std::string(CHILD_MARK) +
                                "=1 '" + self + "' --gtest_filter='Tree.*' --gtest_brief=1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inChild()) GTEST_SKIP() << "runs on the session bus of the test above";
        cwd_ = std::make_unique<testsupport::ScopedCwd>(dir_.path());
    }
    void TearDown() override {
        if (window) window->Destroy();
        guitest::pump(50);
        cwd_.reset();
    }
    void openMain() {
        window = new Tonarix(nullptr);
        window->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return window->IsShownOnScreen(); }));
        guitest::pump(150);
    }

    testsupport::TempDir dir_;
    std::unique_ptr<testsupport::ScopedCwd> cwd_;
    Tonarix* window = nullptr;
};

TEST_F(Tree, EveryControlOfTheMainWindowIsNamed) {
    openMain();
    // The pages not on show are built when first needed; here all of them are read.
    window->picturePanel().pages().buildAll();
    guitest::pump(100);
    const std::vector<Node> tree = readTree();
    expectEveryControlNamed(tree);
    EXPECT_EQ(named(tree, "A.T Curve"), nullptr) << "a control that is never shown is in the tree";
    // Each value field by its own control, the pictures by theirs with what they take.
    for (int p = 0; p < CONTROL_COUNT; ++p) {
        const std::string label = pictureLabel(p);
        const Node* field = named(tree, label + " value");
        ASSERT_NE(field, nullptr) << label;
        EXPECT_EQ(field->role, "text");
        EXPECT_EQ(field->description, window->assignmentPanel().valueField(controlForPictureIndex(p))
                                          ->GetToolTipText().utf8_string());
        EXPECT_EQ(field->description.rfind(label + " · ", 0), 0u) << field->description;
        const Node* picture = named(tree, label + " picture");
        ASSERT_NE(picture, nullptr) << label;
        EXPECT_NE(picture->description.find(label + " takes controller functions"), std::string::npos)
            << picture->description;
    }
    for (const char* name : {"Data list", "Library", "Channel", "Library file kind", "Touch", "Controller"})
        EXPECT_NE(named(tree, name), nullptr) << name;
    EXPECT_NE(named(tree, "F1 picture")->description.find("notes and programs"), std::string::npos);
    // The warning signs are shown to the eye and the mouse; Tab passes them by.
    for (const Node& n : tree)
        if (n.name.size() > 10 && n.name.compare(n.name.size() - 10, 10, ": to check") == 0) {
            EXPECT_FALSE(n.focusable) << n.name << " claims a focus the keyboard never gives it";
        }
}

// A step from the keyboard is read at once, not when the focus next comes to the field.
TEST_F(Tree, AValueFieldsDescriptionFollowsAKeyStep) {
    openMain();
    MyTextCtrl* k4 = window->assignmentPanel().valueField(controlForPictureIndex(4));
    k4->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return wxWindow::FindFocus() == k4; }));
    k4->SetSelection(4, 4);
    const std::string before = k4->GetToolTipText().utf8_string();
    wxUIActionSimulator keys;
    keys.Char(WXK_UP);
    ASSERT_TRUE(guitest::waitFor([&] { return k4->GetToolTipText().utf8_string() != before; }))
        << "the tooltip still reads " << before;
    const std::vector<Node> tree = readTree();
    const Node* field = named(tree, "K4 value");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->description, k4->GetToolTipText().utf8_string());
}

// Each window and dialog on its own, as it opens.
TEST_F(Tree, EveryControlOfTheDialogsIsNamed) {
    struct Expected {
        std::vector<std::string> names;     // some that must be there
        std::vector<std::string> controls;  // some that must name a control, not only a label
        std::vector<std::string> described;  // controls that must say what they do
    };
    const std::map<std::string, Expected> expected = {
        {"Receive", {{"File name", "Bytes received", "Save", "Exit"}, {}, {}}},
        {"Send File", {{"Files to send", "Verify after sending", "Send", "Cancel"}, {}, {}}},
        {"V.Curve",
         {{"Velocity curve", "Velocity played, row 1", "Velocity sent, row 14", "Curve name", "Built-in curves",
           "Curve files", "Vertex"},
          {}, {}}},
        {"Device",
         {{},
          {"Midi In", "Midi Out", "Largest piece (bytes, 0: whole)", "Pause between pieces (ms)"},
          {"Midi In", "Midi Out", "Largest piece (bytes, 0: whole)", "Pause between pieces (ms)"}}},
        {"Filename", {{}, {"Filename"}, {}}},
        {"Check", {{}, {"Things to check"}, {}}},
        {"Monitor", {{}, {"Messages heard"}, {}}},
        {"Compare", {{}, {"Differences"}, {}}},
        {"Export sheet", {{}, {"Layers", "Format", "Preview of the sheet"}, {}}},
        {"Banks", {{}, {"Banks of the instrument"}, {}}},
    };
    // The Banks window comes last: it needs the main window's setting, and the main
    // window then stays in the tree.
    testsupport::EveryWindow every([this]() -> SettingEditor& {
        if (!window) openMain();
        return window->settingEditor();
    });
    for (const auto& w : every.windows()) {
        SCOPED_TRACE(w.what);
        wxTopLevelWindow* dialog = w.open();
        dialog->Show();
        ASSERT_TRUE(guitest::waitFor([&] { return dialog->IsShownOnScreen(); }));
        guitest::pump(100);
        const std::vector<Node> tree = readTree();
        expectEveryControlNamed(tree);
        if (const auto it = expected.find(w.what); it != expected.end()) {
            for (const std::string& name : it->second.names) EXPECT_NE(named(tree, name), nullptr) << name;
            for (const std::string& name : it->second.controls) EXPECT_NE(controlNamed(tree, name), nullptr) << name;
            for (const std::string& name : it->second.described) {
                bool described = false;
                for (const Node& n : tree) described = described || (n.name == name && n.focusable && !n.description.empty());
                EXPECT_TRUE(described) << name << " does not say what it does";
            }
        }
        if (::testing::Test::HasFailure() || std::getenv("TONARIX_PRINT_TREE"))
            for (const Node& n : tree)
                std::printf("%*s%s\t'%s'\t'%s'\t%c%c\n", n.depth * 2, "", n.role.c_str(), n.name.c_str(),
                            n.description.c_str(), n.focusable ? 'F' : '-', n.showing ? 'S' : '-');
        dialog->Destroy();
        guitest::pump(50);
    }
}

// The rows of the Send File list are read with their file, size and bank.
TEST_F(Tree, TheSendFileListReadsTheFocusedRow) {
    SendRequest request;
    request.names = {"bank4.syx", "bank5.syx"};
    request.sizes = {"385", "385"};
    auto* dialog = new Sendfile(nullptr, request);
    dialog->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return dialog->IsShownOnScreen(); }));
    auto* list = wxDynamicCast(dialog->FindWindow(ID_SF_LIST), wxListCtrl);
    ASSERT_NE(list, nullptr);
    list->SetFocus();
    list->SetItemState(1, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
    guitest::pump(50);
    const std::vector<Node> tree = readTree();
    bool read = false;
    for (const Node& n : tree)
        read = read || (n.name == "Files to send" && n.description == "FileName bank5.syx, Size 385, No. " +
                                                                          list->GetItemText(1, 2).utf8_string());
    EXPECT_TRUE(read);
    dialog->Destroy();
}

// So are the rows of the Banks window: bank, what is known of it, when, verified.
TEST_F(Tree, TheBanksListReadsTheFocusedRow) {
    openMain();
    testsupport::NoChanges changes;
    testsupport::NoLibrary library;
    auto* banks = new BanksWindow(nullptr, window->settingEditor(), changes, library);
    banks->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return banks->IsShownOnScreen(); }));
    banks->list()->SetFocus();
    banks->selectRow(3);
    guitest::pump(50);
    const std::vector<Node> tree = readTree();
    // A bank never sent has no time and no verification: those cells are passed over.
    ASSERT_TRUE(banks->list()->GetItemText(3, 2).empty());
    const std::string row = "Bank 4, Last known " + banks->list()->GetItemText(3, 1).utf8_string();
    bool read = false;
    for (const Node& n : tree) read = read || (n.name == "Banks of the instrument" && n.description == row);
    EXPECT_TRUE(read) << row;
    banks->Destroy();
}

// A key point moved by keyboard is said with its place and values.
TEST_F(Tree, TheCurveCanvasSaysTheKeyPointThatMoved) {
    auto* editor = new Ccurve(nullptr, ID_CURVE_DIALOG, "V.Curve", wxDefaultPosition, wxSize(400, 300), Ccurve::STYLE);
    editor->Show();
    ASSERT_TRUE(guitest::waitFor([&] { return editor->IsShownOnScreen(); }));
    editor->canvas()->SetFocus();
    ASSERT_TRUE(guitest::waitFor([&] { return editor->canvas()->HasFocus(); }));
    wxUIActionSimulator keys;
    keys.Char('4');
    keys.Char(WXK_UP);
    ASSERT_TRUE(guitest::waitFor([&] { return editor->canvas()->GetLabel().StartsWith("Key point 4 of 7"); }));
    const std::vector<Node> tree = readTree();
    EXPECT_NE(named(tree, editor->canvas()->GetLabel().utf8_string()), nullptr) << editor->canvas()->GetLabel();
    editor->Destroy();
}
