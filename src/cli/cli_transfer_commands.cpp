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
#include "curve/curve_file.h"
#include "curve/curve_message.h"
#include "curve/curve_model.h"
#include "curve/curve_send.h"
#include "midi/interface_test.h"
#include "midi/output_pace.h"
#include "midi/remembered_ports.h"
#include "model/atomic_file.h"
#include "model/file_kind.h"
#include "model/message_text.h"
#include "model/quoted_text.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "model/setting_listing.h"
#include "model/translatable.h"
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
std::string noOutputNamed() {
    return tx(
        "--out names the MIDI output of the instrument (left out, it is the port chosen last with Device in "
        "the editor; none is remembered)");
}
// Worded for receive and selftest. send --verify and firmware write their own text for a missing
// input, since there the port has a further task to name: verifying, or carrying the
// acknowledgements.
std::string noInputNamed() {
    return tx(
        "--in names the MIDI input of the instrument (left out, it is the port chosen last with Device in "
        "the "
        "editor; none is remembered)");
}

// "cannot open the MIDI input "NAME" (REASON)", the reason as the MIDI layer gives it.
std::string cannotOpenInput(const std::string& name, const std::string& reason) {
    // Callers pass describeMidiError of the input's open error as the reason. cliReceive first
    // asks portOpenProblemIsKnown and comes here only for errors that have no text of their own.
    return fill(tx("cannot open the MIDI input {port} ({reason})"),
                {{"port", quotedText(name)}, {"reason", reason}});
}
// The fallback for an output that did not open: no reason is passed in, so the text names the two
// likely ones. Callers try portOpenProblemText first.
std::string cannotOpenOutput(const std::string& name) {
    return fill(tx("cannot open the MIDI output {port} (gone, or held by another program)"),
                {{"port", quotedText(name)}});
}

// Whether the user's file can be read: only a regular file (a FIFO would hang the read).
FileResult openable(const std::string& path) {
    // Only the verdict is wanted; the size is taken because regularFileSize hands it back and is
    // then dropped.
    std::uint64_t size = 0;
    return regularFileSize(path, size);
}

// Reasons of the send code end with a full stop; the command's lines do not.
std::string trimmed(std::string reason) {
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    // May be empty, if the reason held nothing but full stops and blanks, so a caller that touches
    // the first letter has to test for that, as verifySent does.
    return reason;
}

// ---------------------------------------------------------------------------
// receive


// Where a received dump goes: a file named by the user, or a folder in which it is
// named after its bank ("bank4.syx").
struct DumpDestination {
    // When this is set, file and folder both stay empty and no path is built.
    bool standardOutput = false;  // "-o -": the dump's bytes go to standard output
    std::string file;             // non-empty: this file
    // cliReceive sets exactly one of the three members; "." stands for the current folder, the
    // case of a command line without -o.
    std::string folder;           // otherwise: this folder
};

