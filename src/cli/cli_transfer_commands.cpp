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
#include "model/quoted_text.h"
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
bool verifySent(const CliCall& call, CliContext& ctx, MidiPorts& ports, MidiInput& input, const std::string& file, int bank,
                const std::string& historyId, std::chrono::milliseconds timeout, InterruptGuard& interrupt) {
    std::vector<std::uint8_t> bytes;
    const SettingFileVerdict sent = readRegularFile(file, FileUse::Setting, bytes)
                                        ? judgeSettingFile(bytes, file)
                                        : SettingFileVerdict{};
    if (!sent.usable()) {
        ctx.err << call.prefix() << "bank " << bank << " cannot be verified: the file sent cannot be read again\n";
        return false;
    }
    ctx.notes() << call.prefix() << "now send the dump of bank " << bank << " from the instrument (waiting up to "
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
    ctx.err << call.prefix() << "bank " << bank << " not verified: " << why << "\n";
    if (v.outcome == VerifyOutcome::Differs) ctx.out << differenceListing(v.differences);
    return false;
}

// receive --all: dumps until ten distinct banks have come (or Ctrl-C, or --timeout of
// silence), each into FOLDER/bankN.syx. Files already there are not replaced unless
// --replace says so: a backup never overwrites an older one by surprise.
int receiveAllBanks(const CliCall& call, CliContext& ctx, const PortSpec& inPort, std::chrono::milliseconds timeout) {
    const ParsedArgs& p = call.args;
    const std::string* o = p.value("--output");
    if (!o || o->empty() || *o == "-")
        return call.usageError(ctx, "--all needs -o FOLDER, the folder the ten bank files go to");
    std::error_code ec;
    const std::string folder = *o;
    if (!std::filesystem::is_directory(folder, ec))
        return call.failure(ctx, "there is no folder " + inQuotes(folder) + " to write the dumps into; nothing was received");
    auto pathOf = [&](int bank) { return (std::filesystem::path(folder) / ("bank" + std::to_string(bank) + ".syx")).string(); };
    if (!p.flag("--replace")) {
        std::string there;
        for (int b = 1; b <= BANK_COUNT; ++b)
            if (std::filesystem::exists(pathOf(b), ec)) there += (there.empty() ? "" : ", ") + shownPath(pathOf(b));
        if (!there.empty())
            return call.failure(ctx, there + " already there; give --replace to replace them, or another folder");
    }

    auto session = CliMidiSession::open(ctx, call.command.name, &inPort, nullptr);
    if (!session) return CLI_FAILED;
    InterruptGuard interrupt;
    MidiPorts& ports = session->ports();
    const std::optional<int32_t> device = ports.resolveInputDevice();
    if (!device) return CLI_FAILED;
    MidiInput input = ports.openDumpInput(*device);
    if (!input)
        return call.failure(ctx, "cannot open the MIDI input " + inQuotes(session->inputName()) + " (" +
                                     describeMidiError(input.openError()) + "); nothing was received");
    ctx.notes() << call.prefix() << "waiting for the dumps of banks 1-10 on " << inQuotes(session->inputName())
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
            ctx.err << call.prefix() << "a message that is not a setting dump was ignored" <<
                (d.problem.empty() ? std::string() : ": " + d.problem) << "\n";
            continue;
        }
        if (const HistoryNote note = recordReceivedDump(d.message, session->inputName()); !note.problem.empty())
            ctx.err << call.prefix() << note.problem << "\n";
        const std::uint8_t bankByte = d.message[SETTING_BANK_OFFSET];
        if (!isBankByte(bankByte)) {
            ctx.err << call.prefix() << "a dump with bank byte " << int(bankByte)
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
    return call.failure(ctx, (ended.empty() ? std::string("stopped") : ended) + "; " + std::to_string(banks.count()) +
                                 " of 10 banks received, missing " + banks.missingText());
}

}  // namespace

// ---------------------------------------------------------------------------

