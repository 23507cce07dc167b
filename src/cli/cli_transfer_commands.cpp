// tonarix-cli send / receive / send-curve / firmware: the instrument transfers of the
// editor's dialogs, for scripts (backups, restores, updates). Each command checks its
// arguments and files before it opens a port, so a refused command has sent nothing.
#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/cli_ports.h"
#include "cli/cli_progress.h"
#include "midi/interface_test.h"
#include "midi/output_pace.h"
#include "midi/remembered_ports.h"
#include "curve/curve_file.h"
#include "curve/curve_message.h"
#include "curve/curve_model.h"
#include "curve/curve_send.h"
#include "model/atomic_file.h"
#include "model/regular_file.h"
#include "model/file_kind.h"
#include "model/setting_format.h"
#include "model/setting_listing.h"
#include "transfer/bank_record.h"
#include "transfer/receive_data.h"
#include "transfer/sendfile.h"

namespace tonarix {

namespace {


int usageError(CliContext& ctx, const char* command, const std::string& why) {
    ctx.err << "tonarix-cli " << command << ": " << why << "\n" << cliUsage(command);
    return CLI_USAGE;
}

int failure(CliContext& ctx, const char* command, const std::string& why) {
    ctx.err << "tonarix-cli " << command << ": " << why << "\n";
    return CLI_FAILED;
}

std::string inQuotes(const std::string& s) { return quotedText(s); }

// ---------------------------------------------------------------------------
// send

// A port left out on the command line is the one chosen last with Device in the editor;
// without one the option is needed.
const char* const kNoneRemembered =
    " (left out, it is the port chosen last with Device in the editor; none is remembered)";
const char* const kNoOutputNamed =
    "--out names the MIDI output of the instrument"
    " (left out, it is the port chosen last with Device in the editor; none is remembered)";
const char* const kNoInputNamed =
    "--in names the MIDI input of the instrument"
    " (left out, it is the port chosen last with Device in the editor; none is remembered)";

// Whether the user's file can be read: only a regular file (a FIFO would hang the read).
FileResult openable(const std::string& path) {
    std::uint64_t size = 0;
    return regularFileSize(path, size);
}

// Reasons of the send code end with a full stop; the command's lines do not.
std::string trimmed(std::string reason) {
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    return reason;
}

// ---------------------------------------------------------------------------
// send-curve


std::string builtinNames() {
    std::string names;
    for (const auto& b : BuiltinCurves) names += std::string(names.empty() ? "" : ", ") + b.name;
    return names;
}

// ---------------------------------------------------------------------------
// receive


// Where a received dump goes: a file named by the user, or a folder in which it is
// named after its bank ("bank4.syx").
struct DumpDestination {
    bool standardOutput = false;  // "-o -": the dump's bytes go to standard output
    std::string file;             // non-empty: this file
    std::string folder;           // otherwise: this folder
};

std::string seconds(std::chrono::milliseconds ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(ms.count()) / 1000.0);
    return std::string(text) + " s";
}

// send --verify: how long the user has to make the instrument send the bank's dump.
constexpr std::chrono::milliseconds DEFAULT_VERIFY_TIMEOUT{60'000};

// Waits for the dump of the bank just sent and compares; false when it does not match or
// none came (what differs, or why, went to the streams).
bool verifySent(CliContext& ctx, MidiPorts& ports, MidiInput& input, const std::string& file, int bank,
                const std::string& historyId, std::chrono::milliseconds timeout, InterruptGuard& interrupt) {
    std::vector<std::uint8_t> bytes;
    const SettingFileVerdict sent = readRegularFile(file, FileUse::Setting, bytes)
                                        ? judgeSettingFile(bytes)
                                        : SettingFileVerdict{};
    if (!sent.usable()) {
        ctx.err << "tonarix-cli send: bank " << bank << " cannot be verified: the file sent cannot be read again\n";
        return false;
    }
    ctx.err << "tonarix-cli send: now send the dump of bank " << bank << " from the instrument (waiting up to "
            << seconds(timeout) << "; Ctrl-C stops)\n";
    WaitControl wait;
    wait.stopRequested = &interrupt.flag();
    wait.timeout = timeout;
    const VerifyResult v = verifyBank(ports, input, bank, sent.image, wait, historyId);
    input.close();
    if (v.outcome == VerifyOutcome::Matches) {
        ctx.out << "verified bank " << bank << "\n";
        return true;
    }
    std::string why;
    if (v.outcome == VerifyOutcome::NoDump) {
        why = "no dump arrived within " + seconds(timeout);
    } else if (v.outcome == VerifyOutcome::Differs) {
        const std::size_t n = v.differences.size();
        why = std::to_string(n) + (n == 1 ? " assignment differs" : " assignments differ") + " from what was sent";
    } else {
        why = trimmed(v.message);
        if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    }
    ctx.err << "tonarix-cli send: bank " << bank << " not verified: " << why << "\n";
    if (v.outcome == VerifyOutcome::Differs) ctx.out << differenceListing(v.differences);
    return false;
}

// receive --all: dumps until ten distinct banks have come (or Ctrl-C, or --timeout of
// silence), each into FOLDER/bankN.syx. Files already there are not replaced unless
// --replace says so: a backup never overwrites an older one by surprise.
int receiveAllBanks(CliContext& ctx, const ParsedArgs& p, const PortSpec& inPort, std::chrono::milliseconds timeout) {
    const char* cmd = "receive";
    const std::string* o = p.value("-o");
    if (!o || o->empty() || *o == "-")
        return usageError(ctx, cmd, "--all needs -o FOLDER, the folder the ten bank files go to");
    std::error_code ec;
    const std::string folder = *o;
    if (!std::filesystem::is_directory(folder, ec))
        return failure(ctx, cmd, "there is no folder " + inQuotes(folder) + " to write the dumps into; nothing was received");
    auto pathOf = [&](int bank) { return (std::filesystem::path(folder) / ("bank" + std::to_string(bank) + ".syx")).string(); };
    if (!p.flags.count("--replace")) {
        std::string there;
        for (int b = 1; b <= 10; ++b)
            if (std::filesystem::exists(pathOf(b), ec)) there += (there.empty() ? "" : ", ") + shownPath(pathOf(b));
        if (!there.empty())
            return failure(ctx, cmd, there + " already there; give --replace to replace them, or another folder");
    }

    auto session = CliMidiSession::open(ctx, cmd, &inPort, nullptr);
    if (!session) return CLI_FAILED;
    InterruptGuard interrupt;
    MidiPorts& ports = session->ports();
    const std::optional<int32_t> device = ports.resolveInputDevice();
    if (!device) return CLI_FAILED;
    MidiInput input = ports.openDumpInput(*device);
    if (!input)
        return failure(ctx, cmd, "cannot open the MIDI input " + inQuotes(session->inputName()) + " (" +
                                     describeMidiError(input.openError()) + "); nothing was received");
    ctx.err << "tonarix-cli receive: waiting for the dumps of banks 1-10 on " << inQuotes(session->inputName())
            << " (send them from the instrument in any order; Ctrl-C stops)\n";
    BankCollection banks;
    std::string ended;
    while (!banks.complete()) {
        WaitControl wait;
        wait.stopRequested = &interrupt.flag();
        wait.timeout = timeout;
        const DumpReception d = receiveSettingDump(ports, input, wait);
        if (d.got.outcome == ReceiveOutcome::Stopped) { ended = "interrupted"; break; }
        if (d.got.outcome == ReceiveOutcome::TimedOut) { ended = "no further dump within " + seconds(timeout); break; }
        if (d.got.outcome == ReceiveOutcome::InputLost || d.got.outcome == ReceiveOutcome::NoInput) {
            ended = "the MIDI input " + inQuotes(session->inputName()) + " stopped working";
            break;
        }
        if (!d.isSettingDump()) {
            ctx.err << "tonarix-cli receive: a message that is not a setting dump was ignored" <<
                (d.problem.empty() ? std::string() : ": " + d.problem) << "\n";
            continue;
        }
        if (const HistoryNote note = recordReceivedDump(d.message, session->inputName()); !note.problem.empty())
            ctx.err << "tonarix-cli receive: " << note.problem << "\n";
        const std::uint8_t bankByte = d.message[SETTING_BANK_OFFSET];
        if (bankByte > 9) {
            ctx.err << "tonarix-cli receive: a dump with bank byte " << int(bankByte)
                    << " names no bank; it is in the history only\n";
            continue;
        }
        const int bank = bankByte + 1;
        const bool first = banks.arrived(bank);
        const std::string path = pathOf(bank);
        if (const FileResult w = writeFileAtomically(path, d.message); !w) {
            ended = "the dump of bank " + std::to_string(bank) + " cannot be written: " + w.error;
            break;
        }
        ctx.out << "received bank " << bank << (first ? "" : " again") << " into " << shownPath(path) << " ("
                << banks.count() << " of 10"
                << (banks.complete() ? std::string() : "; missing " + banks.missingText()) << ")\n";
    }
    if (banks.complete()) return CLI_OK;
    return failure(ctx, cmd, (ended.empty() ? std::string("stopped") : ended) + "; " + std::to_string(banks.count()) +
                                 " of 10 banks received, missing " + banks.missingText());
}

}  // namespace

// ---------------------------------------------------------------------------

int cliSend(const std::vector<std::string>& args, CliContext& ctx) {
    const char* cmd = "send";
    const ParsedArgs p = parseArgs(args, {"--bank", "--out", "--in", "--timeout", "--pace"}, {"--verify"});
    if (!p.error.empty()) return usageError(ctx, cmd, p.error);
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return usageError(ctx, cmd, why);
    if (p.plain.empty()) return usageError(ctx, cmd, "name the setting files to send");
    const bool verify = p.flags.count("--verify") != 0;
    if (!verify && (p.has("--in") || p.has("--timeout")))
        return usageError(ctx, cmd, std::string(p.has("--in") ? "--in" : "--timeout") + " goes with --verify");
    std::optional<PortSpec> inPort;
    std::chrono::milliseconds verifyTimeout = DEFAULT_VERIFY_TIMEOUT;
    if (verify) {
        inPort = portSpecFor(p.value("--in"), PortSide::Input, rememberedPortsPath());
        if (!inPort) return usageError(ctx, cmd, std::string(kNoInputNamed) + " for --verify");
        if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), verifyTimeout))
            return usageError(ctx, cmd, "--timeout takes a number of seconds, not " + inQuotes(*p.value("--timeout")));
    }
    if (!p.has("--bank"))
        return usageError(ctx, cmd, "--bank tells which bank (1-10) the first file replaces");
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, rememberedPortsPath());
    if (!outPort) return usageError(ctx, cmd, kNoOutputNamed);
    long firstBank = 0;
    if (!parseWholeNumber(*p.value("--bank"), 1, BANK_COUNT, firstBank))
        return usageError(ctx, cmd, "--bank takes a bank number 1-10, not " + inQuotes(*p.value("--bank")));
    const long lastBank = firstBank + static_cast<long>(p.plain.size()) - 1;
    if (lastBank > BANK_COUNT)
        return usageError(ctx, cmd,
                          std::to_string(p.plain.size()) + " files from bank " + std::to_string(firstBank) +
                              " would need banks up to " + std::to_string(lastBank) +
                              "; the instrument has banks 1-10");

    // From here on Ctrl-C only asks to stop: the message under way goes whole, and the
    // command says which banks were not touched.
    InterruptGuard interrupt;

    // The send dialog's code does the sending, reading the user's files where they lie
    // (standard input from a copy).
    std::vector<std::string> paths = p.plain;
    StandardInputFile standardInput;
    if (FileResult r = standardInput.substitute(paths, MAX_SETTING_FILE_SIZE, ctx); !r) {
        ctx.err << "tonarix-cli send: " << r.error << "\ntonarix-cli send: nothing was sent\n";
        return CLI_USAGE;
    }
    for (const auto& f : paths) {
        if (FileResult r = openable(f); !r) {
            ctx.err << "tonarix-cli send: " << r.error << "\ntonarix-cli send: nothing was sent\n";
            return CLI_USAGE;
        }
    }
    FileSender sender = FileSender::forPaths(LibraryKind::Setting, paths);

    // Every file is read and checked before anything goes out.
    for (int row = 0; row < sender.rowCount(); ++row) {
        if (!sender.setFileNumber(row, static_cast<int>(firstBank) + row))
            return failure(ctx, cmd, "cannot number " + cliInputName(p.plain[static_cast<std::size_t>(row)]));
        FileSendStatus problem = FileSendStatus::Sent;
        if (FileResult r = sender.prepareFile(row, &problem); !r) {
            ctx.err << "tonarix-cli send: " << cliInputName(p.plain[static_cast<std::size_t>(row)]) << ": "
                    << trimmed(r.error) << "\n"
                    << "tonarix-cli send: nothing was sent\n";
            return problem == FileSendStatus::Unreadable ? CLI_USAGE : CLI_FAILED;
        }
    }

    auto session = CliMidiSession::open(ctx, cmd, verify ? &*inPort : nullptr, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, cmd);
    MidiPorts& ports = session->ports();
    bool allVerified = true;

    for (int row = 0; row < sender.rowCount(); ++row) {
        const std::string& path = p.plain[static_cast<std::size_t>(row)];
        const int bank = sender.fileNumber(row);
        const std::string sentSoFar = std::to_string(row) + " of " + std::to_string(sender.rowCount()) + " files sent";
        if (interrupt.interrupted())
            return failure(ctx, cmd, "interrupted: " + sentSoFar + "; bank " + std::to_string(bank) +
                                         (row + 1 < sender.rowCount() ? " and later banks were" : " was") +
                                         " not touched");
        // The dump may come as soon as the setting went: the input is open before.
        MidiInput verifyInput;
        if (verify) {
            const std::optional<int32_t> device = ports.resolveInputDevice();
            if (!device) return CLI_FAILED;  // the "not opened" message went to err
            verifyInput = ports.openDumpInput(*device);
            if (!verifyInput)
                return failure(ctx, cmd,
                               "cannot open the MIDI input " + inQuotes(session->inputName()) + " (" +
                                   describeMidiError(verifyInput.openError()) + ") to verify; " + sentSoFar);
        }
        const FileSendResult r = sender.sendSettingFile(ports, row);
        if (!r.historyProblem.empty()) ctx.err << "tonarix-cli send: " << r.historyProblem << "\n";
        if (!r.sent()) {
            const bool known = portOpenProblemIsKnown(ports.lastOpenError());
            const std::string reason =
                r.status == FileSendStatus::OpenFailed && known
                    ? portOpenProblemText(PortSide::Output, session->outputName(), ports.lastOpenError())
                : r.status == FileSendStatus::OpenFailed
                    ? "cannot open the MIDI output " + inQuotes(session->outputName()) +
                          " (gone, or held by another program)"
                : r.status == FileSendStatus::Lost
                    ? trimmed(r.reason) + " Connect it again and send " + cliInputName(path) + " and the files after it again"
                    : trimmed(r.reason);
            return failure(ctx, cmd, cliInputName(path) + " was not sent: " + reason + "; " + sentSoFar);
        }
        ctx.out << "sent " << cliInputName(path) << " to bank " << bank << "\n";
        if (verify && !verifySent(ctx, ports, verifyInput, paths[static_cast<std::size_t>(row)], bank,
                                  r.historyId, verifyTimeout, interrupt))
            allVerified = false;
    }
    return allVerified ? CLI_OK : CLI_FAILED;
}