// send --verify: how long the user has to make the instrument send the bank's dump.
constexpr std::chrono::milliseconds DEFAULT_VERIFY_TIMEOUT{60'000};

// Waits for the dump of the bank just sent and compares; false when it does not match or
// none came (what differs, or why, went to the streams).
bool verifySent(const CliCall& call, CliContext& ctx, MidiPorts& ports, MidiInput& input, const std::string& file, int bank,
                const std::string& historyId, std::chrono::milliseconds timeout, InterruptGuard& interrupt) {
    // The comparison needs the setting as an image, so the file is read and judged once more here.
    // The path is the one that was really sent, which for standard input is the copy. If that
    // cannot be done there is nothing to compare with, and the function gives up before it asks
    // the user for a dump.
    std::vector<std::uint8_t> bytes;
    const SettingFileVerdict sent = readRegularFile(file, FileUse::Setting, bytes)
                                        ? judgeSettingFile(bytes, file)
                                        : SettingFileVerdict{};
    if (!sent.usable()) {
        ctx.err << call.prefix()
                << fill(tx("bank {bank} cannot be verified: the file sent cannot be read again"),
                        {{"bank", std::to_string(bank)}})
                << "\n";
        return false;
    }
    // Told before the wait begins: the instrument does not send by itself here, the user has to
    // start the dump, and the time limit is already about to run.
    ctx.notes() << call.prefix()
                << fill(tx("now send the dump of bank {bank} from the instrument (waiting up to {seconds}; "
                           "Ctrl-C stops)"),
                        {{"bank", std::to_string(bank)}, {"seconds", secondsText(timeout)}})
                << "\n";
    // The wait looks at the guard's own flag through a pointer, so the guard must outlive the
    // call; cliSend holds it until the command ends.
    WaitControl wait;
    wait.stopRequested = &interrupt.flag();
    wait.timeout = timeout;
    const VerifyResult v = verifyBank(ports, input, bank, sent.image, wait, historyId);
    // Closed as soon as the answer is known, whatever it is. The input belongs to one file:
    // cliSend opens a fresh one before it sends the next.
    input.close();
    if (v.outcome == VerifyOutcome::Matches) {
        ctx.out << fill(tx("verified bank {bank}"), {{"bank", std::to_string(bank)}}) << "\n";
        return true;
    }
    // One reason is built for each way to fail, then all of them leave through the same line
    // below. A dump that never came and a dump that differs are told apart, because only the
    // second says something about the bank's content.
    std::string why;
    if (v.outcome == VerifyOutcome::NoDump) {
        why = fill(tx("no dump arrived within {seconds}"), {{"seconds", secondsText(timeout)}});
    } else if (v.outcome == VerifyOutcome::Differs) {
        // The count both fills the text and picks its form: 1 gives "1 assignment differs", 3
        // gives "3 assignments differ".
        const std::size_t n = v.differences.size();
        why = fill(txn("{count} assignment differs from what was sent",
                       "{count} assignments differ from what was sent", n),
                   {{"count", std::to_string(n)}});
    } else {
        // The message is a sentence of its own and is put behind "not verified:", so it loses its
        // final stop and its capital: "Port lost." would become "port lost". The cast to unsigned
        // char is needed because tolower is undefined for negative char values, which bytes of
        // UTF-8 text can be.
        why = trimmed(v.message);
        if (!why.empty()) why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
    }
    ctx.err << call.prefix()
            << fill(tx("bank {bank} not verified: {reason}"),
                    {{"bank", std::to_string(bank)}, {"reason", why}})
            << "\n";
    // The listing goes to the output stream and the verdict to the error stream, so a script can
    // catch the differences by themselves.
    if (v.outcome == VerifyOutcome::Differs) ctx.out << differenceListing(v.differences);
    return false;
}

// receive --all: dumps until ten distinct banks have come (or Ctrl-C, or --timeout of
// silence), each into FOLDER/bankN.syx. Files already there are not replaced unless
// --replace says so: a backup never overwrites an older one by surprise.
int receiveAllBanks(const CliCall& call, CliContext& ctx, const PortSpec& inPort, std::chrono::milliseconds timeout) {
    const ParsedArgs& p = call.args;
    // A missing name, an empty one and "-" are all refused: ten files need a folder, and one
    // stream could not keep the banks apart.
    const std::string* o = p.value("--output");
    if (!o || o->empty() || *o == "-")
        return call.usageError(ctx, tx("--all needs -o FOLDER, the folder the ten bank files go to"));
    // Passed to the filesystem calls so that they report trouble through it instead of throwing;
    // an error then simply counts as "not a folder" or "not there".
    std::error_code ec;
    const std::string folder = *o;
    if (!std::filesystem::is_directory(folder, ec))
        return call.failure(ctx,
                            nothingReceived(fill(tx("there is no folder {folder} to write the dumps into"),
                                                 {{"folder", inQuotes(folder)}})));
    // Bank 4 in folder "b" gives "b/bank4.syx". The check for existing files and the write both
    // use it, so they cannot disagree about a name.
    auto pathOf = [&](int bank) { return (std::filesystem::path(folder) / ("bank" + std::to_string(bank) + ".syx")).string(); };
    // All ten names are looked at before a port is opened, and every one found is listed, so the
    // user learns of them in one go and not after minutes of sending. The check covers files from
    // before this run: a bank sent twice during the run is written again to its own file without
    // --replace.
    if (!p.flag("--replace")) {
        std::string there;
        std::size_t count = 0;
        for (int b = 1; b <= BANK_COUNT; ++b)
            if (std::filesystem::exists(pathOf(b), ec)) {
                // Builds a list such as "b/bank1.syx, b/bank3.syx"; the count beside it, here 2,
                // only chooses the singular or plural text.
                there += (there.empty() ? "" : ", ") + shownPath(pathOf(b));
                ++count;
            }
        if (!there.empty())
            return call.failure(
                ctx,
                fill(txn("{files} already there; give --replace to replace them, or another folder",
                         "{files} already there; give --replace to replace them, or another folder", count),
                     {{"files", there}}));
    }

    // Only the input is asked for: the null pointer stands for the output, which this command does
    // not use.
    auto session = CliMidiSession::open(ctx, call.command.name, &inPort, nullptr);
    if (!session) return CLI_FAILED;
    InterruptGuard interrupt;
    MidiPorts& ports = session->ports();
    // The session knows the port by its specification; this turns it into the device number that
    // openDumpInput takes. Without a device the command ends with no further message here.
    const std::optional<int32_t> device = ports.resolveInputDevice();
    if (!device) return CLI_FAILED;
    MidiInput input = ports.openDumpInput(*device);
    if (!input)
        return call.failure(ctx, nothingReceived(cannotOpenInput(session->inputName(),
                                                                 describeMidiError(input.openError()))));
    ctx.notes() << call.prefix()
                << fill(tx("waiting for the dumps of banks 1-10 on {port} (send them from the instrument in "
                           "any order; "
                           "Ctrl-C stops)"),
                        {{"port", inQuotes(session->inputName())}})
                << "\n";
    // Keeps which banks have come, so that repeats are recognised and the closing message can name
    // the gaps.
    BankCollection banks;
    std::string ended;
    // One dump per round, on an input that stays open between rounds. The WaitControl is made anew
    // each time, so the limit measures the silence before the next message and not the whole
    // backup: with a limit of 30 seconds, ten dumps sent 20 seconds apart all fit. An ignored
    // message starts the limit again too.
    while (!banks.complete()) {
        WaitControl wait;
        wait.stopRequested = &interrupt.flag();
        wait.timeout = timeout;
        const DumpReception d = receiveSettingDump(ports, input, wait);
        // The outcomes that end the collection are taken out first, each leaving its reason in
        // "ended" for the closing message. Whatever is left, an overlong message included, goes on
        // to the test for a setting dump.
        if (d.got.outcome == ReceiveOutcome::Stopped) {
            ended = tx("interrupted");
            break;
        }
        if (d.got.outcome == ReceiveOutcome::TimedOut) {
            ended = fill(tx("no further dump within {seconds}"), {{"seconds", secondsText(timeout)}});
            break;
        }
        if (d.got.outcome == ReceiveOutcome::InputLost || d.got.outcome == ReceiveOutcome::NoInput) {
            ended =
                fill(tx("the MIDI input {port} stopped working"), {{"port", inQuotes(session->inputName())}});
            break;
        }
        // A foreign message does not end the backup: it is reported and the loop waits on. This
        // test must come before the bank byte is read, since only a setting dump is known to have
        // one at that offset.
        if (!d.isSettingDump()) {
            ctx.err << call.prefix()
                    << (d.problem.empty()
                            ? tx("a message that is not a setting dump was ignored")
                            : fill(tx("a message that is not a setting dump was ignored: {reason}"),
                                   {{"reason", d.problem}}))
                    << "\n";
            continue;
        }
        // Recorded before the bank byte is judged and before the file is written, so the history
        // gets a dump even if no file can be made of it. Trouble with the history is only
        // reported; the backup goes on.
        if (const HistoryNote note = recordReceivedDump(d.message, session->inputName()); !note.problem.empty())
            ctx.err << call.prefix() << note.problem << "\n";
        const std::uint8_t bankByte = d.message[SETTING_BANK_OFFSET];
        // Without a bank there is no file name to give, so the dump is not written and does not
        // count towards the ten.
        if (!isBankByte(bankByte)) {
            ctx.err << call.prefix()
                    << fill(tx("a dump with bank byte {byte} names no bank; it is in the history only"),
                            {{"byte", std::to_string(int(bankByte))}})
                    << "\n";
            continue;
        }
        // The byte counts from 0 and the user from 1: byte 3 is bank 4, in bank4.syx.
        const int bank = bankByte + 1;
        const bool first = banks.arrived(bank);
        const std::string path = pathOf(bank);
        if (const FileResult w = writeFileAtomically(path, d.message); !w) {
            ended = fill(tx("the dump of bank {bank} cannot be written: {reason}"),
                         {{"bank", std::to_string(bank)}, {"reason", w.error}});
            break;
        }
        // N_ only marks the texts for translation; tx looks the chosen one up at the moment of
        // printing. The forms for a full collection leave out {missing}, which would have nothing
        // to show, so the value passed for it below goes unused there.
        const char* const line =
            banks.complete()
                // TRANSLATORS: as "received bank 4 into "b/bank4.syx" (3 of 10; missing 1, 5-10)".
                ? (first ? N_("received bank {bank} into {file} ({count} of 10)")
                         : N_("received bank {bank} again into {file} ({count} of 10)"))
                : (first ? N_("received bank {bank} into {file} ({count} of 10; missing {missing})")
                         : N_("received bank {bank} again into {file} ({count} of 10; missing {missing})"));
        ctx.out << fill(tx(line), {{"bank", std::to_string(bank)},
                                   {"file", shownPath(path)},
                                   {"count", std::to_string(banks.count())},
                                   {"missing", banks.missingText()}})
                << "\n";
    }
    if (banks.complete()) return CLI_OK;
    // TRANSLATORS: why receive --all ended, then how many of the ten banks came and which are missing.
    return call.failure(ctx, fill(tx("{reason}; {count} of 10 banks received, missing {missing}"),
                                  {{"reason", ended.empty() ? tx("stopped") : ended},
                                   {"count", std::to_string(banks.count())},
                                   {"missing", banks.missingText()}}));
}

}  // namespace

