// tonarix-cli lint / sheet: the setting checker and the printable sheet, on the same core
// as the editor's Check window and "Export sheet...".
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "model/device_setting.h"
#include "model/file_names.h"
#include "model/message_text.h"
#include "model/setting_check.h"
#include "sheet/sheet_content.h"
#include "sheet/sheet_render.h"

namespace tonarix {

int cliLint(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    if (p.flag("--rules")) {
        if (!p.plain.empty()) return call.usageError(ctx, tx("--rules takes no file"));
        // The rule's name is for scripts (and the guide); what it looks for, for people.
        for (const CheckRule& rule : checkRules()) ctx.out << rule.id << '\t' << tx(rule.summary) << '\n';
        return CLI_OK;
    }
    if (p.plain.empty()) return call.usageError(ctx, tx("name the setting files to check, or give --rules"));
    // As grep does: with several files, each line begins with the file it is about.
    const bool named = p.plain.size() > 1;
    bool found = false;
    int worst = CLI_OK;
    bool inputRead = false;
    for (const std::string& path : p.plain) {
        if (isStandardInput(path)) {
            if (inputRead)
                return call.usageError(ctx,
                                       tx("standard input can be read only once (\"-\" is given twice)"));
            inputRead = true;
        }
        DeviceSetting setting;
        if (const int status = readCliSetting(call, path, setting, ctx); status != CLI_OK) {
            worst = std::max(worst, status);
            continue;
        }
        for (const CheckFinding& f : checkSetting(setting)) {
            if (named) ctx.out << (isStandardInput(path) ? std::string("-") : shownPath(path)) << '\t';
            ctx.out << lintLine(f) << '\n';
            found = true;
        }
    }
    if (worst != CLI_OK) return worst;
    return found ? CLI_FAILED : CLI_OK;
}

namespace {

// The date of a setting file: when it was last written; today for standard input.
std::string settingDate(const std::string& path) {
    using namespace std::chrono;
    long long seconds = duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
    if (!isStandardInput(path)) {
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(path, ec);
        if (!ec)
            seconds = duration_cast<std::chrono::seconds>(
                          (written - std::filesystem::file_time_type::clock::now() + system_clock::now())
                              .time_since_epoch())
                          .count();
    }
    return sheetDate(seconds);
}

std::string settingTitle(const std::string& path) {
    // TRANSLATORS: the title of a sheet drawn from standard input, which has no file name.
    if (isStandardInput(path)) return tx("Untitled");
    return std::filesystem::path(path).stem().string();
}

}  // namespace

int cliSheet(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    const auto usage = [&](const std::string& why) { return call.usageError(ctx, why); };
    const std::string* out = p.value("--output");
    if (!out || out->empty()) return usage(tx("-o OUT.pdf, OUT.png or OUT.html is needed"));
    SheetFormat format = SheetFormat::Pdf;
    if (!sheetFormatOf(*out, format))
        return usage(fill(tx("the output's name must end in .pdf, .png or .html: {file}"),
                          {{"file", cliInputName(*out)}}));
    SheetPaper paper = SheetPaper::A4;
    if (const std::string* given = p.value("--paper")) {
        const std::string name = lowerAscii(*given);
        if (name == "letter")
            paper = SheetPaper::Letter;
        else if (name != "a4")
            return usage(fill(tx("--paper is a4 or letter, not {value}"), {{"value", cliInputName(*given)}}));
    }
    long layer = 0;
    if (const std::string* given = p.value("--layer"); given && !parseWholeNumber(*given, 1, LAYER_COUNT, layer))
        return usage(fill(tx("--layer is 1, 2 or 3, not {value}"), {{"value", cliInputName(*given)}}));

    const std::string& path = p.plain[0];
    DeviceSetting setting;
    if (const int status = readCliSetting(call, path, setting, ctx); status != CLI_OK) return status;
    const std::string* title = p.value("--title");
    const SheetContent content =
        sheetContent(setting, title ? *title : settingTitle(path), settingDate(path), static_cast<int>(layer));
    if (const FileResult r = writeSheet(content, format, paper, *out); !r) {
        return call.failure(ctx, r.error);
    }
    return CLI_OK;
}

}  // namespace tonarix
