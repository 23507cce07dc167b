/*
 * Shows the sheet of one setting in a modal dialog, page by page, and writes it to a file. The
 * layer choice decides the content, which is rebuilt and then drawn; the format choice only
 * redraws the current page, because content does not depend on format. The page index points into
 * the content's list of layers, so content must exist before a page can be drawn. Preview and
 * export use the same content, so the file holds the layers chosen, not just the page on view. The
 * dialog ends with OK only after a successful write.
 */
#include "app/sheet_export_ui.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstring>

#include "model/message_text.h"
#include "model/translatable.h"
#include "sheet/sheet_render.h"
#include "widgets/gtk_runtime_ui.h"
#include "widgets/tooltips_ui.h"

using namespace tonarix;

namespace {

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.c_str()); }

// The formats in the order of the choice.
struct FormatEntry {
    // Label and wildcard are only marked for translation here; they are translated where they are
    // used.
    const char* label;
    SheetFormat format;
    SheetPaper paper;
    const char* extension;
    const char* wildcard;
};
// The choice's selection is used directly as an index into this table, so both must keep the same
// order. The PNG and HTML rows name a paper too, because the preview is drawn for a paper whatever
// the format.
const FormatEntry kFormats[] = {
    {N_("PDF, A4 paper"), SheetFormat::Pdf, SheetPaper::A4, ".pdf", N_("PDF files (*.pdf)|*.pdf")},
    {N_("PDF, Letter paper"), SheetFormat::Pdf, SheetPaper::Letter, ".pdf", N_("PDF files (*.pdf)|*.pdf")},
    {N_("PNG picture (for a tablet)"), SheetFormat::Png, SheetPaper::A4, ".png", N_("PNG pictures (*.png)|*.png")},
    {N_("HTML page (for a screen reader)"), SheetFormat::Html, SheetPaper::A4, ".html", N_("HTML pages (*.html)|*.html")},
};

// The preview's pixels a point: a page fits a laptop's screen beside the main window.
constexpr double PREVIEW_SCALE = 0.75;

}  // namespace

// Setting, title and date are kept as members, so each rebuild works from the values the dialog
// was opened with.
SheetExportDialog::SheetExportDialog(wxWindow* parent, const DeviceSetting& setting, const std::string& title,
                                     const std::string& date, int shownLayer)
    : wxDialog(parent, ID, wxGetTranslation("Export sheet"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      setting_(setting), title_(title), date_(date) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* options = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    options->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("Layers")), 0, wxALIGN_CENTER_VERTICAL);
    wxArrayString layerItems;
    // The order matters: the selected index is handed to sheetContent as it is, 0 for all layers
    // and 1 to 3 for that layer alone.
    for (const char* l : {N_("All layers, a page each"), N_("Layer 1"), N_("Layer 2"), N_("Layer 3")}) layerItems.Add(wxGetTranslation(l));
    layers_ = new wxChoice(this, ID_LAYERS, wxDefaultPosition, wxDefaultSize, layerItems);
    layers_->SetSelection(0);
    layers_->SetToolTip(wxGetTranslation("Which layers the sheet shows: every one on a page of its own, or one"));
    options->Add(layers_);
    options->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("Format")), 0, wxALIGN_CENTER_VERTICAL);
    wxArrayString formatItems;
    for (const FormatEntry& f : kFormats) formatItems.Add(wxGetTranslation(f.label));
    format_ = new wxChoice(this, ID_FORMAT, wxDefaultPosition, wxDefaultSize, formatItems);
    format_->SetSelection(0);
    format_->SetToolTip(wxGetTranslation("PDF to print, PNG to keep on a tablet, HTML to read with a screen reader"));
    options->Add(format_);
    sizer->Add(options, 0, wxALL, FromDIP(8));

    const SheetPageSize page = sheetPageSize(SheetPaper::A4);
    // An empty bitmap of the A4 preview's size holds the place, so that the first fit of the
    // dialog already leaves room for a page.
    preview_ = new wxStaticBitmap(this, wxID_ANY, wxBitmap(static_cast<int>(page.width * PREVIEW_SCALE),
                                                             static_cast<int>(page.height * PREVIEW_SCALE)));
    sizer->Add(preview_, 1, wxLEFT | wxRIGHT | wxALIGN_CENTER_HORIZONTAL, FromDIP(8));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    previous_ = new wxButton(this, ID_PREVIOUS, wxGetTranslation("< Page"));
    pageText_ = new wxStaticText(this, wxID_ANY, wxString());
    next_ = new wxButton(this, ID_NEXT, wxGetTranslation("Page >"));
    row->Add(previous_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, FromDIP(6));
    row->Add(pageText_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, FromDIP(6));
    row->Add(next_, 0, wxALIGN_CENTER_VERTICAL);
    row->AddStretchSpacer();
    auto* cancel = new wxButton(this, wxID_CANCEL, wxGetTranslation("Close"));
    auto* exportButton = new wxButton(this, ID_EXPORT, tr("Export\u2026"));
    exportButton->SetDefault();
    row->Add(cancel, 0, wxRIGHT, FromDIP(6));
    row->Add(exportButton);
    sizer->Add(row, 0, wxALL | wxEXPAND, FromDIP(8));
    SetSizerAndFit(sizer);
    setToolTips(*this, {
                           {ID_PREVIOUS, N_("Show the sheet's page before")},
                           {ID_NEXT, N_("Show the sheet's next page")},
                           {wxID_CANCEL, N_("Close without exporting")},
                           {ID_EXPORT, N_("Choose where to write the sheet, and write it")},
                       });
    // A choice is read by the entry it shows; its label beside it names it.
    gtkSetAccessibleText(layers_, wxGetTranslation("Layers"), wxString());
    gtkSetAccessibleText(format_, wxGetTranslation("Format"), wxString());
    // The page it shows is its description (its tooltip), renewed with each page.
    gtkSetAccessibleText(preview_, wxGetTranslation("Preview of the sheet"), wxString());

    layers_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // Reset before the rebuild, which draws at once: the old index counted pages of the former
        // choice.
        page_ = 0;
        rebuild();
    });
    // The content stays, but the paper may change, and with it the drawing and the number of pages
    // the findings need.
    format_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { showPage(); });
    previous_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (page_ > 0) --page_;
        showPage();
    });
    next_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (page_ + 1 < pageCount()) ++page_;
        showPage();
    });
    exportButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { exportSheet(); });

    // The content has to be there before a page is picked. All layers are selected at this point,
    // so the page index is the layer less one: layer 2 starts on page index 1. A layer out of
    // range leaves the first page.
    rebuild();
    if (shownLayer >= 1 && shownLayer <= LAYER_COUNT) page_ = shownLayer - 1;
    showPage();
    CentreOnParent();
}