// ---------------------------------------------------------------------------

int cliSend(const CliCall& call, CliContext& ctx) {
    // Works in three stages: the options are judged, then every file is numbered and prepared, and
    // only then is a port opened and the files sent one by one. Keep new checks in the first two
    // stages, because the message "nothing was sent" depends on that order.
    const ParsedArgs& p = call.args;
    const bool verify = p.flag("--verify");
    std::optional<OutputPace> pace;
    // The text of a bad value lives only within this if. The parsed pace waits until usePace,
    // since there is no session yet to give it to.
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return call.usageError(ctx, why);
    // Without --verify these options would have no effect, so they are refused and not silently
    // dropped. If both were given, the message names --in.
    if (!verify && (p.has("--in") || p.has("--timeout")))
        return call.usageError(
            ctx, fill(tx("{option} goes with --verify"), {{"option", p.has("--in") ? "--in" : "--timeout"}}));
    if (!p.has("--bank"))
        return call.usageError(ctx, tx("--bank tells which bank (1-10) the first file replaces"));
    long firstBank = 0;
    if (!parseWholeNumber(*p.value("--bank"), 1, BANK_COUNT, firstBank))
        return call.usageError(ctx, notABank(*p.value("--bank")));
    // Files fill consecutive banks: three files from bank 8 end at 8 + 3 - 1 = 10 and are
    // accepted, from bank 9 they would end at 11 and are refused. The cast keeps the sum in signed
    // numbers.
    const long lastBank = firstBank + static_cast<long>(p.plain.size()) - 1;
    if (lastBank > BANK_COUNT)
        return call.usageError(
            ctx, fill(txn("{count} file from bank {first} would need banks up to {last}; the instrument "
                          "has banks 1-10",
                          "{count} files from bank {first} would need banks up to {last}; the "
                          "instrument has banks 1-10",
                          p.plain.size()),
                      {{"count", std::to_string(p.plain.size())},
                       {"first", std::to_string(firstBank)},
                       {"last", std::to_string(lastBank)}}));
    // The remembered ports are looked up only if one of them may be needed. --out alone is enough
    // for a plain send; with --verify, --in must be given as well, or the lookup takes place.
    const RememberedPorts remembered = p.has("--out") && (!verify || p.has("--in")) ? RememberedPorts{}
                                                                                 : rememberedPortsFor(call, ctx);
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, remembered);
    if (!outPort) return call.usageError(ctx, noOutputNamed());
    // Stays empty without --verify, so it may be dereferenced only where verify is true.
    std::optional<PortSpec> inPort;
    std::chrono::milliseconds verifyTimeout = DEFAULT_VERIFY_TIMEOUT;
    if (verify) {
        inPort = portSpecFor(p.value("--in"), PortSide::Input, remembered);
        if (!inPort)
            return call.usageError(
                ctx, tx("--in names the MIDI input of the instrument (left out, it is the port chosen "
                        "last with Device in the editor; none is remembered) for --verify"));
        // The default limit stands unless the option is given. Unlike receive, a verification has
        // a limit even without --timeout.
        if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), verifyTimeout))
            return call.usageError(ctx, notSeconds(*p.value("--timeout")));
    }

    // The send dialog's code does the sending, reading the user's files where they lie
    // (standard input from a copy).
    std::vector<std::string> paths = p.plain;
    // Two lists run side by side from here: paths holds what is read, p.plain holds what the user
    // typed and is used in messages. The owner of the standard input copy is declared at this
    // level so that it lives through the sending and through the second reading in verifySent.
    StandardInputFile standardInput;
    ReadFailure inputFailure = ReadFailure::None;
    if (FileResult r = standardInput.substitute(paths, MAX_SETTING_FILE_SIZE, ctx, &inputFailure); !r) {
        ctx.err << call.prefix() << r.error << "\n" << call.prefix() << tx("nothing was sent") << "\n";
        // The exit status follows the kind of read failure that substitute reported.
        return readFailureStatus(inputFailure);
    }
    // All files are tested before the first one is prepared, the copy of standard input among
    // them. A refusal here counts as a mistake on the command line, hence the usage status.
    for (const auto& f : paths) {
        if (FileResult r = openable(f); !r) {
            ctx.err << call.prefix() << r.error << "\n" << call.prefix() << tx("nothing was sent") << "\n";
            return CLI_USAGE;
        }
    }
    // The rows of the sender are taken to stand in the order of paths. Every later use of
    // p.plain[row] and paths[row] rests on that.
    FileSender sender = FileSender::forPaths(LibraryKind::Setting, paths);

    // Every file is read and checked before anything goes out.
    for (int row = 0; row < sender.rowCount(); ++row) {
        // The file number is the bank that the file will replace: with --bank 4, rows 0, 1 and 2
        // get 4, 5 and 6. The check of lastBank above has made sure that none goes past the last
        // bank.
        if (!sender.setFileNumber(row, static_cast<int>(firstBank) + row))
            return call.failure(ctx, fill(tx("cannot number {file}"),
                                          {{"file", cliInputName(p.plain[static_cast<std::size_t>(row)])}}));
        // The starting value only fills the variable; prepareFile sets the real status when it
        // fails. A file that cannot be read ends with the usage status, one whose content is
        // refused with the failure status.
        FileSendStatus problem = FileSendStatus::Sent;
        if (FileResult r = sender.prepareFile(row, &problem); !r) {
            ctx.err << call.prefix() << cliInputName(p.plain[static_cast<std::size_t>(row)]) << ": "
                    << trimmed(r.error) << "\n"
                    << call.prefix() << tx("nothing was sent") << "\n";
            return problem == FileSendStatus::Unreadable ? CLI_USAGE : CLI_FAILED;
        }
    }

    // From here on Ctrl-C only asks to stop: the message under way goes whole, and the
    // command says which banks were not touched. (Before, while standard input is read, it
    // ends the command at once: nothing has been sent.)
    InterruptGuard interrupt;
    // The input is asked for only with --verify. The guard above is already in place, so a Ctrl-C
    // while the ports are being opened is noticed at the top of the loop, before the first file
    // goes out.
    auto session = CliMidiSession::open(ctx, call.command.name, verify ? &*inPort : nullptr, &*outPort);
    if (!session) return CLI_FAILED;
    // Has to come before the first send, or that message would go out at another pace than the one
    // asked for.
    session->usePace(pace, ctx, call.command.name);
    MidiPorts& ports = session->ports();
    // A failed verification does not stop the run: the remaining files are still sent and
    // verified, and only the exit status remembers the failure.
    bool allVerified = true;

    for (int row = 0; row < sender.rowCount(); ++row) {
        const std::string& path = p.plain[static_cast<std::size_t>(row)];
        const int bank = sender.fileNumber(row);
        // Worked out before the send, when row equals the number of files already gone: at row 2
        // of 5 it reads "2 of 5 files sent". The plural form follows the total, not the number
        // sent.
        const std::string sentSoFar =
            fill(txn("{sent} of {count} file sent", "{sent} of {count} files sent",
                     static_cast<unsigned long>(sender.rowCount())),
                 {{"sent", std::to_string(row)}, {"count", std::to_string(sender.rowCount())}});
        // The only place where Ctrl-C ends the run, so it falls between two files. Stopped before
        // row 1 of three files from bank 3, the message says that bank 4 and later banks were not
        // touched; before the last row it names that one bank alone. Ctrl-C during a verification
        // first ends that wait and is then found here.
        if (interrupt.interrupted())
            return call.failure(
                ctx, fill(row + 1 < sender.rowCount()
                              ? tx("interrupted: {sent}; bank {bank} and later banks were not touched")
                              : tx("interrupted: {sent}; bank {bank} was not touched"),
                          {{"sent", sentSoFar}, {"bank", std::to_string(bank)}}));
        // The dump may come as soon as the setting went: the input is open before.
        MidiInput verifyInput;
        // A new input for each file, because verifySent closes the one it is given. If it cannot
        // be opened, the command ends before this row's bank is overwritten, and sentSoFar still
        // holds.
        if (verify) {
            const std::optional<int32_t> device = ports.resolveInputDevice();
            if (!device) return CLI_FAILED;  // the "not opened" message went to err
            verifyInput = ports.openDumpInput(*device);
            if (!verifyInput)
                return call.failure(ctx,
                                    fill(tx("cannot open the MIDI input {port} ({reason}) to verify; {sent}"),
                                         {{"port", inQuotes(session->inputName())},
                                          {"reason", describeMidiError(verifyInput.openError())},
                                          {"sent", sentSoFar}}));
        }
        const FileSendResult r = sender.sendSettingFile(ports, row);
        // A setting that could not be noted in the history is reported, but it does not count as a
        // failed send.
        if (!r.historyProblem.empty()) ctx.err << call.prefix() << r.historyProblem << "\n";
        if (!r.sent()) {
            // Read straight after the send, while the last open error still belongs to this
            // attempt.
            const bool known = portOpenProblemIsKnown(ports.lastOpenError());
            // The cases go from the particular to the general: an output that did not open for a
            // known cause, one that did not open for another, a port lost on the way, and the
            // sender's own reason for the rest. A lost port gets advice as well, since the user
            // has to send this file and the later ones again.
            const std::string reason =
                r.status == FileSendStatus::OpenFailed && known
                    ? portOpenProblemText(PortSide::Output, session->outputName(), ports.lastOpenError())
                : r.status == FileSendStatus::OpenFailed ? cannotOpenOutput(session->outputName())
                : r.status == FileSendStatus::Lost
                    // TRANSLATORS: {reason} is a sentence (the port went away); then what to do.
                    ? fill(tx("{reason} Connect it again and send {file} and the files after it again"),
                           {{"reason", trimmed(r.reason)}, {"file", cliInputName(path)}})
                    : trimmed(r.reason);
            // The first failed send ends the command; later files are not tried, and sentSoFar
            // tells how many went before.
            return call.failure(
                ctx, fill(tx("{file} was not sent: {reason}; {sent}"),
                          {{"file", cliInputName(path)}, {"reason", reason}, {"sent", sentSoFar}}));
        }
        ctx.out << fill(tx("sent {file} to bank {bank}"),
                        {{"file", cliInputName(path)}, {"bank", std::to_string(bank)}})
                << "\n";
        // The path comes from paths and not from p.plain, where standard input has no file that
        // could be read again. The line "sent" is already out, so a failed verification never
        // hides that the bank was replaced.
        if (verify && !verifySent(call, ctx, ports, verifyInput, paths[static_cast<std::size_t>(row)], bank,
                                  r.historyId, verifyTimeout, interrupt))
            allVerified = false;
    }
    return allVerified ? CLI_OK : CLI_FAILED;
}

