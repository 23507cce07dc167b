// tonarix-cli defaults / show / check: reading and writing settings without the
// instrument, on the same core as the editor.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "curve/curve_file.h"
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/file_kind.h"
#include "model/file_names.h"
#include "model/message_text.h"
#include "model/name_tables.h"
#include "model/note_names.h"
#include "model/quoted_text.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "model/setting_listing.h"

namespace tonarix {

namespace {

// Reads a file for a command; on failure one line on err and the exit status (2: the
// file cannot be read; 1: it is too large to be a file of this use).
bool readInput(const CliCall& call, const std::string& path, FileUse use, std::vector<std::uint8_t>& bytes,
               CliContext& ctx, int& status) {
    ReadFailure failure = ReadFailure::None;
    const FileResult r = readCliInput(path, use, bytes, ctx, &failure);
    if (!r) {
        ctx.err << call.prefix() << r.error << "\n";
        status = readFailureStatus(failure);
    }
    return r.ok;
}

// How show and check name what they read: standard input has no name of its own.
std::string inputShown(const std::string& path) {
    return isStandardInput(path) ? tx("standard input") : shownPath(path);
}

// "FILE: what it is, well-formed", or why not; what it is comes in the user's language.
int printVerdict(CliContext& ctx, const std::string& shownName, const std::string& what, const std::string& problem) {
    if (problem.empty()) {
        // TRANSLATORS: check's verdict on a file: "\"bank4.syx\": setting message, well-formed".
        ctx.out << fill(tx("{file}: {kind}, well-formed"), {{"file", shownName}, {"kind", what}}) << "\n";
        return CLI_OK;
    }
    ctx.out << fill(tx("{file}: {kind}, not well-formed: {problem}"),
                    {{"file", shownName}, {"kind", what}, {"problem", problem}})
            << "\n";
    return CLI_FAILED;
}

}  // namespace

int cliDefaults(const CliCall& call, CliContext& ctx) {
    const std::string* output = call.args.value("--output");
    if (output && output->empty())
        return call.usageError(ctx, tx("-o needs a file name, or - for standard output"));
    // 385 bytes of a binary message would only garble a terminal.
    if (!output && ctx.outIsTerminal) {
        ctx.err << call.prefix()
                << tx("not writing a binary message to the terminal; give -o FILE, or -o - to write it there "
                      "anyway")
                << "\n";
        return CLI_USAGE;
    }

    const auto message = buildSettingMessage(settingImageOf(startupDefaultSetting()), FILE_BANK_BYTE);
    if (!output || *output == "-") {
        ctx.out.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
        return CLI_OK;  // runCli checks that it got there
    }
    const FileResult r = writeFileAtomically(*output, message);
    if (!r) return call.failure(ctx, r.error);
    return CLI_OK;
}

int readCliSetting(const CliCall& call, const std::string& path, DeviceSetting& setting, CliContext& ctx) {
    std::vector<std::uint8_t> bytes;
    int status = CLI_OK;
    if (!readInput(call, path, FileUse::Setting, bytes, ctx, status)) return status;
    // What the editor would not load is not listed or judged either: every command agrees.
    const SettingFileVerdict verdict = judgeSettingFile(bytes, isStandardInput(path) ? std::string() : path);
    if (!verdict.usable()) return call.failure(ctx, notASettingFile(inputShown(path), verdict.problem));
    applySettingImage(setting, verdict.image);
    return CLI_OK;
}

namespace {

int showOne(const CliCall& call, const std::string& path, CliContext& ctx) {
    DeviceSetting setting;
    if (const int status = readCliSetting(call, path, setting, ctx); status != CLI_OK) return status;
    ctx.out << settingListing(setting);
    return CLI_OK;
}

// Several files: one result each, in order, headed by its name as head(1) heads them;
// the worst status wins. A reader that went away ends the loop.
template <typename One>
int eachFile(const CliCall& call, CliContext& ctx, bool headed, One one) {
    int worst = CLI_OK;
    bool firstFile = true;
    for (const std::string& path : call.args.plain) {
        if (headed) {
            ctx.out << (firstFile ? "" : "\n") << "==> " << inputShown(path) << " <==\n";
            firstFile = false;
        }
        const int status = one(path);
        if (status > worst) worst = status;
        if (!ctx.out) break;
    }
    return worst;
}

}  // namespace

int cliShow(const CliCall& call, CliContext& ctx) {
    return eachFile(call, ctx, call.args.plain.size() > 1, [&](const std::string& path) { return showOne(call, path, ctx); });
}

int cliDiff(const CliCall& call, CliContext& ctx) {
    DeviceSetting settings[2];
    for (int i = 0; i < 2; ++i) {
        const std::string& path = call.args.plain[static_cast<std::size_t>(i)];
        std::vector<std::uint8_t> bytes;
        // As diff does: any file that cannot be compared is trouble (2), whatever the reason.
        int status = CLI_USAGE;
        if (!readInput(call, path, FileUse::Setting, bytes, ctx, status)) return CLI_USAGE;
        SettingImage image{};
        if (const std::string why =
                settingFileProblem(bytes, image, true, isStandardInput(path) ? std::string() : path);
            !why.empty()) {
            ctx.err << call.prefix() << notASettingFile(cliInputName(path), why) << "\n";
            return CLI_USAGE;
        }
        applySettingImage(settings[i], image);
    }
    const auto differences = compareSettings(settings[0], settings[1]);
    ctx.out << differenceListing(differences);
    return differences.empty() ? CLI_OK : CLI_FAILED;
}

namespace {

// What check calls a file it cannot tell.
std::string unknownKind() {
    // TRANSLATORS: check's word for a file that is none of Tonarix's kinds.
    return tx("unknown");
}

int checkOne(const CliCall& call, const std::string& path, CliContext& ctx) {
    const std::string name = lowerAscii(std::filesystem::path(path).filename().string());

    // The largest file any command reads is a firmware image; a bigger one is judged by
    // its size alone. Standard input has no name: its content tells what it is.
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    const FileResult read = readCliInput(path, FileUse::Firmware, bytes, ctx, &failure);
    if (!read && failure != ReadFailure::TooLarge) {
        ctx.err << call.prefix() << read.error << "\n";
        return CLI_USAGE;
    }
    if (!read && isStandardInput(path))
        return printVerdict(ctx, inputShown(path), unknownKind(),
                            fill(txn("it holds more than {count} byte, more than any Tonarix file",
                                     "it holds more than {count} bytes, more than any Tonarix file",
                                     fileSizeCap(FileUse::Firmware)),
                                 {{"count", std::to_string(fileSizeCap(FileUse::Firmware))}}));
    if (!read) {
        std::uint64_t size = 0;
        regularFileSize(path, size);
        if (endsWith(name, ".bin"))
            return printVerdict(ctx, inputShown(path), tx("firmware image"), firmwareImageProblem(size));
        return printVerdict(ctx, inputShown(path), unknownKind(),
                            fill(txn("it has {count} byte, more than any Tonarix file",
                                     "it has {count} bytes, more than any Tonarix file", size),
                                 {{"count", std::to_string(size)}}));
    }
    // The one verdict on what a file is: by its bytes, then by its name (import, Load and
    // Send judge alike). Standard input has no name: its content tells what it is.
    const FileVerdict verdict = judgeFile(bytes, isStandardInput(path) ? std::string() : path);
    return printVerdict(ctx, inputShown(path), fileKindText(verdict), verdict.problem);
}

}  // namespace

int cliCheck(const CliCall& call, CliContext& ctx) {
    // Each verdict line names its file already.
    return eachFile(call, ctx, false, [&](const std::string& path) { return checkOne(call, path, ctx); });
}

}  // namespace tonarix