int cliSendCurve(const std::vector<std::string>& args, CliContext& ctx) {
    const char* cmd = "send-curve";
    const ParsedArgs p = parseArgs(args, {"--builtin", "--out", "--pace"});
    if (!p.error.empty()) return usageError(ctx, cmd, p.error);
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return usageError(ctx, cmd, why);
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, rememberedPortsPath());
    if (!outPort) return usageError(ctx, cmd, kNoOutputNamed);

    // Entries no sample reaches stay 0, as `tonarix-cli curve` prints them.
    ResponseTable table{};
    std::string what;
    if (p.has("--builtin")) {
        if (!p.plain.empty())
            return usageError(ctx, cmd, "give either --builtin NAME, a curve file or 14 key point values");
        const BuiltinCurve* c = findBuiltinCurve(*p.value("--builtin"));
        if (!c)
            return usageError(ctx, cmd,
                              "no built-in curve " + inQuotes(*p.value("--builtin")) + " (there are " + builtinNames() + ")");
        CurveKeyPoints points = c->points;
        computeResponseTable(points, table);
        what = std::string("built-in curve ") + c->name;
    } else if (p.plain.size() == 2 * CURVE_KEY_POINT_COUNT) {
        CurveKeyPoints points;
        for (size_t i = 0; i < p.plain.size(); ++i) {
            long v = 0;
            if (!parseWholeNumber(p.plain[i], INT32_MIN, INT32_MAX, v))
                return usageError(ctx, cmd, inQuotes(p.plain[i]) + " is not a whole number");
            (i < CURVE_KEY_POINT_COUNT ? points.keyX[i] : points.keyY[i - CURVE_KEY_POINT_COUNT]) =
                static_cast<std::int32_t>(v);
        }
        const std::string why = keyPointsProblem(points);
        if (!why.empty()) return failure(ctx, cmd, why + "; nothing was sent");
        computeResponseTable(points, table);
        what = "curve";
    } else if (p.plain.size() == 1) {
        std::vector<std::uint8_t> bytes;
        ReadFailure readFailure = ReadFailure::None;
        FileResult r = readCliInput(p.plain[0], FileUse::Curve, bytes, ctx, &readFailure);
        if (!r) {
            ctx.err << "tonarix-cli send-curve: " << r.error << "; nothing was sent\n";
            return readFailure == ReadFailure::TooLarge ? CLI_FAILED : CLI_USAGE;
        }
        CurveKeyPoints points;
        r = decodeCurveFile(bytes, table, points);
        if (!r) return failure(ctx, cmd, cliInputName(p.plain[0]) + " is not a usable curve file: " + r.error + "; nothing was sent");
        what = "curve file " + cliInputName(p.plain[0]);
    } else {
        return usageError(ctx, cmd, "give --builtin NAME, one curve file or 14 key point values");
    }
    // Checked before a port is opened: a refused curve sends nothing.
    const CurveMessage message = buildCurveMessage(table);
    if (!message) return failure(ctx, cmd, message.error + "; nothing was sent");

    auto session = CliMidiSession::open(ctx, cmd, nullptr, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, cmd);
    const CurveSendResult r = sendCurve(session->ports(), table);
    if (r.refused) return failure(ctx, cmd, r.error + "; nothing was sent");
    if (r.outcome == SendOutcome::Lost)
        return failure(ctx, cmd,
                       portWentAwayText(PortSide::Output, session->outputName()) +
                           " while the curve was sent: it did not arrive whole; connect it again and send it again");
    if (r.outcome == SendOutcome::OpenFailed && portOpenProblemIsKnown(r.openError))
        return failure(ctx, cmd, portOpenProblemText(PortSide::Output, session->outputName(), r.openError) +
                                     "; nothing was sent");
    if (r.outcome != SendOutcome::Sent)
        return failure(ctx, cmd,
                       "cannot open the MIDI output " + inQuotes(session->outputName()) +
                           " (gone, or held by another program); nothing was sent");
    ctx.out << "sent " << what << " (" << message.bytes.size() << " bytes) to " << inQuotes(session->outputName())
            << "\n";
    return CLI_OK;
}