// Sends one curve, taken from a built-in name, a file or key point values. The message is built
// once here to refuse a bad table before a port is opened and to know its length for the closing
// line; sendCurve is then given the table itself.
int cliSendCurve(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return call.usageError(ctx, why);
    if (p.plain.empty() && !p.has("--builtin"))
        return call.usageError(ctx, tx("give --builtin NAME, one curve file or 14 key point values"));
    // With --out there is nothing to look up, so an empty set of remembered ports is passed.
    const std::optional<PortSpec> outPort =
        portSpecFor(p.value("--out"), PortSide::Output, p.has("--out") ? RememberedPorts{} : rememberedPortsFor(call, ctx));
    if (!outPort) return call.usageError(ctx, noOutputNamed());
    // readCurveSource either fills source or sets the status to return. It is handed nothingSent
    // so that its error messages carry the same ending as those of this command.
    CurveSource source;
    int status = CLI_OK;
    if (!readCurveSource(call, ctx, source, status, nothingSent)) return status;
    // References into source, which must therefore stay alive until the closing line is written.
    const ResponseTable& table = source.table;
    const std::string& what = source.what;
    // Checked before a port is opened: a refused curve sends nothing.
    const CurveMessage message = buildCurveMessage(table);
    if (!message) return call.failure(ctx, nothingSent(message.error));

    auto session = CliMidiSession::open(ctx, call.command.name, nullptr, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, call.command.name);
    // The tests below go in a fixed order, because the last one takes whatever is left for an
    // output that did not open. A new outcome needs its own test before that one.
    const CurveSendResult r = sendCurve(session->ports(), table);
    if (r.refused) return call.failure(ctx, nothingSent(r.error));
    // Here part of the message may have left, so this is the one failure of the command that must
    // not say that nothing was sent.
    if (r.outcome == SendOutcome::Lost)
        return call.failure(
            // TRANSLATORS: {reason} says that the port went away.
            ctx, fill(tx("{reason} while the curve was sent: it did not arrive whole; connect it again "
                         "and send it again"),
                      {{"reason", portWentAwayText(PortSide::Output, session->outputName())}}));
    if (r.outcome == SendOutcome::OpenFailed && portOpenProblemIsKnown(r.openError))
        return call.failure(
            ctx, nothingSent(portOpenProblemText(PortSide::Output, session->outputName(), r.openError)));
    if (r.outcome != SendOutcome::Sent)
        return call.failure(ctx, nothingSent(cannotOpenOutput(session->outputName())));
    // TRANSLATORS: "sent built-in curve Hard1.crv (22 bytes) to "Korvo"".
    ctx.out << fill(txn("sent {curve} ({count} byte) to {port}", "sent {curve} ({count} bytes) to {port}",
                        message.bytes.size()),
                    {{"curve", what},
                     {"count", std::to_string(message.bytes.size())},
                     {"port", inQuotes(session->outputName())}})
            << "\n";
    return CLI_OK;
}

