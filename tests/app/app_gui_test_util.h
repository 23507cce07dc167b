// Helpers for the main window's GUI tests.
#pragma once

// Dialogs that a test does not expect are answered with Cancel instead of being
// shown (and blocking the test run); the failure is still reported.
#define wxTEST_DIALOG_HOOK_CLASS apptest::SafeTestingHook
#include <wx/testing.h>

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <string>

#include "support/gui_test_util.h"

namespace apptest {

class SafeTestingHook : public wxTestingModalHook {
public:
    using wxTestingModalHook::wxTestingModalHook;

protected:
    int Enter(wxDialog* dlg) override {
        const int rc = wxTestingModalHook::Enter(dlg);
        return rc == wxID_NONE ? wxID_CANCEL : rc;
    }
};

// Fails the test for every modal dialog shown while it lives (except the one under
// test, which runs as usual), and closes it at once.
class NoDialogs : public wxModalDialogHook {
public:
    explicit NoDialogs(wxDialog* underTest = nullptr) : underTest_(underTest) { Register(); }
    ~NoDialogs() override { Unregister(); }

protected:
    int Enter(wxDialog* dlg) override {
        if (dlg == underTest_) return wxID_NONE;
        ADD_FAILURE() << "unexpected dialog \"" << dlg->GetTitle().utf8_str() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    wxDialog* underTest_;
};

// Collects what the program logs (an error box in the running program) while it lives.
class LogRecorder : public wxLog {
public:
    LogRecorder() : previous_(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(previous_); }
    std::string messages;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override {
        messages += msg.utf8_string() + "\n";
    }

private:
    wxLog* previous_;
};

// Sets an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            hadOld_ = true;
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (hadOld_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool hadOld_ = false;
};

// Moves the pointer onto the middle of a window and clicks it.
inline void clickOn(wxUIActionSimulator& sim, wxWindow* window) {
    const wxRect r = window->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
    guitest::pump(30);
    sim.MouseClick();
}

}  // namespace apptest
