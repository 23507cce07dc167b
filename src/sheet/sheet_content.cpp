/*
 * Gathers what goes on a setting sheet and writes it as an HTML page. sheetContent runs the
 * checker once over the whole setting; findingsOfLayer later picks the part for one layer, and the
 * position in that part is the number a reader sees beside a control and in the list. sheetHtml
 * goes layer by layer, table first and findings after, and passes text through htmlEscaped before
 * it joins the markup.
 */
#include "sheet/sheet_content.h"

#include <ctime>

#include "model/controls.h"
#include "model/file_names.h"
#include "model/message_text.h"
#include "model/sent_message.h"
#include "model/translatable.h"

namespace tonarix {

SheetContent sheetContent(const DeviceSetting& setting, const std::string& title, const std::string& date,
                          int onlyLayer) {
    SheetContent c;
    c.title = title.empty() ? tx("Untitled") : title;
    c.date = date;
    c.setting = setting;
    // A layer outside the valid range, such as the default 0, selects all three layers and is not
    // an error.
    if (onlyLayer >= 1 && onlyLayer <= LAYER_COUNT)
        c.layers = {onlyLayer};
    else
        c.layers = {1, 2, 3};
    c.findings = checkSetting(setting);
    return c;
}

std::vector<CheckFinding> findingsOfLayer(const SheetContent& content, int layer) {
    std::vector<CheckFinding> out;
    // Layer 0 marks a finding that holds for every layer. The order is kept, because callers
    // number the findings by their position here: the same finding may be 1 on one layer and 3 on
    // another.
    for (const CheckFinding& f : content.findings)
        if (f.layer == 0 || f.layer == layer) out.push_back(f);
    return out;
}

bool sheetFormatOf(const std::string& path, SheetFormat& format) {
    const std::string name = lowerAscii(path);
    // Only the end of the lowercased path decides, so "Live1.PDF" is a PDF. For an unknown
    // extension the caller's format is left as it was.
    if (endsWith(name, ".pdf")) format = SheetFormat::Pdf;
    else if (endsWith(name, ".png")) format = SheetFormat::Png;
    else if (endsWith(name, ".html") || endsWith(name, ".htm")) format = SheetFormat::Html;
    else return false;
    return true;
}

namespace {

std::string escaped(const std::string& text) { return htmlEscaped(text); }

const char* kStyle =
    "body{font-family:sans-serif;font-size:1.1em;margin:1em;color:#000;background:#fff}"
    "table{border-collapse:collapse;margin-bottom:1.5em}"
    "th,td{border:1px solid #777;padding:.25em .6em;text-align:left}"
    "th[scope=row]{white-space:nowrap}"
    ".mark{font-weight:bold}"
    "@media (prefers-color-scheme:dark){body{color:#eee;background:#111}th,td{border-color:#999}}"
    "@media print{h2{page-break-before:always}h2:first-of-type{page-break-before:auto}}";

}  // namespace

std::string sheetHtml(const SheetContent& content) {
    // TRANSLATORS: the code of this catalogue's language, for the sheet's HTML page ("de", "fr").
    std::string h = "<!DOCTYPE html>\n<html lang=\"" + escaped(tx("en")) +
                    "\">\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                    escaped(fill(tx("{title} \xE2\x80\x94 Korvo setting sheet"), {{"title", content.title}})) +
                    "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + escaped(content.title) +
                    "</h1>\n<p>" + escaped(fill(tx("Setting of {date}, made with Tonarix."), {{"date", content.date}})) +
                    "</p>\n";
    // Translates a pattern, fills in the layer and escapes the result. The patterns come in marked
    // with N_, since tx() here sees only a variable.
    const auto ofLayer = [](const char* pattern, int layer) {
        return escaped(fill(tx(pattern), {{"layer", std::to_string(layer)}}));
    };
    for (int layer : content.layers) {
        const auto findings = findingsOfLayer(content, layer);
        h += "<h2 id=\"layer" + std::to_string(layer) + "\">" + ofLayer(N_("Layer {layer}"), layer) + "</h2>\n";
        h += "<table>\n<caption>" + ofLayer(N_("What each control sends on layer {layer}"), layer) +
             "</caption>\n<thead><tr><th scope=\"col\">" + escaped(tx("Control")) + "</th><th scope=\"col\">" +
             escaped(tx("Sends")) + "</th><th scope=\"col\">" + escaped(tx("Message")) + "</th><th scope=\"col\">" +
             escaped(tx("Channel")) + "</th><th scope=\"col\">" + escaped(tx("To check")) +
             "</th></tr></thead>\n<tbody>\n";
        for (int c = 0; c < CONTROL_COUNT; ++c) {
            const SentWords w = sentWords(content.setting.at(c, layer));
            std::string control = controlInfo(c).label;
            // TRANSLATORS: a control without layers in the sheet's table: "Pitch Bend (all layers)".
            if (!isLayered(c)) control = fill(tx("{control} (all layers)"), {{"control", control}});
            // Builds links such as <a href="#l2f3">3</a>, which lead to the third finding of layer
            // 2. The marks are already markup, so below only the translated words around them are
            // escaped, before the links are filled in; escaping afterwards would show the tags as
            // text.
            std::string marks;
            for (std::size_t i = 0; i < findings.size(); ++i)
                if (findingConcerns(findings[i], c, layer))
                    marks += (marks.empty() ? "" : ", ") + std::string("<a href=\"#l") + std::to_string(layer) + "f" +
                             std::to_string(i + 1) + "\">" + std::to_string(i + 1) + "</a>";
            // TRANSLATORS: {numbers} are the numbers of the findings below that concern the control.
            const std::string check = marks.empty() ? std::string()
                                                    : "<span class=\"mark\">" +
                                                          fill(escaped(tx("Check {numbers}")), {{"numbers", marks}}) +
                                                          "</span>";
            h += "<tr><th scope=\"row\">" + escaped(control) + "</th><td>" +
                 escaped(w.name.empty() ? tx("(nothing)") : w.name) + "</td><td>" + escaped(w.message) + "</td><td>" +
                 escaped(w.channel.empty() ? std::string("-") : w.channel) + "</td><td>" + check + "</td></tr>\n";
        }
        h += "</tbody>\n</table>\n<h3>" + ofLayer(N_("Things to check on layer {layer}"), layer) + "</h3>\n";
        if (findings.empty()) {
            h += "<p>" + escaped(tx("Nothing: the setting checker found nothing on this layer.")) + "</p>\n";
            continue;
        }
        h += "<ol>\n";
        // The ids must be built exactly as the links in the table are, from the layer and the
        // position plus one. The layer is part of the id because the numbers start again at 1 on
        // each layer, and ids must be unique in the page.
        for (std::size_t i = 0; i < findings.size(); ++i)
            h += "<li id=\"l" + std::to_string(layer) + "f" + std::to_string(i + 1) + "\">" +
                 escaped(findings[i].text) + " <small>(" + escaped(findings[i].rule) + ")</small></li>\n";
        h += "</ol>\n";
    }
    h += "</body>\n</html>\n";
    return h;
}

std::string htmlEscaped(const std::string& text) {
    std::string out;
    // Replaces character by character in one pass, so the & of an entity just written is not
    // escaped again: "a<b" becomes "a&lt;b". The bytes of UTF-8 characters beyond ASCII match no
    // case and pass through unchanged.
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

std::string sheetDate(long long secondsSinceEpoch) {
    const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
    // localtime_r fills this local struct, not the static one that localtime shares between
    // callers.
    std::tm local{};
    localtime_r(&t, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

}  // namespace tonarix