// Settles everything that can be refused before it waits: the time limit, the port, the
// destination. After the wait the dump goes first into the history and then to standard output or
// a file, so a failed write comes after the attempt to record it. With --all the work passes to
// receiveAllBanks before any of the single-dump steps.
int cliReceive(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    // Zero means no limit: without --timeout the command waits until a message comes, the input
    // fails or the user stops it.
    std::chrono::milliseconds timeout{0};
    if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), timeout))
        return call.usageError(ctx, notSeconds(*p.value("--timeout")));
    // Refused because it would change nothing: a single receive does not ask whether the file
    // exists before it writes.
    if (p.flag("--replace") && !p.flag("--all")) return call.usageError(ctx, tx("--replace goes with --all"));
    const std::optional<PortSpec> inPort =
        portSpecFor(p.value("--in"), PortSide::Input, p.has("--in") ? RememberedPorts{} : rememberedPortsFor(call, ctx));
    if (!inPort) return call.usageError(ctx, noInputNamed());
    if (p.flag("--all")) return receiveAllBanks(call, ctx, *inPort, timeout);

    // The destination is checked before the wait, so a dump never arrives with nowhere to go.
    DumpDestination dest;
    // The order of the cases matters. The empty name has to go before back() is called, which is
    // undefined on an empty string. A name ending in "/" is a folder even if it does not exist, so
    // that the check below can refuse it; "b" is a folder if there is one of that name and
    // otherwise a file.
    const std::string* o = p.value("--output");
    std::error_code ec;
    if (!o) {
        dest.folder = ".";
    } else if (o->empty()) {
        return call.usageError(ctx, tx("-o needs a file or folder name"));
    } else if (*o == "-") {
        dest.standardOutput = true;
    } else if (o->back() == '/' || std::filesystem::is_directory(*o, ec)) {
        dest.folder = *o;
    } else {
        dest.file = *o;
    }
    // The folder that has to exist: none for standard output, the folder itself, or the parent of
    // the file. "out/x.syx" gives "out", while "x.syx" gives an empty string, which means the
    // current folder and is passed over by the test below.
    const std::string folder = dest.standardOutput ? std::string()
                               : dest.file.empty() ? dest.folder
                                                   : std::filesystem::path(dest.file).parent_path().string();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        // Refused like any other write that cannot be done (exit 1), only before the wait.
        return call.failure(ctx,
                            nothingReceived(fill(tx("there is no folder {folder} to write the dump into"),
                                                 {{"folder", inQuotes(folder)}})));
    }

    auto session = CliMidiSession::open(ctx, call.command.name, &*inPort, nullptr);
    if (!session) return CLI_FAILED;
    InterruptGuard interrupt;
    MidiPorts& ports = session->ports();

    // Declared outside the block while the input lives inside it, so the input is let go as soon
    // as the wait is over and is not held while the dump is judged and written.
    DumpReception d;
    {
        const std::optional<int32_t> device = ports.resolveInputDevice();
        if (!device) return CLI_FAILED;  // the "not opened" message went to err
        MidiInput input = ports.openDumpInput(*device);
        // Errors with a text of their own are explained in full; for the others the description
        // from the MIDI layer is put in brackets after the port's name.
        if (!input && portOpenProblemIsKnown(input.openError()))
            return call.failure(ctx, nothingReceived(portOpenProblemText(
                                         PortSide::Input, session->inputName(), input.openError())));
        if (!input)
            return call.failure(ctx, nothingReceived(cannotOpenInput(session->inputName(),
                                                                     describeMidiError(input.openError()))));
        // A note and not normal output: with "-o -" the output stream carries the bytes of the
        // dump, and a line of text among them would spoil the file.
        ctx.notes()
            << call.prefix()
            << (timeout.count()
                    ? fill(tx("waiting for a setting dump on {port} for up to {seconds} (Ctrl-C stops)"),
                           {{"port", inQuotes(session->inputName())}, {"seconds", secondsText(timeout)}})
                    : fill(tx("waiting for a setting dump on {port} (Ctrl-C stops)"),
                           {{"port", inQuotes(session->inputName())}}))
            << "\n";
        WaitControl wait;
        // The same flag that Ctrl-C sets, so the wait can end early and come back with the outcome
        // Stopped.
        wait.stopRequested = &interrupt.flag();
        wait.timeout = timeout;
        d = receiveSettingDump(ports, input, wait);
    }

    const Reception& got = d.got;
    const std::string port = inQuotes(session->inputName());
    // Only Complete passes on to the code below; the other outcomes return. got.count tells
    // whether part of a message had come, which separates "still incomplete" from "nothing
    // arrived" in several of the texts.
    switch (got.outcome) {
        case ReceiveOutcome::Complete: break;
        case ReceiveOutcome::TooLong:
            return call.failure(
                ctx, nothingWritten(fill(txn("the message received is not a setting dump: it is longer "
                                             "than {count} byte",
                                             "the message received is not a setting dump: it is longer "
                                             "than {count} bytes",
                                             SYSEX_RECEIVE_CAPACITY),
                                         {{"count", std::to_string(SYSEX_RECEIVE_CAPACITY)}})));
        case ReceiveOutcome::TimedOut:
            return call.failure(
                ctx, nothingWritten(fill(got.count
                                             ? tx("the message received was still incomplete after {seconds}")
                                             : tx("no setting dump arrived within {seconds}"),
                                         {{"seconds", secondsText(timeout)}})));
        case ReceiveOutcome::InputLost:
            // A port that is gone gets its own text with advice to connect it again. Other driver
            // errors are passed on as the MIDI layer describes them.
            if (got.lastDriverError == MIDI_PORT_GONE)
                return call.failure(
                    // TRANSLATORS: {reason} says that the port went away.
                    ctx, fill(got.count ? tx("{reason} before the dump was complete; nothing was written; "
                                             "connect it again and run the command again")
                                        : tx("{reason}; nothing was written; connect it again and run "
                                             "the command again"),
                              {{"reason", portWentAwayText(PortSide::Input, session->inputName())}}));
            return call.failure(
                ctx,
                nothingWritten(fill(tx("the MIDI input {port} stopped working ({reason})"),
                                    {{"port", port}, {"reason", describeMidiError(got.lastDriverError)}})));
        case ReceiveOutcome::Stopped:
            return call.failure(ctx,
                                nothingWritten(got.count ? tx("interrupted before the message was complete")
                                                         : tx("interrupted")));
        case ReceiveOutcome::NoInput:
            return call.failure(ctx, nothingWritten(tx("the MIDI input is not open")));
    }
    // A message can arrive whole and still be something else than a setting dump. Nothing below
    // may read the bank byte before this test.
    if (!d.problem.empty())
        return call.failure(ctx,
                            nothingWritten(fill(tx("the message received is not a setting dump: {reason}"),
                                                {{"reason", d.problem}})));

    // Kept in the history before anything else can fail: the dump is safe there.
    if (const HistoryNote note = recordReceivedDump(d.message, session->inputName()); !note.problem.empty())
        ctx.err << call.prefix() << note.problem << "\n";
    // The byte counts from 0. bankNameFor gives an empty name for a byte that stands for no bank,
    // and both the closing sentence and the file name depend on that.
    const std::uint8_t bankByte = d.message[SETTING_BANK_OFFSET];
    const std::string bankName = bankNameFor(bankByte);
    // What came, and (written to a file) where it went, in one sentence.
    const auto received = [&](const std::string& file) {
        const std::string bytes = std::to_string(got.count);
        if (bankName.empty()) {
            const std::string byte = std::to_string(bankByte);
            return file.empty()
                       ? fill(txn("received a dump with bank byte {byte} ({count} byte)",
                                  "received a dump with bank byte {byte} ({count} bytes)", got.count),
                              {{"byte", byte}, {"count", bytes}})
                       : fill(txn("received a dump with bank byte {byte} ({count} byte) into {file}",
                                  "received a dump with bank byte {byte} ({count} bytes) into {file}",
                                  got.count),
                              {{"byte", byte}, {"count", bytes}, {"file", file}});
        }
        // Byte 3 is shown as bank 4; the sum is an int, so it does not wrap at the width of a
        // byte.
        const std::string bank = std::to_string(bankByte + 1);
        return file.empty() ? fill(txn("received bank {bank} ({count} byte)",
                                       "received bank {bank} ({count} bytes)", got.count),
                                   {{"bank", bank}, {"count", bytes}})
                            : fill(txn("received bank {bank} ({count} byte) into {file}",
                                       "received bank {bank} ({count} bytes) into {file}", got.count),
                                   {{"bank", bank}, {"count", bytes}, {"file", file}});
    };
    if (dest.standardOutput) {
        // The raw bytes of the dump with nothing added, not even a line end, so that the output
        // can be used as a file.
        ctx.out.write(reinterpret_cast<const char*>(d.message.data()), static_cast<std::streamsize>(d.message.size()));
        // The flush comes before the test: a full disk or a closed pipe may show only when the
        // buffer is really written, and without it the command could report success too early.
        ctx.out.flush();
        if (!ctx.out) return call.failure(ctx, tx("a dump arrived but cannot be written to standard output"));
        ctx.notes() << call.prefix() << received("") << "\n";
        return CLI_OK;
    }
    // Empty here means that a folder was chosen, and the name then comes from the dump itself.
    std::string path = dest.file;
    if (path.empty()) {
        // A dump always names its bank; one that names none still gets kept.
        const std::string name = (bankName.empty() ? "dump" : bankName) + ".syx";
        // For the current folder the bare name is used, so the closing line says bank4.syx and not
        // ./bank4.syx.
        path = dest.folder == "." ? name : (std::filesystem::path(dest.folder) / name).string();
    }
    // The size and the reason are reported on failure, so the user knows that a dump did come and
    // that the trouble lies with the file.
    const FileResult written = writeFileAtomically(path, d.message);
    if (!written)
        return call.failure(
            ctx, fill(txn("a dump of {count} byte arrived but cannot be written: {reason}",
                          "a dump of {count} bytes arrived but cannot be written: {reason}", got.count),
                      {{"count", std::to_string(got.count)}, {"reason", written.error}}));
    ctx.out << received(shownPath(path)) << "\n";
    return CLI_OK;
}

