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
#include "model/quoted_text.h"
#include "curve/curve_file.h"
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/file_names.h"
#include "model/name_tables.h"
#include "model/note_names.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "model/setting_listing.h"
#include "transfer/sendfile.h"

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

// ---------------------------------------------------------------------------
// check

struct Verdict {
    std::string what;
    std::string problem;  // empty when well-formed
};

Verdict checkSetting(const std::vector<std::uint8_t>& b) {
    const SettingFileVerdict v = judgeSettingFile(b);
    return {v.form == SettingFileForm::None ? std::string("setting file") : settingFileFormText(v), v.problem};
}

Verdict checkCurve(const std::vector<std::uint8_t>& b) {
    const FileResult r = checkCurveFile(b);
    return {"curve file", r.ok ? std::string() : r.error};
}

Verdict checkFirmware(std::uintmax_t size) {
    Verdict v{"firmware image", {}};
    if (size == 0) {
        v.problem = "it is empty";
        return v;
    }
    const std::uintmax_t blocks = (packedSize(size) + TRANSFER_BLOCK_SIZE - 1) / TRANSFER_BLOCK_SIZE;
    if (blocks > static_cast<std::uintmax_t>(MAX_TRANSFER_BLOCKS))
        v.problem = "it is too large to send (" + std::to_string(blocks) + " blocks, at most " +
                    std::to_string(static_cast<std::uintmax_t>(MAX_TRANSFER_BLOCKS)) + ")";
    return v;
}

bool looksLikeCurve(const std::vector<std::uint8_t>& b) {
    return b.size() == CURVE_FILE_SIZE && checkCurveFile(b).ok;
}

// How show and check name what they read: standard input has no name of its own.
std::string inputShown(const std::string& path) {
    return isStandardInput(path) ? std::string("standard input") : shownPath(path);
}

int printVerdict(CliContext& ctx, const std::string& shownName, const Verdict& v) {
    ctx.out << shownName << ": " << v.what;
    if (v.problem.empty()) {
        ctx.out << ", well-formed\n";
        return CLI_OK;
    }
    ctx.out << ", not well-formed: " << v.problem << "\n";
    return CLI_FAILED;
}

}  // namespace

int cliDefaults(const CliCall& call, CliContext& ctx) {
    const std::string* output = call.args.value("--output");
    if (output && output->empty()) return call.usageError(ctx, "-o needs a file name, or - for standard output");
    // 385 bytes of a binary message would only garble a terminal.
    if (!output && ctx.outIsTerminal) {
        ctx.err << call.prefix()
                << "not writing a binary message to the terminal; give -o FILE, or -o - to write it there anyway\n";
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

namespace {

int showOne(const CliCall& call, const std::string& path, CliContext& ctx) {
    std::vector<std::uint8_t> bytes;
    int status = CLI_OK;
    if (!readInput(call, path, FileUse::Setting, bytes, ctx, status)) return status;
    // What the editor would not load is not listed either: show, check and send agree.
    const SettingFileVerdict verdict = judgeSettingFile(bytes);
    if (!verdict.usable())
        return call.failure(ctx, inputShown(path) + " is not a usable setting file: " + verdict.problem);
    DeviceSetting setting;
    applySettingImage(setting, verdict.image);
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
        if (const std::string why = settingFileProblem(bytes, image, true); !why.empty()) {
            ctx.err << call.prefix() << cliInputName(path) << " is not a usable setting file: " << why << "\n";
            return CLI_USAGE;
        }
        applySettingImage(settings[i], image);
    }
    const auto differences = compareSettings(settings[0], settings[1]);
    ctx.out << differenceListing(differences);
    return differences.empty() ? CLI_OK : CLI_FAILED;
}

namespace {

int checkOne(const CliCall& call, const std::string& path, CliContext& ctx) {
    const std::string name = lowerAscii(std::filesystem::path(path).filename().string());

    // The largest file any command reads is a firmware image; a bigger one is judged by
    // its size alone. Standard input has no name: its content tells what it is.
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    const FileResult read = readCliInput(path, FileUse::Firmware, bytes, ctx, &failure);
    Verdict v;
    if (!read && failure != ReadFailure::TooLarge) {
        ctx.err << call.prefix() << read.error << "\n";
        return CLI_USAGE;
    }
    if (!read && isStandardInput(path)) {
        v = {"unknown", "it holds more than " + std::to_string(fileSizeCap(FileUse::Firmware)) +
                            " bytes, more than any Tonarix file"};
    } else if (!read) {
        std::uint64_t size = 0;
        regularFileSize(path, size);
        v = endsWith(name, ".bin") ? checkFirmware(size)
                                   : Verdict{"unknown", "it has " + std::to_string(size) +
                                                            " bytes, more than any Tonarix file"};
    } else if (endsWith(name, ".bin")) {
        // A firmware image is any bytes: only its name tells it.
        v = checkFirmware(bytes.size());
    } else if ((!bytes.empty() && bytes[0] == 0xF0) || bytes.size() == SETTING_IMAGE_SIZE) {
        // A setting is told by its bytes, as Load, Send, show and send tell it.
        v = checkSetting(bytes);
    } else if (endsWith(name, ".crv") || looksLikeCurve(bytes)) {
        v = checkCurve(bytes);
    } else if (endsWith(name, ".syx")) {
        v = checkSetting(bytes);
    } else {
        v = {"unknown", "neither a setting message, a raw setting image, a curve file nor a firmware image"};
    }
    return printVerdict(ctx, inputShown(path), v);
}

}  // namespace

int cliCheck(const CliCall& call, CliContext& ctx) {
    // Each verdict line names its file already.
    return eachFile(call, ctx, false, [&](const std::string& path) { return checkOne(call, path, ctx); });
}

}  // namespace tonarix
