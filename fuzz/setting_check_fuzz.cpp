// The setting checker and the sheet's HTML on any setting image: 324 bytes of any value,
// as a damaged or foreign file brings them (the checker also sees settings the editor
// would refuse, so that it never trusts what a file says).
//
// Invariants:
// - every finding has a rule of checkRules(), a layer 0-3, at least one control, the
//   controls ascending and each once, and a sentence of one line that ends in "." and
//   names each of its controls by label;
// - a finding of layer 0 is about controls without layers only; a finding of a layer
//   names at least one control with layers;
// - the findings come in the order layers 1, 2, 3, then the controls without layers;
// - the lint line is the four fields, tab-separated, and nothing else;
// - checking is a function of the setting: the same setting, the same findings;
// - the sheet's HTML names every control of every layer and quotes every finding of it.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "model/controls.h"
#include "model/setting_check.h"
#include "model/setting_format.h"
#include "sheet/sheet_content.h"

using namespace tonarix;

namespace {

int orderOf(int layer) { return layer == 0 ? LAYER_COUNT + 1 : layer; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SettingImage image{};
    std::copy_n(data, std::min(size, image.size()), image.begin());
    DeviceSetting setting;
    applySettingImage(setting, image);

    std::set<std::string> rules;
    for (const CheckRule& r : checkRules()) rules.insert(r.id);

    const std::vector<CheckFinding> findings = checkSetting(setting);
    fuzz::check(findings == checkSetting(setting), "the same setting gives other findings");
    int lastOrder = 0;
    for (const CheckFinding& f : findings) {
        fuzz::check(rules.count(f.rule) == 1, "unknown rule " + f.rule);
        fuzz::check(f.layer >= 0 && f.layer <= LAYER_COUNT, "layer out of range");
        fuzz::check(!f.controls.empty(), f.rule + ": a finding without a control");
        fuzz::check(std::is_sorted(f.controls.begin(), f.controls.end()) &&
                        std::adjacent_find(f.controls.begin(), f.controls.end()) == f.controls.end(),
                    f.rule + ": controls not ascending and unique");
        bool anyLayered = false;
        for (int c : f.controls) {
            fuzz::check(c >= 0 && c < CONTROL_COUNT, "control out of range");
            fuzz::check(f.text.find(controlInfo(c).label) != std::string::npos, "sentence without its control: " + f.text);
            anyLayered = anyLayered || isLayered(c);
        }
        fuzz::check(anyLayered == (f.layer != 0), f.rule + ": layer and controls disagree: " + f.text);
        fuzz::check(!f.text.empty() && f.text.back() == '.' && f.text.find('\n') == std::string::npos &&
                        f.text.find('\t') == std::string::npos,
                    "not a sentence of one line: " + f.text);
        fuzz::check(orderOf(f.layer) >= lastOrder, "findings out of layer order");
        lastOrder = orderOf(f.layer);
        const std::string line = lintLine(f);
        fuzz::check(std::count(line.begin(), line.end(), '\t') == 3 &&
                        line == findingLayer(f) + '\t' + findingControls(f) + '\t' + f.rule + '\t' + f.text,
                    "lint line: " + line);
    }

    const SheetContent content = sheetContent(setting, "Fuzz", "2027-01-01");
    const std::string html = sheetHtml(content);
    for (int layer = 1; layer <= LAYER_COUNT; ++layer) {
        const std::size_t from = html.find("<h2 id=\"layer" + std::to_string(layer) + "\">");
        fuzz::check(from != std::string::npos, "a layer without its heading");
        const std::size_t to = std::min(html.find("<h2", from + 1), html.size());
        const std::string section = html.substr(from, to - from);
        for (int c = 0; c < CONTROL_COUNT; ++c)
            fuzz::check(section.find("<th scope=\"row\">" + std::string(controlInfo(c).label)) != std::string::npos,
                        "the sheet misses a control");
        for (const CheckFinding& f : findingsOfLayer(content, layer))
            fuzz::check(section.find(htmlEscaped(f.text)) != std::string::npos, "the sheet misses a finding");
    }
    return 0;
}
