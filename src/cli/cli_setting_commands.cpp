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
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/file_kind.h"
#include "model/file_names.h"
#include "model/name_tables.h"
#include "model/note_names.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "model/setting_listing.h"

namespace tonarix {

namespace {

int usage(CliContext& ctx, const char* command) {
    ctx.err << cliUsage(command);
    return CLI_USAGE;
}

// ---------------------------------------------------------------------------
// show

// Reads a file for a command; on failure one line on err and the exit status (2: the
// file cannot be read; 1: it is too large to be a file of this use).
bool readInput(const std::string& path, FileUse use, std::vector<std::uint8_t>& bytes, CliContext& ctx,
               const char* command, int& status) {
    ReadFailure failure = ReadFailure::None;
    const FileResult r = readCliInput(path, use, bytes, ctx, &failure);
    if (!r) {
        ctx.err << "tonarix-cli " << command << ": " << r.error << "\n";
        status = failure == ReadFailure::TooLarge ? CLI_FAILED : CLI_USAGE;
    }
    return r.ok;
}

// How show and check name what they read: standard input has no name of its own.
std::string inputShown(const std::string& path) {
    return isStandardInput(path) ? std::string("standard input") : shownPath(path);
}

int printVerdict(CliContext& ctx, const std::string& shownName, const std::string& what, const std::string& problem) {
    ctx.out << shownName << ": " << what;
    if (problem.empty()) {
        ctx.out << ", well-formed\n";
        return CLI_OK;
    }
    ctx.out << ", not well-formed: " << problem << "\n";
    return CLI_FAILED;
}

}  // namespace

int cliDefaults(const std::vector<std::string>& args, CliContext& ctx) {
    std::string outPath;
    if (args.size() == 2 && args[0] == "-o" && !args[1].empty())
        outPath = args[1];
    else if (!args.empty())
        return usage(ctx, "defaults");
    // 385 bytes of a binary message would only garble a terminal.
    if (outPath.empty() && ctx.outIsTerminal) {
        ctx.err << "tonarix-cli defaults: not writing a binary message to the terminal; "
                   "give -o FILE, or -o - to write it there anyway\n";
        return CLI_USAGE;
    }

    const auto message = buildSettingMessage(settingImageOf(startupDefaultSetting()), FILE_BANK_BYTE);
    if (outPath.empty() || outPath == "-") {
        ctx.out.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
        ctx.out.flush();
        if (!ctx.out) {
            ctx.err << "tonarix-cli defaults: cannot write to standard output\n";
            return CLI_FAILED;
        }
        return CLI_OK;
    }
    const FileResult r = writeFileAtomically(outPath, message);
    if (!r) {
        ctx.err << "tonarix-cli defaults: " << r.error << "\n";
        return CLI_FAILED;
    }
    return CLI_OK;
}

int readCliSetting(const std::string& path, const char* command, DeviceSetting& setting, CliContext& ctx) {
    std::vector<std::uint8_t> bytes;
    int status = CLI_OK;
    if (!readInput(path, FileUse::Setting, bytes, ctx, command, status)) return status;
    // What the editor would not load is not listed or judged either: every command agrees.
    const SettingFileVerdict verdict = judgeSettingFile(bytes, isStandardInput(path) ? std::string() : path);
    if (!verdict.usable()) {
        ctx.err << "tonarix-cli " << command << ": " << inputShown(path)
                << " is not a usable setting file: " << verdict.problem << "\n";
        return CLI_FAILED;
    }
    applySettingImage(setting, verdict.image);
    return CLI_OK;
}

int cliShow(const std::vector<std::string>& args, CliContext& ctx) {
    if (args.size() != 1 || args[0].empty()) return usage(ctx, "show");
    DeviceSetting setting;
    if (const int status = readCliSetting(args[0], "show", setting, ctx); status != CLI_OK) return status;
    ctx.out << settingListing(setting);
    return CLI_OK;
}

int cliDiff(const std::vector<std::string>& args, CliContext& ctx) {
    if (args.size() != 2 || args[0].empty() || args[1].empty()) return usage(ctx, "diff");
    DeviceSetting settings[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<std::uint8_t> bytes;
        // As diff does: any file that cannot be compared is trouble (2), whatever the reason.
        int status = CLI_USAGE;
        if (!readInput(args[i], FileUse::Setting, bytes, ctx, "diff", status)) return CLI_USAGE;
        SettingImage image{};
        if (const std::string why =
                settingFileProblem(bytes, image, true, isStandardInput(args[i]) ? std::string() : args[i]);
            !why.empty()) {
            ctx.err << "tonarix-cli diff: " << args[i] << " is not a usable setting file: " << why << "\n";
            return CLI_USAGE;
        }
        applySettingImage(settings[i], image);
    }
    const auto differences = compareSettings(settings[0], settings[1]);
    ctx.out << differenceListing(differences);
    return differences.empty() ? CLI_OK : CLI_FAILED;
}

int cliCheck(const std::vector<std::string>& args, CliContext& ctx) {
    if (args.size() != 1 || args[0].empty()) return usage(ctx, "check");
    const std::string& path = args[0];
    const std::string name = lowerAscii(std::filesystem::path(path).filename().string());

    // The largest file any command reads is a firmware image; a bigger one is judged by
    // its size alone. Standard input has no name: its content tells what it is.
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    const FileResult read = readCliInput(path, FileUse::Firmware, bytes, ctx, &failure);
    if (!read && failure != ReadFailure::TooLarge) {
        ctx.err << "tonarix-cli check: " << read.error << "\n";
        return CLI_USAGE;
    }
    if (!read && isStandardInput(path))
        return printVerdict(ctx, inputShown(path), "unknown",
                            "it holds more than " + std::to_string(fileSizeCap(FileUse::Firmware)) +
                                " bytes, more than any Tonarix file");
    if (!read) {
        std::uint64_t size = 0;
        regularFileSize(path, size);
        if (endsWith(name, ".bin")) return printVerdict(ctx, inputShown(path), "firmware image", firmwareImageProblem(size));
        return printVerdict(ctx, inputShown(path), "unknown",
                            "it has " + std::to_string(size) + " bytes, more than any Tonarix file");
    }
    // The one verdict on what a file is: by its bytes, then by its name (import, Load and
    // Send judge alike). Standard input has no name: its content tells what it is.
    const FileVerdict verdict = judgeFile(bytes, isStandardInput(path) ? std::string() : path);
    return printVerdict(ctx, inputShown(path), fileKindText(verdict), verdict.problem);
}

}  // namespace tonarix