int cliReceive(const std::vector<std::string>& args, CliContext& ctx) {
    const char* cmd = "receive";
    const ParsedArgs p = parseArgs(args, {"--in", "-o", "--timeout"}, {"--all", "--replace"});
    if (!p.error.empty()) return usageError(ctx, cmd, p.error);
    if (!p.plain.empty()) return usageError(ctx, cmd, "unexpected argument " + inQuotes(p.plain[0]));
    const std::optional<PortSpec> inPort = portSpecFor(p.value("--in"), PortSide::Input, rememberedPortsPath());
    if (!inPort) return usageError(ctx, cmd, kNoInputNamed);
    std::chrono::milliseconds timeout{0};
    if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), timeout))
        return usageError(ctx, cmd, "--timeout takes a number of seconds, not " + inQuotes(*p.value("--timeout")));
    if (p.flags.count("--all")) return receiveAllBanks(ctx, p, *inPort, timeout);
    if (p.flags.count("--replace")) return usageError(ctx, cmd, "--replace goes with --all");

    // The destination is checked before the wait, so a dump never arrives with nowhere to go.
    DumpDestination dest;
    const std::string* o = p.value("-o");
    std::error_code ec;
    if (!o) {
        dest.folder = ".";
    } else if (o->empty()) {
        return usageError(ctx, cmd, "-o needs a file or folder name");
    } else if (*o == "-") {
        dest.standardOutput = true;
    } else if (o->back() == '/' || std::filesystem::is_directory(*o, ec)) {
        dest.folder = *o;
    } else {
        dest.file = *o;
    }
    const std::string folder = dest.standardOutput ? std::string()
                               : dest.file.empty() ? dest.folder
                                                   : std::filesystem::path(dest.file).parent_path().string();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        // Refused like any other write that cannot be done (exit 1), only before the wait.
        return failure(ctx, cmd, "there is no folder " + inQuotes(folder) + " to write the dump into; nothing was received");
    }

    auto session = CliMidiSession::open(ctx, cmd, &*inPort, nullptr);
    if (!session) return CLI_FAILED;
    InterruptGuard interrupt;
    MidiPorts& ports = session->ports();

    DumpReception d;
    {
        const std::optional<int32_t> device = ports.resolveInputDevice();
        if (!device) return CLI_FAILED;  // the "not opened" message went to err
        MidiInput input = ports.openDumpInput(*device);
        if (!input && portOpenProblemIsKnown(input.openError()))
            return failure(ctx, cmd,
                           portOpenProblemText(PortSide::Input, session->inputName(), input.openError()) +
                               "; nothing was received");
        if (!input)
            return failure(ctx, cmd,
                           "cannot open the MIDI input " + inQuotes(session->inputName()) + " (" +
                               describeMidiError(input.openError()) + "); nothing was received");
        ctx.err << "tonarix-cli receive: waiting for a setting dump on " << inQuotes(session->inputName())
                << (timeout.count() ? " for up to " + seconds(timeout) : std::string()) << " (Ctrl-C stops)\n";
        WaitControl wait;
        wait.stopRequested = &interrupt.flag();
        wait.timeout = timeout;
        d = receiveSettingDump(ports, input, wait);
    }

    const Reception& got = d.got;
    const std::string nothing = "; nothing was written";
    switch (got.outcome) {
        case ReceiveOutcome::Complete: break;
        case ReceiveOutcome::TooLong:
            return failure(ctx, cmd,
                           "the message received is not a setting dump: it is longer than " +
                               std::to_string(SYSEX_RECEIVE_CAPACITY) + " bytes" + nothing);
        case ReceiveOutcome::TimedOut:
            return failure(ctx, cmd,
                           (got.count ? "the message received was still incomplete after "
                                      : "no setting dump arrived within ") +
                               seconds(timeout) + nothing);
        case ReceiveOutcome::InputLost:
            if (got.lastDriverError == MIDI_PORT_GONE)
                return failure(ctx, cmd,
                               portWentAwayText(PortSide::Input, session->inputName()) +
                                   (got.count ? " before the dump was complete" : "") + nothing +
                                   "; connect it again and run the command again");
            return failure(ctx, cmd,
                           "the MIDI input " + inQuotes(session->inputName()) + " stopped working (" +
                               describeMidiError(got.lastDriverError) + ")" + nothing);
        case ReceiveOutcome::Stopped:
            return failure(ctx, cmd, std::string("interrupted") +
                                         (got.count ? " before the message was complete" : "") + nothing);
        case ReceiveOutcome::NoInput:
            return failure(ctx, cmd, "the MIDI input is not open" + nothing);
    }
    if (!d.problem.empty())
        return failure(ctx, cmd, "the message received is not a setting dump: " + d.problem + nothing);

    // Kept in the history before anything else can fail: the dump is safe there.
    if (const HistoryNote note = recordReceivedDump(d.message, session->inputName()); !note.problem.empty())
        ctx.err << "tonarix-cli receive: " << note.problem << "\n";
    const std::uint8_t bankByte = d.message[SETTING_BANK_OFFSET];
    const std::string bankName = bankNameFor(bankByte);
    const std::string received =
        "received " +
        (bankName.empty() ? "a dump with bank byte " + std::to_string(bankByte) : "bank " + std::to_string(bankByte + 1)) +
        " (" + std::to_string(got.count) + " bytes)";
    if (dest.standardOutput) {
        ctx.out.write(reinterpret_cast<const char*>(d.message.data()), static_cast<std::streamsize>(d.message.size()));
        ctx.out.flush();
        if (!ctx.out) return failure(ctx, cmd, "a dump arrived but cannot be written to standard output");
        ctx.err << "tonarix-cli receive: " << received << "\n";
        return CLI_OK;
    }
    std::string path = dest.file;
    if (path.empty()) {
        // A dump always names its bank; one that names none still gets kept.
        const std::string name = (bankName.empty() ? "dump" : bankName) + ".syx";
        path = dest.folder == "." ? name : (std::filesystem::path(dest.folder) / name).string();
    }
    const FileResult written = writeFileAtomically(path, d.message);
    if (!written)
        return failure(ctx, cmd, "a dump of " + std::to_string(got.count) + " bytes arrived but cannot be written: " +
                                     written.error);
    ctx.out << received << " into " << shownPath(path) << "\n";
    return CLI_OK;
}

