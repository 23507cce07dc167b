/*
 * Puts dialogs around the import, export, compare and rename functions: each command takes the
 * selection or asks for paths, calls the function that does the work, and shows a box when there
 * is something to tell. An import is the longest path: the files are planned first, then written
 * while two callbacks answer name clashes and drive a progress dialog, and finally the list shows
 * the new entries. The callbacks share the clash counter, the answer kept for the rest and the
 * progress dialog, all living in importFiles for the length of one import. The dialogs are modal,
 * so each step waits for its answer.
 */
#include "app/library_exchange_ui.h"

#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/richmsgdlg.h>
#include <wx/textdlg.h>

#include <chrono>
#include <memory>
#include <optional>

#include "app/desktop_open.h"
#include "app/desktop_open_ui.h"
#include "app/differences_ui.h"
#include "app/library_exchange.h"
#include "app/ids.h"
#include "app/library_view.h"
#include "model/setting_editor.h"
#include "model/setting_listing.h"
#include "model/quoted_text.h"

using namespace tonarix;

namespace {

// The std::string texts here are UTF-8. Converting them explicitly matters, because wxString built
// straight from a char pointer would use the encoding of the current locale.
wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// Returns void, so that a void command can show its error and leave with one return statement.
void tell(wxWindow* parent, const std::string& text, long icon = wxICON_INFORMATION) {
    wxMessageDialog box(parent, fromUtf8(text), "Tonarix", wxOK | icon);
    box.ShowModal();
}

// The comparison is exact, so with ".syx" as the extension "Kit.SYX" stays whole. A name that is
// nothing but the extension also stays whole, so the result is empty only for an empty name.
std::string withoutExtension(const std::string& name, LibraryKind kind) {
    const std::string ext = libraryExtension(kind);
    return name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0
               ? name.substr(0, name.size() - ext.size())
               : name;
}

}  // namespace

