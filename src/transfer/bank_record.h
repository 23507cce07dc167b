// The transfers keep the user's history of the banks themselves (model/bank_history.h):
// a setting that went out and a dump that came in are recorded where they happen, so
// the editor and tonarix-cli keep one history without either having to remember to.
//
// And the check that a bank holds what was sent: the setting message has no answer, so
// after a send the instrument is asked (by the user, on its panel) to send that bank's
// dump back, and the dump is compared with what went, by the comparison Compare and
// `tonarix-cli diff` use.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/midi_ports.h"
#include "model/bank_history.h"
#include "model/setting_format.h"
#include "model/setting_listing.h"

namespace tonarix {

// The history the transfers write to: the user's data folder and limits. Tests point
// it elsewhere through XDG_DATA_HOME.
BankHistory& userBankHistory();

// What became of recording one transfer: the entry's id, and a problem for the user
// ("" once it was told: a history that cannot be written is reported once a run, and
// the transfer goes on either way).
struct HistoryNote {
    std::string id;
    std::string problem;
};
HistoryNote recordSentSetting(int bank, const std::vector<std::uint8_t>& message, const std::string& port,
                              const std::string& file);
// The bank is the one the dump names (its bank byte); a dump naming none is kept as bank 0.
HistoryNote recordReceivedDump(const std::vector<std::uint8_t>& message, const std::string& port);

enum class VerifyOutcome {
    Matches,    // the dump of the bank holds what was sent
    Differs,    // it came from the bank but holds something else (differences)
    OtherBank,  // a dump came, but from another bank (dumpBank)
    NotADump,   // a message came that is no setting dump (message tells)
    NoDump,     // nothing came before the time-out, or the wait was stopped
    InputLost,  // the input stopped working
};

struct VerifyResult {
    VerifyOutcome outcome = VerifyOutcome::NoDump;
    int dumpBank = 0;  // the bank the dump that came names (1-10; 0 none)
    std::vector<AssignmentDifference> differences;
    std::vector<std::uint8_t> dump;  // what came
    std::string message;             // for the user, one sentence or two
};

// Waits on the open input for the dump of `bank` (1-10) as Receive does and compares it
// with `sent` (the setting that went). Marks the sent entry `sentId` (when not "") as
// verified or differing; a dump that differs, or comes from another bank, or verifies
// no sent entry, is kept in the history as received.
VerifyResult verifyBank(MidiPorts& ports, MidiInput& input, int bank, const SettingImage& sent,
                        const WaitControl& control, const std::string& sentId = {});

// The same on the chosen input, opened for the wait and closed afterwards (the editor's
// Verify; the "not opened" message goes to the ports' notifier when none is chosen).
VerifyResult verifyBankOnChosenInput(MidiPorts& ports, int bank, const SettingImage& sent,
                                     const WaitControl& control, const std::string& sentId = {});

// Whether Send File verifies after sending, as the user last left its tick box (kept in
// the configuration folder's preferences.conf; off when nothing is kept).
bool verifyAfterSendingRemembered();
FileResult rememberVerifyAfterSending(bool on);

// How long the editor waits for the dump of a bank it verifies.
constexpr std::chrono::milliseconds VERIFY_WAIT{60'000};

// Backing up all banks: which of the ten have arrived so far.
class BankCollection {
public:
    // A dump of bank 1-10 arrived; false for a bank it had already (it is taken again).
    bool arrived(int bank);
    bool has(int bank) const { return bank >= 1 && bank <= BANK_COUNT && have_[static_cast<std::size_t>(bank - 1)]; }
    int count() const;
    bool complete() const { return count() == BANK_COUNT; }
    // "2, 5-10": the banks still missing, in ranges; "" when none is.
    std::string missingText() const;

private:
    bool have_[BANK_COUNT] = {};
};

// "Bank 4 verified at 21:04." / "Bank 4 holds something else than was sent: 2 assignments differ."
std::string verifyText(int bank, const VerifyResult& result);

}  // namespace tonarix