namespace {


// Shows the transfer's progress and turns Ctrl-C and the time limit into the transfer's
// stop request; both are looked at between polls of the wait for an acknowledgement.
class FirmwareListener : public SendListener {
public:
    FirmwareListener(CliContext& ctx, MidiDriver& driver, const FileSender& sender, const InterruptGuard& interrupt,
                     std::chrono::milliseconds timeout)
        : ctx_(ctx),
          driver_(driver),
          sender_(sender),
          interrupt_(interrupt),
          timeout_(timeout),
          progress_(ctx.err, isTerminalStderr(ctx.err), isTerminalStderr(ctx.err) ? terminalWidth() : 80) {}

    std::atomic<bool> stop{false};
    bool timedOut = false;
    bool interrupted = false;

    void headerSent(int blocksTotal) override {
        started_ = lastAnswerDue_ = driver_.now();
        state_.blocksTotal = static_cast<std::size_t>(blocksTotal);
        state_.bytesTotal = sender_.packedPayload().size();
        show();
    }
    void blockSent(int blocksSent, int blocksTotal) override {
        lastAnswerDue_ = driver_.now();
        state_.blocksSent = static_cast<std::size_t>(blocksSent);
        state_.blocksTotal = static_cast<std::size_t>(blocksTotal);
        state_.bytesSent = std::min(state_.bytesTotal, state_.blocksSent * TRANSFER_BLOCK_SIZE);
        show();
    }
    void instrumentSilent(int blocksSent, int blocksTotal) override {
        progress_.finish();
        ctx_.err << "tonarix-cli firmware: the instrument has not answered for "
                 << seconds(std::chrono::duration_cast<std::chrono::milliseconds>(SILENCE_NOTICE_AFTER))
                 << " after " << (blocksSent ? "block " + std::to_string(blocksSent) : std::string("the header"))
                 << " of " << blocksTotal << "; still waiting ("
                 << (timeout_.count() ? "up to " + seconds(timeout_) + ", " : std::string()) << "Ctrl-C stops)\n";
    }
    void idle() override {
        if (interrupt_.interrupted()) {
            interrupted = true;
            stop = true;
        }
        if (timeout_.count() && !stop && driver_.now() - lastAnswerDue_ >= timeout_) {
            timedOut = true;
            stop = true;
        }
    }
    void finish() { progress_.finish(); }

private:
    void show() {
        state_.elapsed = driver_.now() - started_;
        progress_.update(state_);
    }

