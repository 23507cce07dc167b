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
#include "curve/curve_file.h"
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/name_tables.h"
#include "model/note_names.h"
#include "model/setting_format.h"
#include "transfer/sendfile.h"

namespace tonarix {

namespace {


int usage(CliContext& ctx, const char* command) {
    ctx.err << cliUsage(command);
    return CLI_USAGE;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// ---------------------------------------------------------------------------
// show

std::string channelText(std::uint8_t channel) {
    if (channel == CHANNEL_NONE) return "--";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(channel));
    return buf;
}

void printAssignment(std::ostream& out, const char* label, const std::string& layer, const Assignment& a,
                     bool isButton) {
    std::string kind = "Controller";
    std::string shown;
    const int kindByte = isButton ? int{a.kind} : int{KIND_CONTROLLER};
    switch (kindByte) {
        case KIND_CONTROLLER: shown = functionEntry(a.number); break;
        case KIND_NOTE: kind = "Note"; shown = noteName(a.number); break;
        case KIND_PROGRAM: kind = "Program"; shown = programEntry(a.number); break;
        default: kind = "Unknown(" + std::to_string(kindByte) + ")"; break;
    }
    out << label << '\t' << layer << '\t' << kind << '\t' << channelText(a.channel) << '\t'
        << static_cast<unsigned>(a.number) << '\t' << shown << '\n';
}

void printSetting(std::ostream& out, const DeviceSetting& s) {
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        const char* label = controlInfo(c).label;
        if (isLayered(c)) {
            for (int layer = 1; layer <= LAYER_COUNT; ++layer)
                printAssignment(out, label, std::to_string(layer), s.at(c, layer), isButton(c));
        } else {
            printAssignment(out, label, "-", s.at(c, 1), false);
        }
    }
}

// Reads a file for a command; false after one line on err (unreadable: exit 2).
bool readInput(const std::string& path, std::vector<std::uint8_t>& bytes, CliContext& ctx,
               const char* command) {
    const FileResult r = readCliInput(path, bytes, MAX_READ_SIZE, ctx);
    if (!r) ctx.err << "tonarix-cli " << command << ": " << r.error << "\n";
    return r.ok;
}

// ---------------------------------------------------------------------------
// check

struct Verdict {
    std::string what;
    std::string problem;  // empty when well-formed
};

Verdict checkSettingMessage(const std::vector<std::uint8_t>& b) {
    Verdict v{"setting message", settingMessageProblem(b)};
    if (v.problem.empty()) {
        SettingImage image{};
        settingImageFromMessage(b, image);
        v.problem = settingImageProblem(image);
    }
    if (v.problem.empty()) {
        const unsigned bank = b[SETTING_BANK_OFFSET];
        v.what += bank <= 9 ? " for bank " + std::to_string(bank + 1)
                            : " with bank byte " + std::to_string(bank);
    }
    return v;
}

Verdict checkRawImage(const std::vector<std::uint8_t>& b) {
    Verdict v{"raw setting image", {}};
    if (b.size() != SETTING_IMAGE_SIZE) {
        v.problem = "it has " + std::to_string(b.size()) + " bytes, an image has " +
                    std::to_string(SETTING_IMAGE_SIZE);
        return v;
    }
    SettingImage image{};
    std::copy(b.begin(), b.end(), image.begin());
    v.problem = settingImageProblem(image);
    return v;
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

// A file whose name does not tell its kind.
Verdict judgeByContent(const std::vector<std::uint8_t>& b) {
    if (!b.empty() && b[0] == 0xF0) return checkSettingMessage(b);
    if (b.size() == SETTING_IMAGE_SIZE) return checkRawImage(b);
    if (looksLikeCurve(b)) return checkCurve(b);
    return {"unknown", "neither a setting message, a raw setting image, a curve file nor a firmware image"};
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

int cliShow(const std::vector<std::string>& args, CliContext& ctx) {
    if (args.size() != 1 || args[0].empty()) return usage(ctx, "show");
    std::vector<std::uint8_t> bytes;
    if (!readInput(args[0], bytes, ctx, "show")) return CLI_USAGE;

    SettingImage image{};
    if (bytes.size() == SETTING_IMAGE_SIZE && bytes[0] != 0xF0) {
        std::copy(bytes.begin(), bytes.end(), image.begin());
    } else {
        std::string why;
        if (!settingImageFromMessage(bytes, image, &why)) {
            ctx.err << "tonarix-cli show: " << (isStandardInput(args[0]) ? "standard input" : args[0])
                    << " is not a setting file: " << why << "\n";
            return CLI_FAILED;
        }
    }
    DeviceSetting setting;
    applySettingImage(setting, image);
    printSetting(ctx.out, setting);
    return CLI_OK;
}

int cliCheck(const std::vector<std::string>& args, CliContext& ctx) {
    if (args.size() != 1 || args[0].empty()) return usage(ctx, "check");
    const std::string& path = args[0];
    const std::string name = lower(std::filesystem::path(path).filename().string());

    Verdict v;
    if (isStandardInput(path)) {
        // No name to go by: the content tells.
        std::vector<std::uint8_t> bytes;
        if (!readInput(path, bytes, ctx, "check")) return CLI_USAGE;
        return printVerdict(ctx, "standard input", judgeByContent(bytes));
    }

    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        ctx.err << "tonarix-cli check: cannot open \"" << path << "\""
                << (ec ? ": " + ec.message() : std::string(": no such file")) << "\n";
        return CLI_USAGE;
    }
    if (!std::filesystem::is_regular_file(status)) {
        ctx.err << "tonarix-cli check: \"" << path << "\" is not a regular file\n";
        return CLI_USAGE;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        ctx.err << "tonarix-cli check: cannot read \"" << path << "\": " << ec.message() << "\n";
        return CLI_USAGE;
    }

    if (size > MAX_READ_SIZE) {
        // Too big for anything but an (unsendable) firmware image: judged by size alone.
        v = endsWith(name, ".bin") ? checkFirmware(size)
                                   : Verdict{"unknown", "it has " + std::to_string(size) +
                                                            " bytes, more than any Tonarix file"};
    } else {
        std::vector<std::uint8_t> bytes;
        if (!readInput(path, bytes, ctx, "check")) return CLI_USAGE;
        if (endsWith(name, ".syx"))
            v = checkSettingMessage(bytes);
        else if (endsWith(name, ".crv"))
            v = checkCurve(bytes);
        else if (endsWith(name, ".bin"))
            v = checkFirmware(bytes.size());
        else
            v = judgeByContent(bytes);
    }
    return printVerdict(ctx, path, v);
}

}  // namespace tonarix
