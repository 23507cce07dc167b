// Helpers for GUI tests that meet dialogs: expected message boxes, dialogs nobody expects,
// what the program logs, clicks, a script of the modal dialogs of a flow, and a timer
// script that acts while the code under test waits inside a handler.
#pragma once

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "support/gui_test_util.h"

namespace guitest {

// The program's questions: Yes and No, No by default.
constexpr long QUESTION_STYLE = wxYES_NO | wxNO_DEFAULT | wxICON_INFORMATION;

// A message box with this text (all of it, or a part) and caption, answered with answer;
// with a style, the box must have those style bits.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    ExpectBox(const wxString& text, const wxString& caption, int answer, long style = 0, bool part = false)
        : text_(text), caption_(caption), answer_(answer), style_(style), part_(part) {}
    static ExpectBox containing(const wxString& part, const wxString& caption, int answer) {
        return ExpectBox(part, caption, answer, 0, true);
    }

protected:
    int OnInvoked(wxMessageDialog* box) const override {
        if (part_) {
            EXPECT_TRUE(box->GetMessage().Contains(text_)) << box->GetMessage();
        } else {
            EXPECT_EQ(box->GetMessage(), text_);
        }
        EXPECT_EQ(box->GetCaption(), caption_);
        if (style_) {
            EXPECT_EQ(box->GetMessageDialogStyle() & style_, style_) << box->GetMessage();
        }
        return answer_;
    }
    wxString GetDefaultDescription() const override { return "message box \"" + text_ + "\""; }

private:
    wxString text_;
    wxString caption_;
    int answer_;
    long style_;
    bool part_;
};

// A question of the main window.
inline ExpectBox question(const wxString& text, int answer) {
    return ExpectBox(text, "Tonarix", answer, QUESTION_STYLE);
}

// Fails the test for every modal dialog shown while it lives and answers it with Cancel;
// the dialog under test, if one is named, runs as usual.
class NoDialogs : public wxModalDialogHook {
public:
    explicit NoDialogs(wxDialog* underTest = nullptr) : underTest_(underTest) { Register(); }
    ~NoDialogs() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override {
        if (dialog == underTest_) return wxID_NONE;
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        ADD_FAILURE() << "unexpected dialog: " << (box ? box->GetMessage() : dialog->GetTitle());
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

private:
    wxDialog* underTest_;
};

// What the program logs (an error box in the running program) while it lives: the
// errors as they were given, and every message as the log writes it, one a line.
class LogRecorder : public wxLog {
public:
    LogRecorder() : previous_(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(previous_); }
    std::vector<std::string> errors;
    std::string messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override {
        if (level <= wxLOG_Error) errors.push_back(msg.utf8_string());
        wxLog::DoLogRecord(level, msg, info);
    }
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { messages += msg.utf8_string() + "\n"; }

private:
    wxLog* previous_;
};

// Presses a button of a window through its event, as a click does.
inline void press(wxWindow* parent, int id) {
    wxWindow* button = parent->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

inline void moveOnto(wxUIActionSimulator& sim, wxWindow* window) {
    const wxRect r = window->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
}

// Clicks the middle of a window (a button); waits for GTK to see the pointer there first.
inline void click(wxUIActionSimulator& sim, wxWindow* window) {
    moveOnto(sim, window);
    pump(30);
    sim.MouseClick();
}

// Clicks from inside a wait of the code under test (no event pumping of its own).
inline void clickNow(wxUIActionSimulator& sim, wxWindow* window) {
    moveOnto(sim, window);
    sim.MouseClick();
}

// Double clicks a row of a report list.
inline void doubleClickRow(wxUIActionSimulator& sim, wxListCtrl* list, long row) {
    wxRect r;
    ASSERT_TRUE(list->GetItemRect(row, r));
    const wxPoint p = list->ClientToScreen(wxPoint(r.x + 20, r.y + r.height / 2));
    sim.MouseMove(p);
    pump(30);
    sim.MouseDblClick();
}

// Answers the modal dialogs of a flow in the order given. Each step sees the dialog
// before it is shown and returns what ShowModal gives back, or wxID_NONE to let the
// dialog run for real (a Script then acts inside it). A dialog that comes when no step
// is left, or of another class than its step expects, fails the test and is cancelled;
// steps left over at the end fail it too.
class DialogScript : public wxModalDialogHook {
public:
    DialogScript() { Register(); }
    ~DialogScript() override {
        Unregister();
        for (const Step& s : steps_) ADD_FAILURE() << "expected dialog was not shown: " << s.description;
    }

    template <class D>
    DialogScript& dialog(const std::string& description, std::function<int(D*)> step) {
        steps_.push_back({description, [description, step](wxDialog* d) {
                              D* typed = dynamic_cast<D*>(d);
                              if (!typed) {
                                  ADD_FAILURE() << "expected " << description << ", got \"" << d->GetTitle() << "\" "
                                                << describe(d);
                                  return static_cast<int>(wxID_CANCEL);
                              }
                              return step(typed);
                          }});
        return *this;
    }
    // A message box: its text (all of it), caption and style, answered with answer.
    DialogScript& box(const wxString& text, int answer, const wxString& caption = "Tonarix", long style = 0) {
        return dialog<wxMessageDialog>("message box \"" + text.utf8_string() + "\"", [=](wxMessageDialog* b) {
            EXPECT_EQ(b->GetMessage(), text);
            EXPECT_EQ(b->GetCaption(), caption);
            if (style) {
                EXPECT_EQ(b->GetMessageDialogStyle() & style, style) << b->GetMessage();
            }
            return answer;
        });
    }
    DialogScript& question(const wxString& text, int answer) { return box(text, answer, "Tonarix", QUESTION_STYLE); }

    bool done() const { return steps_.empty(); }
    int shown() const { return shown_; }

protected:
    int Enter(wxDialog* d) override {
        ++shown_;
        if (steps_.empty()) {
            ADD_FAILURE() << "unexpected dialog \"" << d->GetTitle() << "\" " << describe(d);
            return wxID_CANCEL;
        }
        const Step step = steps_.front();
        steps_.erase(steps_.begin());
        return step.run(d);
    }
    void Exit(wxDialog*) override {}

private:
    static std::string describe(wxDialog* d) {
        auto* box = dynamic_cast<wxMessageDialog*>(d);
        return box ? "box: " + box->GetMessage().utf8_string() : wxString(d->GetClassInfo()->GetClassName()).utf8_string();
    }
    struct Step {
        std::string description;
        std::function<int(wxDialog*)> run;
    };
    std::vector<Step> steps_;
    int shown_ = 0;
};

// Steps that run from a timer while the code under test blocks inside a handler (its
// waits keep the window handling events): each step runs once its condition holds.
class Script : public wxTimer {
public:
    Script& when(std::function<bool()> condition, std::function<void()> action) {
        steps_.push_back({std::move(condition), std::move(action)});
        return *this;
    }
    void start() { Start(10); }
    bool finished() const { return next_ == steps_.size(); }

    void Notify() override {
        if (busy_ || finished() || !steps_[next_].condition()) return;
        busy_ = true;
        const auto action = steps_[next_++].action;
        action();
        busy_ = false;
        if (finished()) Stop();
    }

private:
    struct Step {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool busy_ = false;
};

}  // namespace guitest
