/*
 * Keeps the transfers' entries in one shared history and checks a bank by waiting for its dump and
 * comparing that with the setting that went out. The wait is receiveSettingDump's; verifyBank
 * turns its outcome into a VerifyResult, and verifyBankOnChosenInput finds and opens the input
 * first. A sending has to be recorded before it can be marked, because the id from that recording
 * ties the dump to it. The verify tick box is kept here in a key-value file, and a small
 * collection tracks which banks have come in.
 */
#include "transfer/bank_record.h"

#include <chrono>
#include <memory>

#include "midi/remembered_ports.h"
#include "model/message_text.h"
#include "model/setting_format.h"
#include "transfer/receive_data.h"

namespace tonarix {

namespace {

// Told once a run: a musician sending ten banks hears once that the history cannot be
// kept, not ten times.
bool historyProblemTold = false;

// The sentence supplies its own full stop, so `why` is a phrase without one.
std::string notADump(const std::string& why) {
    return fill(tx("The message that came is not a setting dump: {reason}."), {{"reason", why}});
}

// The id is passed on even when there is a problem. An empty note.problem does not prove that the
// entry was kept: the problem may have been told earlier in the run.
HistoryNote noteOf(const std::string& id, const std::string& problem) {
    HistoryNote note{id, {}};
    if (!problem.empty() && !historyProblemTold) {
        historyProblemTold = true;
        // TRANSLATORS: {problem} is why the history cannot be kept, as "the history in FOLDER cannot be written: ...".
        note.problem = fill(tx("{problem}; the transfer goes on without it."), {{"problem", problem}});
    }
    return note;
}

// The bank byte counts from zero, so a byte of 3 gives bank 4. A message too short to have the
// byte, or a byte that names no bank, gives 0.
int bankOfDump(const std::vector<std::uint8_t>& message) {
    return message.size() > SETTING_BANK_OFFSET && isBankByte(message[SETTING_BANK_OFFSET])
               ? message[SETTING_BANK_OFFSET] + 1
               : 0;
}

// Wall clock rather than a steady clock, because verifyText shows the result as a time of day.
std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace {

constexpr const char* PREFERENCES_FILE_NAME = "preferences.conf";
constexpr const char* VERIFY_AFTER_SENDING_KEY = "verify_after_sending";

// The preferences sit beside the remembered ports: everything up to and including the last slash
// is kept and the file name put after it. Without a slash, find_last_of gives npos, npos + 1 wraps
// to 0, and the bare file name is left.
std::string preferencesPath() {
    const std::string ports = rememberedPortsPath();
    if (ports.empty()) return {};
    return ports.substr(0, ports.find_last_of('/') + 1) + PREFERENCES_FILE_NAME;
}

}  // namespace

// No folder, no readable file, no key and any value but exactly "yes" all count as off.
bool verifyAfterSendingRemembered() {
    KeyValues values;
    const std::string path = preferencesPath();
    if (path.empty() || !readKeyValueFile(path, values)) return false;
    const auto it = values.find(VERIFY_AFTER_SENDING_KEY);
    return it != values.end() && it->second == "yes";
}

// Reads the map, changes one key and writes the map back. The read's result is not looked at,
// since before the first save there is no file to read.
FileResult rememberVerifyAfterSending(bool on) {
    const std::string path = preferencesPath();
    if (path.empty()) return FileResult::failure(tx("there is no configuration folder (HOME is not set)"));
    KeyValues values;
    readKeyValueFile(path, values);  // what else is kept there stays
    values[VERIFY_AFTER_SENDING_KEY] = on ? "yes" : "no";
    return writeKeyValueFile(path, values);
}

// The reference lasts only until a call finds another data folder, which destroys the old object,
// so ask again rather than keep it. The limits are read only when the object is made.
BankHistory& userBankHistory() {
    // Made anew when the data folder changes (tests give each case a folder of its own).
    static std::unique_ptr<BankHistory> history;
    const std::string folder = defaultHistoryFolder();
    if (!history || history->folder() != folder)
        history = std::make_unique<BankHistory>(folder, configuredHistoryLimits());
    return *history;
}

// The id in the note is what verifyBank later takes as sentId.
HistoryNote recordSentSetting(int bank, const std::vector<std::uint8_t>& message, const std::string& port,
                              const std::string& file) {
    std::string id;
    const std::string problem = userBankHistory().record(HistoryDirection::Sent, bank, message, port, file, &id);
    return noteOf(id, problem);
}

HistoryNote recordReceivedDump(const std::vector<std::uint8_t>& message, const std::string& port) {
    std::string id;
    const std::string problem =
        userBankHistory().record(HistoryDirection::Received, bankOfDump(message), message, port, {}, &id);
    return noteOf(id, problem);
}

// The checks run from coarse to fine: did a message come whole, is it a setting dump, is it from
// this bank, and only then does it hold the same setting. Each failure returns at once, so
// `differences` is filled only when two settings were really compared.
VerifyResult verifyBank(MidiPorts& ports, MidiInput& input, int bank, const SettingImage& sent,
                        const WaitControl& control, const std::string& sentId) {
    VerifyResult result;
    const DumpReception d = receiveSettingDump(ports, input, control);
    // Set before the checks, so that every outcome hands back what came, even a refused message.
    result.dump = d.message;
    switch (d.got.outcome) {
    case ReceiveOutcome::Complete: break;
    case ReceiveOutcome::InputLost:
        result.outcome = VerifyOutcome::InputLost;
        result.message = fill(tx("The MIDI input stopped working while waiting for the dump of bank {bank}."),
                              {{"bank", std::to_string(bank)}});
        return result;
    case ReceiveOutcome::TooLong:
        result.outcome = VerifyOutcome::NotADump;
        result.message = tx("The message that came is not a setting dump: it is too long.");
        return result;
    // A wait that was stopped, timed out or had no input ends here, even if part of a message had
    // come.
    default:
        result.outcome = VerifyOutcome::NoDump;
        result.message = fill(tx("No dump of bank {bank} arrived."), {{"bank", std::to_string(bank)}});
        return result;
    }
    // Comes before the bank check, so that a foreign message is not reported as a dump from
    // another bank.
    if (!d.isSettingDump()) {
        result.outcome = VerifyOutcome::NotADump;
        result.message = notADump(d.problem);
        return result;
    }
    result.dumpBank = bankOfDump(d.message);
    // A dump that names no bank gives 0, which is never a bank of 1-10, and so ends here too. The
    // sent entry stays unmarked, because nothing was learned about the bank it went to.
    if (result.dumpBank != bank) {
        recordReceivedDump(d.message, ports.chosenInputName());
        result.outcome = VerifyOutcome::OtherBank;
        // TRANSLATORS: {came} is the bank number the dump names, or "(none)".
        result.message = fill(tx("The dump that came is from bank {came}, not bank {bank}: send the dump of bank {bank} "
                                 "from the instrument."),
                              {{"came", result.dumpBank ? std::to_string(result.dumpBank) : tx("(none)")},
                               {"bank", std::to_string(bank)}});
        return result;
    }
    SettingImage cameImage{};
    DeviceSetting went{}, came{};
    std::string why;
    if (!settingImageFromMessage(d.message, cameImage, &why)) {
        result.outcome = VerifyOutcome::NotADump;
        result.message = notADump(why);
        return result;
    }
    // Both images are applied to settings that start out alike, so whatever an image leaves
    // untouched cannot show up as a difference.
    applySettingImage(went, sent);
    applySettingImage(came, cameImage);
    result.differences = compareSettings(went, came);
    result.outcome = result.differences.empty() ? VerifyOutcome::Matches : VerifyOutcome::Differs;
    // A dump that matches is what the sent entry holds, now marked verified: kept once.
    // One that differs is news of the bank and is kept.
    if (result.outcome == VerifyOutcome::Differs || sentId.empty()) recordReceivedDump(d.message, ports.chosenInputName());
    // A dump that differs marks the entry as well, with false, so the failed check is on record.
    if (!sentId.empty()) userBankHistory().markVerified(sentId, result.outcome == VerifyOutcome::Matches);
    // Comes last, because verifyText reads the outcome and the differences set above.
    result.message = verifyText(bank, result);
    return result;
}

// Having no input chosen and failing to open it both give InputLost, before any waiting; the
// message tells them apart. `input` is a local that lives through the whole wait.
VerifyResult verifyBankOnChosenInput(MidiPorts& ports, int bank, const SettingImage& sent,
                                     const WaitControl& control, const std::string& sentId) {
    VerifyResult result;
    const std::optional<std::int32_t> device = ports.resolveInputDevice();
    if (!device) {
        result.outcome = VerifyOutcome::InputLost;
        result.message = fill(tx("Bank {bank} cannot be verified: no MIDI input is chosen. Choose the instrument's input "
                                 "with Device."),
                              {{"bank", std::to_string(bank)}});
        return result;
    }
    MidiInput input = ports.openDumpInput(*device);
    if (!input) {
        result.outcome = VerifyOutcome::InputLost;
        // When the open failed without leaving an error code, the internal error stands in, so
        // that the message still has a reason.
        result.message =
            fill(tx("Bank {bank} cannot be verified: the MIDI input could not be opened ({reason})."),
                 {{"bank", std::to_string(bank)},
                  {"reason", describeMidiError(input.openError() ? input.openError() : MIDI_INTERNAL_ERROR)}});
        return result;
    }
    return verifyBank(ports, input, bank, sent, control, sentId);
}

// False has two meanings: the bank was there already, or the number is outside 1 to BANK_COUNT,
// such as the 0 of a dump that names no bank.
bool BankCollection::arrived(int bank) {
    if (bank < 1 || bank > BANK_COUNT) return false;
    bool& have = have_[static_cast<std::size_t>(bank - 1)];
    const bool first = !have;
    have = true;
    return first;
}

int BankCollection::count() const {
    int n = 0;
    for (bool h : have_) n += h;
    return n;
}

// With banks 1, 3 and 4 present, b = 2 gives "2"; 3 and 4 are skipped; b = 5 runs on to 10 and
// gives "5-10", so the text is "2, 5-10".
std::string BankCollection::missingText() const {
    std::string out;
    for (int b = 1; b <= BANK_COUNT;) {
        if (has(b)) {
            ++b;
            continue;
        }
        // The bound of 10 in the loop below is needed: has() is false past the last bank, so the
        // run would otherwise not end there.
        int end = b;
        while (end < 10 && !has(end + 1)) ++end;
        if (!out.empty()) out += ", ";
        out += std::to_string(b) + (end > b ? "-" + std::to_string(end) : std::string());
        // The bank after the run is present or past the end, so the search goes on from there.
        b = end + 1;
    }
    return out;
}

// Only Matches and Differs are worded here, without reading result.message, so verifyBank can call
// this before that is set. Other outcomes return the message they already carry.
std::string verifyText(int bank, const VerifyResult& result) {
    const std::string b = std::to_string(bank);
    switch (result.outcome) {
    case VerifyOutcome::Matches:
        // TRANSLATORS: {time} is the clock time, as "21:07".
        return fill(tx("Bank {bank} verified at {time}."), {{"bank", b}, {"time", clockTime(nowMs())}});
    case VerifyOutcome::Differs: {
        const std::size_t n = result.differences.size();
        return fill(txn("Bank {bank} holds something else than was sent: {count} assignment differs.",
                        "Bank {bank} holds something else than was sent: {count} assignments differ.", n),
                    {{"bank", b}, {"count", std::to_string(n)}});
    }
    default: return result.message;
    }
}

}  // namespace tonarix
