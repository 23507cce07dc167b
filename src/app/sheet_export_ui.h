// "Export sheet...": the printable sheet of the working setting, with a preview of its
// pages, as a PDF (A4 or Letter), a PNG or an HTML page. The sheet itself is drawn by
// src/sheet, the same as tonarix-cli sheet draws it.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

#include "sheet/sheet_content.h"

class wxChoice;
class wxStaticBitmap;
class wxStaticText;
class wxButton;

class SheetExportDialog : public wxDialog {
public:
    static constexpr int ID = 10193;
    static constexpr int ID_LAYERS = 10194;
    static constexpr int ID_FORMAT = 10195;
    static constexpr int ID_PREVIOUS = 10196;
    static constexpr int ID_NEXT = 10197;
    static constexpr int ID_EXPORT = 10198;

    // shownLayer: the layer the preview starts on.
    SheetExportDialog(wxWindow* parent, const tonarix::DeviceSetting& setting, const std::string& title,
                      const std::string& date, int shownLayer);

    // The layer of the page shown in the preview, and how many pages the sheet has.
    int previewLayer() const;
    int pageCount() const { return static_cast<int>(content_.layers.size()); }
    // Where the last export went ("" before one).
    const std::string& writtenPath() const { return written_; }

    // Asks where to write the sheet (the proposed file name, the file dialog's wildcard);
    // "" when the musician cancelled. A file dialog, unless a test answers instead.
    using PathQuestion = std::function<std::string(const std::string& proposed, const std::string& wildcard)>;
    static void answerPathQuestionWith(PathQuestion question) { pathQuestion() = std::move(question); }

private:
    static PathQuestion& pathQuestion();
    void rebuild();
    void showPage();
    void exportSheet();
    tonarix::SheetFormat format() const;
    tonarix::SheetPaper paper() const;

    tonarix::DeviceSetting setting_;
    std::string title_;
    std::string date_;
    tonarix::SheetContent content_;
    int page_ = 0;
    std::string written_;
    wxChoice* layers_ = nullptr;
    wxChoice* format_ = nullptr;
    wxStaticBitmap* preview_ = nullptr;
    wxStaticText* pageText_ = nullptr;
    wxButton* previous_ = nullptr;
    wxButton* next_ = nullptr;
};