// Valid only while the page index is below pageCount(); showPage() puts it back to 0 before
// asking.
int SheetExportDialog::previewLayer() const { return content_.layers[static_cast<std::size_t>(page_)]; }

// With nothing selected GetSelection() gives -1, which the maximum turns into the first entry.
SheetFormat SheetExportDialog::format() const { return kFormats[std::max(0, format_->GetSelection())].format; }
SheetPaper SheetExportDialog::paper() const { return kFormats[std::max(0, format_->GetSelection())].paper; }

// Must run whenever the layer choice changes; it also redraws, so callers set the page index
// first.
void SheetExportDialog::rebuild() {
    content_ = sheetContent(setting_, title_, date_, layers_->GetSelection());
    showPage();
}

void SheetExportDialog::showPage() {
    if (page_ >= pageCount()) page_ = 0;
    // The picture comes at the preview's scale and for the chosen paper. If it has no width, the
    // bitmap shown before stays.
    const SheetPicture picture = renderSheetPage(content_, previewLayer(), paper(), PREVIEW_SCALE);
    if (picture.width > 0) {
        // The pixels are not cleared, since the copy fills them. wxImage keeps three bytes a pixel
        // without row padding, so the picture's data must have that layout and be no longer than
        // width times height times 3.
        wxImage image(picture.width, picture.height, false);
        std::memcpy(image.GetData(), picture.rgb.data(), picture.rgb.size());
        preview_->SetBitmap(wxBitmap(image));
    }
    const std::size_t findings = findingsOfLayer(content_, previewLayer()).size();
    // The preview shows the layer's page; a long list of findings goes on in the file.
    const int more = sheetPageCount(sheetContent(setting_, title_, date_, previewLayer()), paper()) - 1;
    const std::string count = std::to_string(findings);
    std::string about;
    if (findings == 0)
        about = tx("nothing to check");
    else if (more <= 0)
        about = thingsToCheck(findings);
    else if (more == 1)
        about = fill(txn("{count} thing to check, listed on to the next page",
                         "{count} things to check, listed on to the next page", findings),
                     {{"count", count}});
    else
        // TRANSLATORS: {pages} is always 2 or more.
        about = fill(txn("{count} thing to check, listed on over {pages} pages",
                         "{count} things to check, listed on over {pages} pages", findings),
                     {{"count", count}, {"pages", std::to_string(more)}});
    // Page numbers are shown from 1, while the index starts at 0. The same text then becomes the
    // preview's tooltip, so both change together.
    pageText_->SetLabel(wxString::Format(wxGetTranslation("Page %d of %d: layer %d, %s"), page_ + 1, pageCount(),
                                         previewLayer(), fromUtf8(about)));
    preview_->SetToolTip(pageText_->GetLabel());
    previous_->Enable(page_ > 0);
    next_->Enable(page_ + 1 < pageCount());
    // The text's length and the bitmap's size can differ from page to page and paper to paper, so
    // the dialog is laid out and sized again.
    Layout();
    Fit();
}

// One question shared by all these dialogs, empty until answerPathQuestionWith() sets it. It is
// returned by reference so that it can be replaced, and it then stays for later dialogs.
SheetExportDialog::PathQuestion& SheetExportDialog::pathQuestion() {
    static PathQuestion question;
    return question;
}

void SheetExportDialog::exportSheet() {
    const FormatEntry& f = kFormats[std::max(0, format_->GetSelection())];
    std::string path;
    if (pathQuestion()) {
        path = pathQuestion()(content_.title + f.extension, f.wildcard);
    } else {
        wxFileDialog ask(this, wxGetTranslation("Export sheet"), wxString(), fromUtf8(content_.title + f.extension),
                         wxGetTranslation(f.wildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (ask.ShowModal() == wxID_OK) path = ask.GetPath().utf8_string();
    }
    // Cancelled: nothing is written and the dialog stays open.
    if (path.empty()) return;
    // A name ending in another format's extension asks for that format.
    SheetFormat format = f.format;
    // sheetFormatOf() may change the format through its second argument. With PDF chosen,
    // "song.png" is written as PNG, while "song" has no known ending and becomes "song.pdf". The
    // paper remains that of the chosen entry.
    if (!sheetFormatOf(path, format)) path += f.extension;
    const FileResult r = writeSheet(content_, format, f.paper, path);
    if (!r) {
        // The dialog stays open after a failure, so another place or format can be tried.
        wxLogError(_("The sheet was not written: %s"), fromUtf8(r.error));
        return;
    }
    // Set only after a successful write, so writtenPath() never names a file that failed.
    written_ = path;
    EndModal(wxID_OK);
}