int cliSend(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    const bool verify = p.flag("--verify");
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return call.usageError(ctx, why);
    if (!verify && (p.has("--in") || p.has("--timeout")))
        return call.usageError(ctx, std::string(p.has("--in") ? "--in" : "--timeout") + " goes with --verify");
    if (!p.has("--bank")) return call.usageError(ctx, "--bank tells which bank (1-10) the first file replaces");
    long firstBank = 0;
    if (!parseWholeNumber(*p.value("--bank"), 1, BANK_COUNT, firstBank))
        return call.usageError(ctx, "--bank takes a bank number 1-10, not " + inQuotes(*p.value("--bank")));
    const long lastBank = firstBank + static_cast<long>(p.plain.size()) - 1;
    if (lastBank > BANK_COUNT)
        return call.usageError(ctx,
                          std::to_string(p.plain.size()) + " files from bank " + std::to_string(firstBank) +
                              " would need banks up to " + std::to_string(lastBank) +
                              "; the instrument has banks 1-10");
    const RememberedPorts remembered = p.has("--out") && (!verify || p.has("--in")) ? RememberedPorts{}
                                                                                 : rememberedPortsFor(call, ctx);
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, remembered);
    if (!outPort) return call.usageError(ctx, kNoOutputNamed);
    std::optional<PortSpec> inPort;
    std::chrono::milliseconds verifyTimeout = DEFAULT_VERIFY_TIMEOUT;
    if (verify) {
        inPort = portSpecFor(p.value("--in"), PortSide::Input, remembered);
        if (!inPort) return call.usageError(ctx, std::string(kNoInputNamed) + " for --verify");
        if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), verifyTimeout))
            return call.usageError(ctx, "--timeout takes a number of seconds, not " + inQuotes(*p.value("--timeout")));
    }

    // The send dialog's code does the sending, reading the user's files where they lie
    // (standard input from a copy).
    std::vector<std::string> paths = p.plain;
    StandardInputFile standardInput;
    ReadFailure inputFailure = ReadFailure::None;
    if (FileResult r = standardInput.substitute(paths, MAX_SETTING_FILE_SIZE, ctx, &inputFailure); !r) {
        ctx.err << call.prefix() << r.error << "\n" << call.prefix() << "nothing was sent\n";
        return readFailureStatus(inputFailure);
    }
    for (const auto& f : paths) {
        if (FileResult r = openable(f); !r) {
            ctx.err << call.prefix() << r.error << "\n" << call.prefix() << "nothing was sent\n";
            return CLI_USAGE;
        }
    }
    FileSender sender = FileSender::forPaths(LibraryKind::Setting, paths);

    // Every file is read and checked before anything goes out.
    for (int row = 0; row < sender.rowCount(); ++row) {
        if (!sender.setFileNumber(row, static_cast<int>(firstBank) + row))
            return call.failure(ctx, "cannot number " + cliInputName(p.plain[static_cast<std::size_t>(row)]));
        FileSendStatus problem = FileSendStatus::Sent;
        if (FileResult r = sender.prepareFile(row, &problem); !r) {
            ctx.err << call.prefix() << cliInputName(p.plain[static_cast<std::size_t>(row)]) << ": "
                    << trimmed(r.error) << "\n"
                    << call.prefix() << "nothing was sent\n";
            return problem == FileSendStatus::Unreadable ? CLI_USAGE : CLI_FAILED;
        }
    }

    // From here on Ctrl-C only asks to stop: the message under way goes whole, and the
    // command says which banks were not touched. (Before, while standard input is read, it
    // ends the command at once: nothing has been sent.)
    InterruptGuard interrupt;
    auto session = CliMidiSession::open(ctx, call.command.name, verify ? &*inPort : nullptr, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, call.command.name);
    MidiPorts& ports = session->ports();
    bool allVerified = true;

    for (int row = 0; row < sender.rowCount(); ++row) {
        const std::string& path = p.plain[static_cast<std::size_t>(row)];
        const int bank = sender.fileNumber(row);
        const std::string sentSoFar = std::to_string(row) + " of " + std::to_string(sender.rowCount()) + " files sent";
        if (interrupt.interrupted())
            return call.failure(ctx, "interrupted: " + sentSoFar + "; bank " + std::to_string(bank) +
                                         (row + 1 < sender.rowCount() ? " and later banks were" : " was") +
                                         " not touched");
        // The dump may come as soon as the setting went: the input is open before.
        MidiInput verifyInput;
        if (verify) {
            const std::optional<int32_t> device = ports.resolveInputDevice();
            if (!device) return CLI_FAILED;  // the "not opened" message went to err
            verifyInput = ports.openDumpInput(*device);
            if (!verifyInput)
                return call.failure(ctx,
                               "cannot open the MIDI input " + inQuotes(session->inputName()) + " (" +
                                   describeMidiError(verifyInput.openError()) + ") to verify; " + sentSoFar);
        }
        const FileSendResult r = sender.sendSettingFile(ports, row);
        if (!r.historyProblem.empty()) ctx.err << call.prefix() << r.historyProblem << "\n";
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
            return call.failure(ctx, cliInputName(path) + " was not sent: " + reason + "; " + sentSoFar);
        }
        ctx.out << "sent " << cliInputName(path) << " to bank " << bank << "\n";
        if (verify && !verifySent(call, ctx, ports, verifyInput, paths[static_cast<std::size_t>(row)], bank,
                                  r.historyId, verifyTimeout, interrupt))
            allVerified = false;
    }
    return allVerified ? CLI_OK : CLI_FAILED;
}