    CliContext& ctx_;
    MidiDriver& driver_;
    const FileSender& sender_;
    const InterruptGuard& interrupt_;
    std::chrono::milliseconds timeout_;
    ProgressPrinter progress_;
    TransferProgress state_;
    std::chrono::microseconds started_{0};
    std::chrono::microseconds lastAnswerDue_{0};
};

}  // namespace

int cliFirmware(const std::vector<std::string>& args, CliContext& ctx) {
    const char* cmd = "firmware";
    const ParsedArgs p = parseArgs(args, {"--in", "--out", "--timeout", "--pace"});
    if (!p.error.empty()) return usageError(ctx, cmd, p.error);
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return usageError(ctx, cmd, why);
    if (p.plain.size() != 1) return usageError(ctx, cmd, "name one firmware image");
    const std::optional<PortSpec> inPort = portSpecFor(p.value("--in"), PortSide::Input, rememberedPortsPath());
    if (!inPort)
        return usageError(ctx, cmd,
                          std::string("--in names the MIDI input the instrument acknowledges on") + kNoneRemembered);
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, rememberedPortsPath());
    if (!outPort) return usageError(ctx, cmd, kNoOutputNamed);
    std::chrono::milliseconds timeout{0};
    if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), timeout))
        return usageError(ctx, cmd, "--timeout takes a number of seconds, not " + inQuotes(*p.value("--timeout")));
    const std::string& path = p.plain[0];
    std::vector<std::string> paths = p.plain;
    StandardInputFile standardInput;
    if (FileResult r = standardInput.substitute(paths, MAX_FIRMWARE_IMAGE_SIZE, ctx); !r) {
        ctx.err << "tonarix-cli firmware: " << r.error << "; nothing was sent\n";
        return CLI_USAGE;
    }

    if (FileResult r = openable(paths[0]); !r) {
        ctx.err << "tonarix-cli firmware: " << r.error << "; nothing was sent\n";
        return CLI_USAGE;
    }
    // From here on Ctrl-C only asks to stop: the transfer ends between blocks, never
    // inside one.
    InterruptGuard interrupt;
    FileSender sender = FileSender::forPaths(LibraryKind::Firmware, paths);

    // The image is checked before a port is opened.
    FileSendStatus problem = FileSendStatus::Sent;
    if (FileResult r = sender.prepareFile(0, &problem); !r) {
        ctx.err << "tonarix-cli firmware: " << trimmed(r.error) << "; nothing was sent\n";
        return problem == FileSendStatus::Unreadable ? CLI_USAGE : CLI_FAILED;
    }

    auto session = CliMidiSession::open(ctx, cmd, &*inPort, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, cmd);
    if (interrupt.interrupted()) return failure(ctx, cmd, "interrupted; nothing was sent");
    FirmwareListener listener(ctx, session->driver(), sender, interrupt, timeout);
    ctx.err << "tonarix-cli firmware: sending " << cliInputName(path) << " in " << sender.blocksTotal() << " blocks to "
            << inQuotes(session->outputName()) << ", acknowledged on " << inQuotes(session->inputName())
            << " (Ctrl-C stops between blocks)\n";
    const HandshakeResult r = sender.runHandshakeTransfer(session->ports(), listener.stop, &listener);
    listener.finish();

    if (r.completed()) {
        ctx.out << "sent firmware " << cliInputName(path) << ": " << r.blocksTotal << " blocks\n";
        return CLI_OK;
    }
    if (r.outcome != HandshakeOutcome::Cancelled) return failure(ctx, cmd, trimmed(r.message));
    // Stopped while waiting, never inside a block: the instrument waits for a new header.
    const std::string where = r.blocksSent == 0 ? "after the header, before block 1 of " + std::to_string(r.blocksTotal)
                                                : "after block " + std::to_string(r.blocksSent) + " of " +
                                                      std::to_string(r.blocksTotal);
    const std::string cause = listener.timedOut ? "no acknowledgement from the instrument within " + seconds(timeout)
                                              : std::string("interrupted");
    return failure(ctx, cmd,
                   cause + "; stopped " + where +
                       ". The update did not finish: the instrument waits for a new header, run the update again");
}

int cliSelftest(const std::vector<std::string>& args, CliContext& ctx) {
    const char* cmd = "selftest";
    const ParsedArgs p = parseArgs(args, {"--in", "--out", "--pace"});
    if (!p.error.empty()) return usageError(ctx, cmd, p.error);
    if (!p.plain.empty()) return usageError(ctx, cmd, "unexpected argument " + inQuotes(p.plain[0]));
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return usageError(ctx, cmd, why);
    const std::optional<PortSpec> inPort = portSpecFor(p.value("--in"), PortSide::Input, rememberedPortsPath());
    if (!inPort) return usageError(ctx, cmd, kNoInputNamed);
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, rememberedPortsPath());
    if (!outPort) return usageError(ctx, cmd, kNoOutputNamed);
    auto session = CliMidiSession::open(ctx, cmd, &*inPort, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, cmd);
    InterruptGuard interrupt;
    WaitControl wait;
    wait.stopRequested = &interrupt.flag();
    const InterfaceTestResult r = testInterface(session->ports(), wait);
    if (r.outcome == InterfaceTestResult::Outcome::Passed) {
        ctx.out << r.message << "\n";
        return CLI_OK;
    }
    return failure(ctx, cmd, r.message);
}

}  // namespace tonarix
