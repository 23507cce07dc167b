// tonarix-cli show, check and curve on any file, named with any of the library's
// extensions or none. The first input byte picks the name, the rest is the file.
//
// Invariants:
// - every command ends with one of its exit statuses (0 done, 1 refused, 2 unusable
//   input) and never touches the file;
// - a refusal says why on the error stream and prints nothing else; a success prints
//   no error;
// - check prints exactly one line, "<path>: <what>, well-formed" or
//   "..., not well-formed: <why>", and its status agrees with it;
// - show lists every control in every layer (81 lines of 6 tab-separated fields) when it
//   succeeds, and succeeds on every file check calls a well-formed setting message;
// - send (to the simulated instrument) sends exactly the complete setting messages (no
//   byte of 80 or above in the payload: the line would end the message at an F7) and
//   the 324-byte raw images: one message for bank 3 carrying the file's packed image, and
//   nothing at all for any other file; send-curve likewise sends exactly the usable curve
//   files, as the curve message of their stored table.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "curve/curve_file.h"
#include "fuzz_support.h"
#include "midi/midi_driver.h"

#define SETTING_PAYLOAD_SIZE SIM_SETTING_PAYLOAD_SIZE
#define SETTING_MESSAGE_SIZE SIM_SETTING_MESSAGE_SIZE
#include "support/simulated_instrument.h"
#undef SETTING_PAYLOAD_SIZE
#undef SETTING_MESSAGE_SIZE
#include "model/setting_format.h"

using namespace tonarix;