int cliSendCurve(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return call.usageError(ctx, why);
    if (p.plain.empty() && !p.has("--builtin"))
        return call.usageError(ctx, "give --builtin NAME, one curve file or 14 key point values");
    const std::optional<PortSpec> outPort =
        portSpecFor(p.value("--out"), PortSide::Output, p.has("--out") ? RememberedPorts{} : rememberedPortsFor(call, ctx));
    if (!outPort) return call.usageError(ctx, kNoOutputNamed);
    CurveSource source;
    int status = CLI_OK;
    if (!readCurveSource(call, ctx, source, status, "; nothing was sent")) return status;
    const ResponseTable& table = source.table;
    const std::string& what = source.what;
    // Checked before a port is opened: a refused curve sends nothing.
    const CurveMessage message = buildCurveMessage(table);
    if (!message) return call.failure(ctx, message.error + "; nothing was sent");

    auto session = CliMidiSession::open(ctx, call.command.name, nullptr, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, call.command.name);
    const CurveSendResult r = sendCurve(session->ports(), table);
    if (r.refused) return call.failure(ctx, r.error + "; nothing was sent");
    if (r.outcome == SendOutcome::Lost)
        return call.failure(ctx,
                       portWentAwayText(PortSide::Output, session->outputName()) +
                           " while the curve was sent: it did not arrive whole; connect it again and send it again");
    if (r.outcome == SendOutcome::OpenFailed && portOpenProblemIsKnown(r.openError))
        return call.failure(ctx, portOpenProblemText(PortSide::Output, session->outputName(), r.openError) +
                                     "; nothing was sent");
    if (r.outcome != SendOutcome::Sent)
        return call.failure(ctx,
                       "cannot open the MIDI output " + inQuotes(session->outputName()) +
                           " (gone, or held by another program); nothing was sent");
    ctx.out << "sent " << what << " (" << message.bytes.size() << " bytes) to " << inQuotes(session->outputName())
            << "\n";
    return CLI_OK;
}