namespace {


// Shows the transfer's progress and turns Ctrl-C and the time limit into the transfer's
// stop request; both are looked at between polls of the wait for an acknowledgement.
class FirmwareListener : public SendListener {
public:
    // Keeps references to the context, driver, sender and guard, so all four have to outlive the
    // listener. The terminal's width is asked for only if the notes go to a terminal; otherwise 80
    // columns are assumed.
    FirmwareListener(CliContext& ctx, MidiDriver& driver, const FileSender& sender, const InterruptGuard& interrupt,
                     std::chrono::milliseconds timeout)
        : ctx_(ctx),
          driver_(driver),
          sender_(sender),
          interrupt_(interrupt),
          timeout_(timeout),
          progress_(ctx.notes(), isTerminalStderr(ctx.notes()), isTerminalStderr(ctx.notes()) ? terminalWidth() : 80) {}

    // Given to runHandshakeTransfer as its stop request; idle sets it and nothing here clears it
    // again, so a listener serves one transfer.
    std::atomic<bool> stop{false};
    // Lets cliFirmware tell the two causes of a cancelled transfer apart, which the outcome alone
    // does not show.
    bool timedOut = false;
    bool interrupted = false;

    // Starts both clocks and sets the total of bytes. blockSent does not set that total again and
    // needs it for its limit, so this call has to come first.
    void headerSent(int blocksTotal) override {
        started_ = lastAnswerDue_ = driver_.now();
        state_.blocksTotal = static_cast<std::size_t>(blocksTotal);
        state_.bytesTotal = sender_.packedPayload().size();
        show();
    }
    void blockSent(int blocksSent, int blocksTotal) override {
        // The time limit starts anew with each block. It therefore bounds the wait for one
        // acknowledgement and not the whole update: with a limit of 60 seconds an update may take
        // many minutes, as long as no single answer is that late.
        lastAnswerDue_ = driver_.now();
        state_.blocksSent = static_cast<std::size_t>(blocksSent);
        state_.blocksTotal = static_cast<std::size_t>(blocksTotal);
        // Counts whole blocks but never beyond the payload, because the last block may be partly
        // filled. If a block held 100 bytes, a payload of 250 would be shown as 100, 200 and then
        // 250, not 300.
        state_.bytesSent = std::min(state_.bytesTotal, state_.blocksSent * TRANSFER_BLOCK_SIZE);
        show();
    }
    void instrumentSilent(int blocksSent, int blocksTotal) override {
        // The progress display is ended first, so that the notice does not run into it.
        progress_.finish();
        const std::string silent =
            secondsText(std::chrono::duration_cast<std::chrono::milliseconds>(SILENCE_NOTICE_AFTER));
        // Four texts from two questions: whether a block has gone out yet or only the header, and
        // whether there is a limit to name. Values that a text does not use, such as {limit}
        // without --timeout, are passed all the same.
        const char* const pattern =
            blocksSent
                ? (timeout_.count()
                       // TRANSLATORS: the firmware update waits for the instrument's acknowledgement of a block.
                       ? N_("the instrument has not answered for {seconds} after block {block} of "
                            "{blocks}; still waiting (up to {limit}, Ctrl-C stops)")
                       : N_("the instrument has not answered for {seconds} after block {block} of "
                            "{blocks}; still waiting (Ctrl-C stops)"))
                : (timeout_.count() ? N_("the instrument has not answered for {seconds} after the header of "
                                         "{blocks}; still waiting (up to {limit}, Ctrl-C stops)")
                                    : N_("the instrument has not answered for {seconds} after the header of "
                                         "{blocks}; still waiting (Ctrl-C stops)"));
        // Written out because the listener does not have the CliCall whose prefix the command
        // itself uses.
        ctx_.notes() << "tonarix-cli firmware: "
                     << fill(tx(pattern), {{"seconds", silent},
                                           {"block", std::to_string(blocksSent)},
                                           {"blocks", std::to_string(blocksTotal)},
                                           {"limit", secondsText(timeout_)}})
                     << "\n";
    }
    void idle() override {
        // Ctrl-C is looked at before the limit, and the limit only while no stop has been asked
        // for, so if both fall into the same call the interruption is the one reported.
        if (interrupt_.interrupted()) {
            interrupted = true;
            stop = true;
        }
        // A limit of zero switches the test off. Time is read from the driver's clock, the same
        // one that set lastAnswerDue_, so the two can be subtracted.
        if (timeout_.count() && !stop && driver_.now() - lastAnswerDue_ >= timeout_) {
            timedOut = true;
            stop = true;
        }
    }
    // For the command to call once the transfer has returned, before it prints the result.
    void finish() { progress_.finish(); }

private:
    void show() {
        // Measured from the header, not from the start of the command, so checking the file and
        // opening the ports do not count.
        state_.elapsed = driver_.now() - started_;
        progress_.update(state_);
    }