namespace {

struct Run {
    int status = -1;
    std::string out, err;
};

// The command gets its own driver object; this one passes every call to the instrument
// the test keeps.
class Forward : public MidiDriver {
public:
    explicit Forward(SimulatedInstrument& s) : s_(s) {}
    int initialize() override { return s_.initialize(); }
    int terminate() override { return s_.terminate(); }
    int countDevices() override { return s_.countDevices(); }
    std::optional<MidiDeviceInfo> deviceInfo(int id) override { return s_.deviceInfo(id); }
    int openInput(MidiStream* st, int id, int32_t n) override { return s_.openInput(st, id, n); }
    int openOutput(MidiStream* st, int id, int32_t n, int32_t l) override { return s_.openOutput(st, id, n, l); }
    int setFilter(MidiStream st, int32_t f) override { return s_.setFilter(st, f); }
    int poll(MidiStream st) override { return s_.poll(st); }
    int read(MidiStream st, MidiEvent* e, int32_t n) override { return s_.read(st, e, n); }
    int writeSysEx(MidiStream st, int32_t w, const uint8_t* m, size_t n) override { return s_.writeSysEx(st, w, m, n); }
    int close(MidiStream st) override { return s_.close(st); }
    int startClock(int ms) override { return s_.startClock(ms); }
    std::chrono::microseconds now() override { return s_.now(); }
    void sleep(std::chrono::microseconds d) override { s_.sleep(d); }
    void pauseTaken(std::chrono::microseconds d) override { s_.pauseTaken(d); }
    std::string unavailableReason() override { return s_.unavailableReason(); }

private:
    SimulatedInstrument& s_;
};

Run run(const std::vector<std::string>& args, SimulatedInstrument* instrument = nullptr) {
    std::ostringstream out, err;
    CliContext ctx{out, err, [instrument]() -> std::unique_ptr<MidiDriver> {
                       if (instrument) return std::make_unique<Forward>(*instrument);
                       return makeNoDeviceDriver();
                   }};
    Run r;
    r.status = runCli(args, ctx);
    r.out = out.str();
    r.err = err.str();
    return r;
}

std::size_t lines(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

void checkStatus(const Run& r, const char* command) {
    const std::string what = std::string(command) + ": ";
    fuzz::check(r.status == CLI_OK || r.status == CLI_FAILED || r.status == CLI_USAGE,
                what + "unknown exit status " + std::to_string(r.status));
    if (r.status == CLI_OK) fuzz::check(r.err.empty(), what + "succeeded with an error: " + r.err);
}

bool completeSettingMessage(const fuzz::Bytes& b) {
    return b.size() == 385 && b[0] == 0xF0 && b[1] == 0x00 && b[2] == 0x20 && b[3] == 0x63 && b[7] == 0x03 &&
           b.back() == 0xF7;
}

// A byte with bit 7 set in the payload (no SysEx message carries one). The header of a
// file is not sent: the sender frames the payload with a header of its own.
bool statusByteInPayload(const fuzz::Bytes& b) {
    for (std::size_t i = 13; i + 1 < b.size(); ++i)
        if (b[i] & 0x80) return true;
    return false;
}

bool statusByteInHeader(const fuzz::Bytes& b) {
    for (std::size_t i = 1; i < 13 && i < b.size(); ++i)
        if (b[i] & 0x80) return true;
    return false;
}

// Why the program will not take the setting a well-framed file carries ("" when it will).
std::string imageProblem(const fuzz::Bytes& file, bool message) {
    SettingImage image{};
    if (message) {
        if (!settingImageFromMessage(file, image)) return "no setting message";
    } else {
        std::copy(file.begin(), file.end(), image.begin());
    }
    return settingImageProblem(image);
}

void checkSend(const std::string& path, const fuzz::Bytes& file) {
    SimulatedInstrument sim;
    const Run send = run({"send", path, "--bank", "3", "--out", "0"}, &sim);
    checkStatus(send, "send");
    const bool message = !file.empty() && file[0] == 0xF0;
    const bool framed = message ? completeSettingMessage(file) && !statusByteInPayload(file)
                                : file.size() == SETTING_IMAGE_SIZE;
    const bool sendable = framed && imageProblem(file, message).empty();
    if (send.status == CLI_OK && framed && !sendable && fuzz::knownFault("send-unloadable-setting")) return;
    // A status byte in the file's header never reaches the line (the sender frames the
    // payload anew): refusing such a file as damaged and sending its payload are both sound.
    if (sendable && message && statusByteInHeader(file)) {
        if (send.status != CLI_OK) {
            fuzz::check(sim.received().empty(), "send refused the file but sent something");
            return;
        }
    }
    fuzz::check((send.status == CLI_OK) == sendable,
                std::string("send ") + (send.status == CLI_OK ? "sent" : "refused") + " a file of " +
                    std::to_string(file.size()) + " bytes: " + send.err);
    const auto sent = sim.received();
    fuzz::check(sim.openStreamCount() == 0, "send left a stream open");
    if (!sendable) {
        fuzz::check(sent.empty(), "send refused the file but sent something");
        fuzz::check(!send.err.empty(), "send refused the file without a reason");
        return;
    }
    const fuzz::Bytes payload = message ? fuzz::Bytes(file.begin() + 13, file.end() - 1) : packSevenInEight(file);
    fuzz::check(sent.size() == 1 && sent[0].bytes == frameSettingMessage(payload.data(), payload.size(), 2),
                "send did not send the file's setting to bank 3");
}

void checkSendCurve(const std::string& path, const fuzz::Bytes& file) {
    SimulatedInstrument sim;
    const Run send = run({"send-curve", path, "--out", "0"}, &sim);
    checkStatus(send, "send-curve");
    const bool usable = checkCurveFile(file).ok;
    fuzz::check((send.status == CLI_OK) == usable, std::string("send-curve ") + (send.status == CLI_OK ? "sent" : "refused") +
                                                      " a file that check finds " + (usable ? "usable" : "unusable"));
    const auto sent = sim.received();
    fuzz::check(sim.openStreamCount() == 0, "send-curve left a stream open");
    if (!usable) {
        fuzz::check(sent.empty(), "send-curve refused the file but sent something");
        return;
    }
    fuzz::check(sent.size() == 1 && sent[0].bytes.size() == 142, "send-curve did not send one curve message");
    for (std::size_t i = 0; i < 128; ++i)
        fuzz::check(sent[0].bytes[13 + i] == file[4 * i], "the curve message does not carry the file's table");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const names[] = {"in.syx", "in.crv", "in.bin", "IN.SYX", "in", "in.dat", "pelra", "in.CRV"};
    const std::string path = std::string("Korvo/syx/") + names[data[0] % 8];
    const fuzz::Bytes file(data + 1, data + size);
    fuzz::putFile(path, file);

    const Run check = run({"check", path});
    checkStatus(check, "check");
    fuzz::check(lines(check.out) == 1 && check.out.rfind(path + ": ", 0) == 0,
                "check printed something other than one line about the file: " + check.out);
    const bool wellFormed = check.out.find(", well-formed\n") != std::string::npos;
    fuzz::check(wellFormed == (check.status == CLI_OK), "check's status and its verdict disagree: " + check.out);
    if (!wellFormed)
        fuzz::check(check.out.find(", not well-formed: ") != std::string::npos, "check gave no reason: " + check.out);

    const Run show = run({"show", path});
    checkStatus(show, "show");
    if (show.status == CLI_OK) {
        fuzz::check(lines(show.out) == 81, "show listed " + std::to_string(lines(show.out)) + " lines");
        std::istringstream listed(show.out);
        for (std::string line; std::getline(listed, line);)
            fuzz::check(std::count(line.begin(), line.end(), '\t') == 5, "show printed a malformed line: " + line);
    } else {
        fuzz::check(show.out.empty(), "show refused the file but printed a listing");
        fuzz::check(!show.err.empty(), "show refused the file without a reason");
    }
    if (wellFormed && check.out.find(": setting message") != std::string::npos)
        fuzz::check(show.status == CLI_OK, "check calls it a setting message but show refuses it: " + show.err);
    // A setting file check calls well-formed is one the program loads and sends.
    const bool settingVerdict = check.out.find(": setting message") != std::string::npos ||
                                check.out.find(": raw setting image") != std::string::npos;
    if (wellFormed && settingVerdict && !fuzz::knownFault("check-damaged-setting")) {
        const bool message = file[0] == 0xF0;
        fuzz::check(!message || !statusByteInPayload(file), "check calls a file with a status byte in its payload well-formed");
        fuzz::check(imageProblem(file, message).empty(), "check calls a setting the program refuses well-formed: " +
                                                             imageProblem(file, message));
    }

    const Run curve = run({"curve", path});
    checkStatus(curve, "curve");
    if (curve.status != CLI_OK) fuzz::check(!curve.err.empty(), "curve refused the file without a reason");

    checkSend(path, file);
    checkSendCurve(path, file);

    fuzz::Bytes after;
    fuzz::check(fuzz::getFile(path, after) && after == file, "a command changed the file it read");
    return 0;
}