int cliReceive(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    std::chrono::milliseconds timeout{0};
    if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), timeout))
        return call.usageError(ctx, "--timeout takes a number of seconds, not " + inQuotes(*p.value("--timeout")));
    if (p.flag("--replace") && !p.flag("--all")) return call.usageError(ctx, "--replace goes with --all");
    const std::optional<PortSpec> inPort =
        portSpecFor(p.value("--in"), PortSide::Input, p.has("--in") ? RememberedPorts{} : rememberedPortsFor(call, ctx));
    if (!inPort) return call.usageError(ctx, kNoInputNamed);
    if (p.flag("--all")) return receiveAllBanks(call, ctx, *inPort, timeout);

    // The destination is checked before the wait, so a dump never arrives with nowhere to go.
    DumpDestination dest;
    const std::string* o = p.value("--output");
    std::error_code ec;
    if (!o) {
        dest.folder = ".";
    } else if (o->empty()) {
        return call.usageError(ctx, "-o needs a file or folder name");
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
        return call.failure(ctx, "there is no folder " + inQuotes(folder) + " to write the dump into; nothing was received");
    }

    auto session = CliMidiSession::open(ctx, call.command.name, &*inPort, nullptr);
    if (!session) return CLI_FAILED;
    InterruptGuard interrupt;
    MidiPorts& ports = session->ports();

    DumpReception d;
    {
        const std::optional<int32_t> device = ports.resolveInputDevice();
        if (!device) return CLI_FAILED;  // the "not opened" message went to err
        MidiInput input = ports.openDumpInput(*device);
        if (!input && portOpenProblemIsKnown(input.openError()))
            return call.failure(ctx,
                           portOpenProblemText(PortSide::Input, session->inputName(), input.openError()) +
                               "; nothing was received");
        if (!input)
            return call.failure(ctx,
                           "cannot open the MIDI input " + inQuotes(session->inputName()) + " (" +
                               describeMidiError(input.openError()) + "); nothing was received");
        ctx.notes() << call.prefix() << "waiting for a setting dump on " << inQuotes(session->inputName())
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
            return call.failure(ctx,
                           "the message received is not a setting dump: it is longer than " +
                               std::to_string(SYSEX_RECEIVE_CAPACITY) + " bytes" + nothing);
        case ReceiveOutcome::TimedOut:
            return call.failure(ctx,
                           (got.count ? "the message received was still incomplete after "
                                      : "no setting dump arrived within ") +
                               seconds(timeout) + nothing);
        case ReceiveOutcome::InputLost:
            if (got.lastDriverError == MIDI_PORT_GONE)
                return call.failure(ctx,
                               portWentAwayText(PortSide::Input, session->inputName()) +
                                   (got.count ? " before the dump was complete" : "") + nothing +
                                   "; connect it again and run the command again");
            return call.failure(ctx,
                           "the MIDI input " + inQuotes(session->inputName()) + " stopped working (" +
                               describeMidiError(got.lastDriverError) + ")" + nothing);
        case ReceiveOutcome::Stopped:
            return call.failure(ctx, std::string("interrupted") +
                                         (got.count ? " before the message was complete" : "") + nothing);
        case ReceiveOutcome::NoInput:
            return call.failure(ctx, "the MIDI input is not open" + nothing);
    }
    if (!d.problem.empty())
        return call.failure(ctx, "the message received is not a setting dump: " + d.problem + nothing);

    // Kept in the history before anything else can fail: the dump is safe there.
    if (const HistoryNote note = recordReceivedDump(d.message, session->inputName()); !note.problem.empty())
        ctx.err << call.prefix() << note.problem << "\n";
    const std::uint8_t bankByte = d.message[SETTING_BANK_OFFSET];
    const std::string bankName = bankNameFor(bankByte);
    const std::string received =
        "received " +
        (bankName.empty() ? "a dump with bank byte " + std::to_string(bankByte) : "bank " + std::to_string(bankByte + 1)) +
        " (" + std::to_string(got.count) + " bytes)";
    if (dest.standardOutput) {
        ctx.out.write(reinterpret_cast<const char*>(d.message.data()), static_cast<std::streamsize>(d.message.size()));
        ctx.out.flush();
        if (!ctx.out) return call.failure(ctx, "a dump arrived but cannot be written to standard output");
        ctx.notes() << call.prefix() << received << "\n";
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
        return call.failure(ctx, "a dump of " + std::to_string(got.count) + " bytes arrived but cannot be written: " +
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
          progress_(ctx.notes(), isTerminalStderr(ctx.notes()), isTerminalStderr(ctx.notes()) ? terminalWidth() : 80) {}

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
        ctx_.notes() << "tonarix-cli firmware: the instrument has not answered for "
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

int cliFirmware(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return call.usageError(ctx, why);
    std::chrono::milliseconds timeout{0};
    if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), timeout))
        return call.usageError(ctx, "--timeout takes a number of seconds, not " + inQuotes(*p.value("--timeout")));
    const RememberedPorts remembered =
        p.has("--in") && p.has("--out") ? RememberedPorts{} : rememberedPortsFor(call, ctx);
    const std::optional<PortSpec> inPort = portSpecFor(p.value("--in"), PortSide::Input, remembered);
    if (!inPort)
        return call.usageError(ctx,
                               std::string("--in names the MIDI input the instrument acknowledges on") + kNoneRemembered);
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, remembered);
    if (!outPort) return call.usageError(ctx, kNoOutputNamed);
    const std::string& path = p.plain[0];
    std::vector<std::string> paths = p.plain;
    StandardInputFile standardInput;
    ReadFailure inputFailure = ReadFailure::None;
    if (FileResult r = standardInput.substitute(paths, MAX_FIRMWARE_IMAGE_SIZE, ctx, &inputFailure); !r) {
        ctx.err << call.prefix() << r.error << "; nothing was sent\n";
        return readFailureStatus(inputFailure);
    }

    if (FileResult r = openable(paths[0]); !r) {
        ctx.err << call.prefix() << r.error << "; nothing was sent\n";
        return CLI_USAGE;
    }
    // From here on Ctrl-C only asks to stop: the transfer ends between blocks, never
    // inside one.
    InterruptGuard interrupt;
    FileSender sender = FileSender::forPaths(LibraryKind::Firmware, paths);

    // The image is checked before a port is opened.
    FileSendStatus problem = FileSendStatus::Sent;
    if (FileResult r = sender.prepareFile(0, &problem); !r) {
        ctx.err << call.prefix() << trimmed(r.error) << "; nothing was sent\n";
        return problem == FileSendStatus::Unreadable ? CLI_USAGE : CLI_FAILED;
    }

    auto session = CliMidiSession::open(ctx, call.command.name, &*inPort, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, call.command.name);
    if (interrupt.interrupted()) return call.failure(ctx, "interrupted; nothing was sent");
    FirmwareListener listener(ctx, session->driver(), sender, interrupt, timeout);
    ctx.notes() << call.prefix() << "sending " << cliInputName(path) << " in " << sender.blocksTotal() << " blocks to "
            << inQuotes(session->outputName()) << ", acknowledged on " << inQuotes(session->inputName())
            << " (Ctrl-C stops between blocks)\n";
    const HandshakeResult r = sender.runHandshakeTransfer(session->ports(), listener.stop, &listener);
    listener.finish();

    if (r.completed()) {
        ctx.out << "sent firmware " << cliInputName(path) << ": " << r.blocksTotal << " blocks\n";
        return CLI_OK;
    }
    if (r.outcome != HandshakeOutcome::Cancelled) return call.failure(ctx, trimmed(r.message));
    // Stopped while waiting, never inside a block: the instrument waits for a new header.
    const std::string where = r.blocksSent == 0 ? "after the header, before block 1 of " + std::to_string(r.blocksTotal)
                                                : "after block " + std::to_string(r.blocksSent) + " of " +
                                                      std::to_string(r.blocksTotal);
    const std::string cause = listener.timedOut ? "no acknowledgement from the instrument within " + seconds(timeout)
                                              : std::string("interrupted");
    return call.failure(ctx,
                   cause + "; stopped " + where +
                       ". The update did not finish: the instrument waits for a new header, run the update again");
}

int cliSelftest(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return call.usageError(ctx, why);
    const RememberedPorts remembered =
        p.has("--in") && p.has("--out") ? RememberedPorts{} : rememberedPortsFor(call, ctx);
    const std::optional<PortSpec> inPort = portSpecFor(p.value("--in"), PortSide::Input, remembered);
    if (!inPort) return call.usageError(ctx, kNoInputNamed);
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, remembered);
    if (!outPort) return call.usageError(ctx, kNoOutputNamed);
    auto session = CliMidiSession::open(ctx, call.command.name, &*inPort, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, call.command.name);
    InterruptGuard interrupt;
    WaitControl wait;
    wait.stopRequested = &interrupt.flag();
    const InterfaceTestResult r = testInterface(session->ports(), wait);
    if (r.outcome == InterfaceTestResult::Outcome::Passed) {
        ctx.out << r.message << "\n";
        return CLI_OK;
    }
    return call.failure(ctx, r.message);
}

}  // namespace tonarix