    CliContext& ctx_;
    MidiDriver& driver_;
    const FileSender& sender_;
    const InterruptGuard& interrupt_;
    std::chrono::milliseconds timeout_;
    ProgressPrinter progress_;
    // Kept between the calls, since each callback brings only part of what the display shows.
    TransferProgress state_;
    std::chrono::microseconds started_{0};
    // When the header or the latest block went out, which is the moment from which the next
    // acknowledgement is awaited.
    std::chrono::microseconds lastAnswerDue_{0};
};

}  // namespace

// Sends a firmware image as a header and blocks, each acknowledged by the instrument, which is why
// both ports are needed. File and image are checked before the session opens; then
// runHandshakeTransfer does the work and reports to a FirmwareListener, which also carries Ctrl-C
// and the time limit back to it as a stop request.
int cliFirmware(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return call.usageError(ctx, why);
    // Zero means that an acknowledgement is awaited without limit, until it comes or the user
    // stops the transfer.
    std::chrono::milliseconds timeout{0};
    if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), timeout))
        return call.usageError(ctx, notSeconds(*p.value("--timeout")));
    // The lookup is left out only if both ports are named; one given port still needs the other.
    const RememberedPorts remembered =
        p.has("--in") && p.has("--out") ? RememberedPorts{} : rememberedPortsFor(call, ctx);
    const std::optional<PortSpec> inPort = portSpecFor(p.value("--in"), PortSide::Input, remembered);
    if (!inPort)
        return call.usageError(
            ctx, tx("--in names the MIDI input the instrument acknowledges on (left out, it is the "
                    "port chosen last with Device in the editor; none is remembered)"));
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, remembered);
    if (!outPort) return call.usageError(ctx, noOutputNamed());
    // The name as typed, for the messages. The list below is what gets read, and its entry may be
    // exchanged for the copy of standard input.
    const std::string& path = p.plain[0];
    std::vector<std::string> paths = p.plain;
    StandardInputFile standardInput;
    ReadFailure inputFailure = ReadFailure::None;
    if (FileResult r = standardInput.substitute(paths, MAX_FIRMWARE_IMAGE_SIZE, ctx, &inputFailure); !r) {
        ctx.err << call.prefix() << nothingSent(r.error) << "\n";
        return readFailureStatus(inputFailure);
    }

    if (FileResult r = openable(paths[0]); !r) {
        ctx.err << call.prefix() << nothingSent(r.error) << "\n";
        return CLI_USAGE;
    }
    // From here on Ctrl-C only asks to stop: the transfer ends between blocks, never
    // inside one.
    InterruptGuard interrupt;
    // Made with one file, so row 0 is the only row used.
    FileSender sender = FileSender::forPaths(LibraryKind::Firmware, paths);

    // The image is checked before a port is opened.
    FileSendStatus problem = FileSendStatus::Sent;
    // A file that cannot be read ends with the usage status, an image that is refused with the
    // failure status, as in cliSend.
    if (FileResult r = sender.prepareFile(0, &problem); !r) {
        ctx.err << call.prefix() << nothingSent(trimmed(r.error)) << "\n";
        return problem == FileSendStatus::Unreadable ? CLI_USAGE : CLI_FAILED;
    }

    auto session = CliMidiSession::open(ctx, call.command.name, &*inPort, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, call.command.name);
    // The last look before anything goes out. A Ctrl-C during the check of the image or the
    // opening of the ports has only set the flag, and after this point the message could no longer
    // say that nothing was sent.
    if (interrupt.interrupted()) return call.failure(ctx, nothingSent(tx("interrupted")));
    // Uses the session's driver for its clock and is made after the session, so it is destroyed
    // before the things it refers to.
    FirmwareListener listener(ctx, session->driver(), sender, interrupt, timeout);
    ctx.notes() << call.prefix()
                << fill(txn("sending {file} in {count} block to {output}, acknowledged on {input} (Ctrl-C "
                            "stops between "
                            "blocks)",
                            "sending {file} in {count} blocks to {output}, acknowledged on {input} (Ctrl-C "
                            "stops between "
                            "blocks)",
                            static_cast<unsigned long>(sender.blocksTotal())),
                        {{"file", cliInputName(path)},
                         {"count", std::to_string(sender.blocksTotal())},
                         {"output", inQuotes(session->outputName())},
                         {"input", inQuotes(session->inputName())}})
                << "\n";
    // Returns only when the transfer has ended. Meanwhile it calls the listener, whose idle can
    // set the stop flag given here, so both arguments have to belong to the same listener.
    const HandshakeResult r = sender.runHandshakeTransfer(session->ports(), listener.stop, &listener);
    // Done for every outcome, so that neither the success line nor an error runs into the progress
    // display.
    listener.finish();

    if (r.completed()) {
        ctx.out << fill(txn("sent firmware {file}: {count} block", "sent firmware {file}: {count} blocks",
                            static_cast<unsigned long>(r.blocksTotal)),
                        {{"file", cliInputName(path)}, {"count", std::to_string(r.blocksTotal)}})
                << "\n";
        return CLI_OK;
    }
    // Other failures bring their own message. Cancelled only says that the stop flag was obeyed,
    // so the cause has to be taken from the listener.
    if (r.outcome != HandshakeOutcome::Cancelled) return call.failure(ctx, trimmed(r.message));
    // Stopped while waiting, never inside a block: the instrument waits for a new header.
    const std::string cause = listener.timedOut
                                  ? fill(tx("no acknowledgement from the instrument within {seconds}"),
                                         {{"seconds", secondsText(timeout)}})
                                  : tx("interrupted");
    // With no block sent the text speaks of the header alone, since "after block 0" would mean
    // nothing to the user; otherwise it names the last block, as in "after block 12 of 40". Both
    // end with the advice to run the update again, because the instrument is left without a whole
    // image.
    return call.failure(
        // TRANSLATORS: {reason} tells why the update stopped (interrupted, or no acknowledgement in time).
        ctx, fill(r.blocksSent == 0 ? tx("{reason}; stopped after the header, before block 1 of {blocks}. "
                                         "The update did not finish: the instrument waits for a new "
                                         "header, run the update again")
                                    : tx("{reason}; stopped after block {block} of {blocks}. The update "
                                         "did not finish: the instrument waits for a new header, run the "
                                         "update again"),
                  {{"reason", cause},
                   {"block", std::to_string(r.blocksSent)},
                   {"blocks", std::to_string(r.blocksTotal)}}));
}