void LibraryExchange::importWithDialog() {
    // The patterns are given in both cases because matching can depend on case on some platforms.
    // "All files" is needed for raw images with other names; the choice made here decides nothing
    // about the kind, which planFileImport judges.
    wxFileDialog dialog(&window_, wxGetTranslation("Import into the library"), wxEmptyString, wxEmptyString,
                        wxGetTranslation("Library files (*.syx;*.bin;*.crv)|*.syx;*.SYX;*.bin;*.BIN;*.crv;*.CRV|"
                                         "All files|*"),
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    std::vector<std::string> files;
    for (const wxString& path : paths) files.push_back(path.utf8_string());
    importFiles(files);
}

// An import of many files takes seconds: after half a second a progress dialog shows how
// far it is and offers Cancel, which stops after the file being written (what was written
// stays). It is updated at most every 50 ms, since each update lets the window draw.
class ImportProgressDialog {
public:
    // The clock starts on construction, which importFiles does after planning, so the time spent
    // reading the sources does not count towards the delay.
    explicit ImportProgressDialog(wxWindow& parent, std::chrono::milliseconds showAfter)
        : parent_(parent), showAfter_(showAfter), start_(std::chrono::steady_clock::now()) {}

    // Follows the contract of ImportProgress: true goes on, false cancels. A short import returns
    // true each time without creating a dialog.
    bool operator()(std::size_t done, std::size_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (!dialog_) {
            if (now - start_ < showAfter_) return true;
            // total is the dialog's maximum, but commitImport calls with done below total, so
            // automatic hiding at the maximum does not occur and close() takes the dialog down.
            dialog_ = std::make_unique<wxProgressDialog>(
                "Tonarix", importingText(done, total), static_cast<int>(total), &parent_,
                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_REMAINING_TIME);
        } else if (now - shown_ < std::chrono::milliseconds(50)) {
            // Between two updates only the stored state is asked, without redrawing, so a cancel
            // already noticed still stops the import at the next item.
            return !dialog_->WasCancelled();
        }
        // Reached right after creation too, so a new dialog is updated at once and the 50 ms run
        // from there.
        shown_ = now;
        return dialog_->Update(static_cast<int>(done), importingText(done, total));
    }
    // A question asked meanwhile: its time is not the import's.
    void questionAnswered() {
        // Otherwise a question left open for ten seconds would use up the delay, and the dialog
        // would pop up at the next item of an import that is nearly done. Once the dialog is shown
        // the delay no longer matters.
        if (!dialog_) start_ = std::chrono::steady_clock::now();
    }
    // The import is over: the window is the user's again before its result is told.
    void close() { dialog_.reset(); }
    // The parent of a question: the progress dialog once it is shown (it holds the window modal).
    wxWindow* questionParent() { return dialog_ ? static_cast<wxWindow*>(dialog_.get()) : &parent_; }

private:
    // done counts finished items, so the one being worked on is done + 1: 0 of 12 reads "Importing
    // file 1 of 12". The casts are needed because %d takes an int and wxString::Format checks its
    // argument types.
    static wxString importingText(std::size_t done, std::size_t total) {
        return wxString::Format(wxGetTranslation("Importing file %d of %d"), static_cast<int>(done + 1),
                                static_cast<int>(total));
    }
    wxWindow& parent_;
    std::chrono::milliseconds showAfter_;
    // shown_ has no meaning until the dialog exists, and it is read only then.
    std::chrono::steady_clock::time_point start_, shown_;
    // Null until the delay has passed and again after close(); the other methods use it to tell
    // whether the dialog is up.
    std::unique_ptr<wxProgressDialog> dialog_;
};

void LibraryExchange::importFiles(const std::vector<std::string>& paths) {
    // All sources are read and judged before the first question or write, so refusals are already
    // known and the number of items is fixed for the progress display.
    const ImportPlan plan = planImport(paths);
    // One listing of each folder for the whole import, kept up to date as it writes.
    LibraryEntries entries;
    // Restoring a backup can meet many names at once: one answer may do for the rest.
    int clashesLeft = importClashCount(plan, entries);
    std::optional<ClashChoice> forAll;
    ImportProgressDialog progress(window_, progressAfter_);
    // Called by commitImport only for an item whose name is taken. It captures by reference, as
    // its changes to clashesLeft and forAll must last from one call to the next.
    const auto askOnClash = [&](const ImportItem& item) {
        // Counted down even when forAll answers, and before the question, so the tick box gives
        // the number still to come: of three clashes the first question offers "the 2 other
        // files". Items that clash only with files written during this import were not counted, so
        // the value can fall below zero, which the test for more than zero allows for.
        --clashesLeft;
        if (forAll) return *forAll;
        wxRichMessageDialog ask(progress.questionParent(),
                                // The native box wraps long lines; this one, with its tick box,
                                // does not: the path stands on a line of its own.
                                fromUtf8(quotedText(item.name) + " is already in the library. Replace it with the file from\n" +
                                         quotedText(item.source) + ",\nkeep both, or skip this file?"),
                                "Tonarix", wxYES_NO | wxCANCEL | wxCANCEL_DEFAULT | wxICON_QUESTION);
        // Yes, No and Cancel stand for replace, keep both and skip. Skip is the default button, so
        // pressing Enter by reflex replaces nothing.
        ask.SetYesNoCancelLabels(wxGetTranslation("&Replace"), wxGetTranslation("&Keep both"), wxGetTranslation("&Skip"));
        if (clashesLeft > 0)
            ask.ShowCheckBox(wxString::Format(wxGetTranslation("Do the same for the %d other files already there"),
                                              clashesLeft));
        const int answer = ask.ShowModal();
        progress.questionAnswered();
        // Anything but the two explicit buttons, such as closing the box, counts as skip, the
        // choice that writes nothing.
        const ClashChoice choice = answer == wxID_YES  ? ClashChoice::Replace
                                   : answer == wxID_NO ? ClashChoice::KeepBoth
                                                       : ClashChoice::Skip;
        // Kept for skip as well, so one tick can leave all the remaining clashes alone.
        if (ask.IsCheckBoxChecked()) forAll = choice;
        return choice;
    };
    // The progress object is wrapped in a lambda because std::function needs a copyable target and
    // the object owns its dialog through a unique_ptr. This way the clash question and close()
    // also act on the same dialog.
    const ImportOutcome outcome =
        commitImport(plan, entries, askOnClash, [&](std::size_t done, std::size_t total) { return progress(done, total); });
    progress.close();
    // The list shows the kind most of the new files are of, with them selected.
    std::vector<std::string> settings, firmware;
    // Uses the names really written, including numbered ones. Curves go into neither group, so an
    // import of curves alone leaves the list as it is.
    for (const auto& [kind, name] : outcome.written) {
        if (kind == LibraryKind::Setting) settings.push_back(name);
        if (kind == LibraryKind::Firmware) firmware.push_back(name);
    }
    if (!settings.empty() || !firmware.empty()) {
        // A tie goes to the settings: two of each shows the two settings.
        if (settings.size() >= firmware.size())
            library_.showLibraryEntries(LibraryKind::Setting, settings);
        else
            library_.showLibraryEntries(LibraryKind::Firmware, firmware);
    }
    // One box tells what was not imported and what was imported under a shorter name.
    const std::string problems = importProblemText(plan, outcome);
    const std::string shortened = importShortenedText(outcome);
    // The icon is a warning as soon as something was not imported; shortened names alone are only
    // information.
    if (!problems.empty() || !shortened.empty())
        tell(&window_, problems + (problems.empty() || shortened.empty() ? "" : "\n\n") + shortened,
             problems.empty() ? wxICON_INFORMATION : wxICON_WARNING);
}

void LibraryExchange::exportSelected() {
    const std::vector<std::string> names = library_.selectedNames();
    if (names.empty()) {
        tell(&window_, "Select the files to export in the list first.");
        return;
    }
    // The kind is taken together with the names, before any dialog opens, as a name means
    // something only within its kind's folder.
    const LibraryKind kind = library_.libraryKind();
    // Only settings can be joined into one file, so firmware images and a single setting go
    // straight to the folder choice.
    if (kind == LibraryKind::Setting && names.size() > 1) {
        wxMessageDialog how(&window_,
                            fromUtf8("Export the " + std::to_string(names.size()) +
                                     " settings as separate files into a folder, or as one file that holds them all?"),
                            "Tonarix", wxYES_NO | wxCANCEL | wxICON_QUESTION);
        how.SetYesNoCancelLabels(wxGetTranslation("Separate &files"), wxGetTranslation("&One file"), wxID_CANCEL);
        const int answer = how.ShowModal();
        // No is the button labelled "One file". The save dialog asks about overwriting by itself,
        // so nothing more is asked on this path.
        if (answer == wxID_NO) {
            wxFileDialog save(&window_, wxGetTranslation("Export the settings as one file"), wxEmptyString, "settings.syx",
                              "SysEx (*.syx)|*.syx", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            if (save.ShowModal() != wxID_OK) return;
            if (const FileResult r = exportSettingsAsOne(names, save.GetPath().utf8_string()); !r)
                tell(&window_, r.error, wxICON_ERROR);
            return;
        }
        // Cancel ends here; separate files continue into the folder export that the other cases
        // share.
        if (answer != wxID_YES) return;
    }
    wxDirDialog folder(&window_, wxGetTranslation("Export into the folder"), wxEmptyString,
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (folder.ShowModal() != wxID_OK) return;
    const std::string target = folder.GetPath().utf8_string();
    // A folder dialog knows nothing of the files to be written, and exportLibraryFiles replaces
    // without asking, so this is the only question before files are lost. One answer covers all
    // the names listed.
    if (const auto existing = existingIn(target, names); !existing.empty()) {
        std::string question = "These files are already in the folder and will be replaced:";
        for (const auto& name : existing) question += "\n" + name;
        wxMessageDialog ask(&window_, fromUtf8(question), "Tonarix", wxOK | wxCANCEL | wxICON_QUESTION);
        if (ask.ShowModal() != wxID_OK) return;
    }
    const ExportReport report = exportLibraryFiles(kind, names, target);
    if (const std::string problems = exportFailureText(report); !problems.empty())
        tell(&window_, problems, wxICON_ERROR);
}

// Takes the setting from the editor, not from the list, so it needs no selection.
void LibraryExchange::exportWorkingSetting() {
    wxFileDialog save(&window_, wxGetTranslation("Export the working setting"), wxEmptyString, "setting.syx",
                      "SysEx (*.syx)|*.syx", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (save.ShowModal() != wxID_OK) return;
    if (const FileResult r = editor_.exportSetting(save.GetPath().utf8_string()); !r)
        tell(&window_, r.error, wxICON_ERROR);
}

void LibraryExchange::compareSelected() {
    const std::vector<std::string> names = library_.selectedNames();
    // The kind is tested too, since a firmware image has no assignments to compare.
    if (library_.libraryKind() != LibraryKind::Setting || names.empty() || names.size() > 2) {
        tell(&window_, "Select two settings to compare them, or one to compare it with the working setting.");
        return;
    }
    DeviceSetting first, second;
    if (const FileResult r = readLibrarySetting(names[0], first); !r) return tell(&window_, r.error, wxICON_ERROR);
    // The title grows along with the loading and ends as "a.syx and b.syx" or "a.syx and the
    // working setting".
    std::string title = names[0] + " and ";
    if (names.size() == 2) {
        if (const FileResult r = readLibrarySetting(names[1], second); !r) return tell(&window_, r.error, wxICON_ERROR);
        title += names[1];
    } else {
        // The working setting as Save would write it.
        applySettingImage(second, editor_.storeForWrite());
        title += "the working setting";
    }
    // The order matters: the heading calls the first setting "<" and the second ">", and the title
    // names them in the same order.
    showSettingComparison(window_, title, compareSettings(first, second));
}

// Identical settings need only a message box; otherwise the heading carries the count and the
// dialog lists the differences.
void showSettingComparison(wxWindow& parent, const std::string& title,
                           const std::vector<AssignmentDifference>& differences) {
    if (differences.empty()) return tell(&parent, comparisonHeading(title, 0));
    DifferencesDialog box(&parent, fromUtf8(comparisonHeading(title, differences.size())),
                          fromUtf8(differenceListing(differences)));
    box.ShowModal();
}

void LibraryExchange::renameSelected() {
    const std::vector<std::string> names = library_.selectedNames();
    if (names.size() != 1) {
        tell(&window_, "Select one file to rename.");
        return;
    }
    const LibraryKind kind = library_.libraryKind();
    wxTextEntryDialog ask(&window_, wxGetTranslation("New name:"), wxGetTranslation("Rename"),
                          fromUtf8(withoutExtension(names[0], kind)));
    // The same dialog is shown again after a refusal, so the typed name is still there to be
    // corrected. The loop ends with a successful rename or when the user cancels.
    while (ask.ShowModal() == wxID_OK) {
        const std::string newName = ask.GetValue().utf8_string();
        const FileResult r = renameLibraryFile(kind, names[0], newName);
        if (r) {
            // renameLibraryFile takes the name without its extension, while the list works with
            // full entry names, so the extension is put back here.
            library_.showLibraryEntries(kind, {newName + libraryExtension(kind)});
            return;
        }
        tell(&window_, r.error, wxICON_WARNING);
    }
}

void LibraryExchange::openFolder() {
    const LibraryKind kind = library_.libraryKind();
    // Creates the folder first, so that there is something to open before any file was saved.
    if (const FileResult made = ensureLibraryFolder(kind); !made) return tell(&window_, made.error, wxICON_ERROR);
    // DirName treats the whole path as a folder. The plain constructor could take the last part
    // for a file name, and GetPath would then leave it off. The path is made absolute because
    // another program may have a different working directory.
    wxFileName folder = wxFileName::DirName(fromUtf8(libraryFolder(kind)));
    folder.MakeAbsolute();
    const std::string path = folder.GetPath().utf8_string();
    openWithDesktop(path, folderNotShownText(path));
}

// The drop position is ignored, as the files go to the library wherever they land. Returning true
// accepts the drop itself and says nothing about how the import went.
bool LibraryDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) {
    std::vector<std::string> paths;
    for (const wxString& file : files) paths.push_back(file.utf8_string());
    importer_(paths);
    return true;
}