// Needs both directions, since the test sends and listens. The judgement and its wording come from
// testInterface; this function only finds the ports and chooses the stream and the exit status.
int cliSelftest(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    std::optional<OutputPace> pace;
    if (std::string why; !paceOption(p.value("--pace"), pace, why)) return call.usageError(ctx, why);
    // As for firmware, the remembered ports are left alone only if both options are given.
    const RememberedPorts remembered =
        p.has("--in") && p.has("--out") ? RememberedPorts{} : rememberedPortsFor(call, ctx);
    const std::optional<PortSpec> inPort = portSpecFor(p.value("--in"), PortSide::Input, remembered);
    if (!inPort) return call.usageError(ctx, noInputNamed());
    const std::optional<PortSpec> outPort = portSpecFor(p.value("--out"), PortSide::Output, remembered);
    if (!outPort) return call.usageError(ctx, noOutputNamed());
    auto session = CliMidiSession::open(ctx, call.command.name, &*inPort, &*outPort);
    if (!session) return CLI_FAILED;
    session->usePace(pace, ctx, call.command.name);
    InterruptGuard interrupt;
    WaitControl wait;
    // Only the stop flag is set; the time limit keeps the default of WaitControl, as this command
    // reads no --timeout.
    wait.stopRequested = &interrupt.flag();
    const InterfaceTestResult r = testInterface(session->ports(), wait);
    if (r.outcome == InterfaceTestResult::Outcome::Passed) {
        ctx.out << r.message << "\n";
        return CLI_OK;
    }
    return call.failure(ctx, r.message);
}

}  // namespace tonarix
