// tonarix-cli show, check and curve on any file, named with any of the library's
// extensions or none, or with characters that would split a line. The first input byte
// picks the name and what lies under it (mostly a regular file; else the file grown past
// the setting size cap, a FIFO, a folder or a link to a FIFO), the rest is the file.
//
// Invariants:
// - every command ends with one of its exit statuses (0 done, 1 refused, 2 unusable
//   input) and never touches the file;
// - a refusal says why on the error stream and prints nothing else; a success prints
//   no error;
// - check prints exactly one line, "<path>: <what>, well-formed" or
//   "..., not well-formed: <why>", with the path escaped when it holds control characters,
//   and its status agrees with it;
// - a FIFO, a folder or a link to a FIFO is refused by every command at once with exit 2
//   and one line; a file past the cap of its use is refused with exit 1 by show, curve,
//   send and send-curve, and nothing is sent;
// - both directions of every agreement: show lists a file exactly when check calls it a
//   well-formed setting (unless the name makes it a firmware image) and exactly when send
//   sends it; curve and send-curve take the same built-in names, in any case;
// - numbers are plain decimal: the argument parser takes a text exactly when it is an
//   optional minus and digits without a leading zero;
// - show lists every control in every layer (81 lines of 6 tab-separated fields) when it
//   succeeds, and succeeds on every file check calls a well-formed setting message;
// - send (to the simulated instrument) sends exactly the complete setting messages (no
//   byte of 80 or above in the payload: the line would end the message at an F7) and
//   the 324-byte raw images: one message for bank 3 carrying the file's packed image, and
//   nothing at all for any other file; send-curve likewise sends exactly the usable curve
//   files, as the curve message of their stored table.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "curve/curve_file.h"
#include "cli_run.h"
#include "fuzz_support.h"
#include "midi/midi_driver.h"

#define SETTING_PAYLOAD_SIZE SIM_SETTING_PAYLOAD_SIZE
#define SETTING_MESSAGE_SIZE SIM_SETTING_MESSAGE_SIZE
#include "support/simulated_instrument.h"
#undef SETTING_PAYLOAD_SIZE
#undef SETTING_MESSAGE_SIZE
#include "model/file_names.h"
#include "model/regular_file.h"
#include "model/setting_format.h"

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>

using namespace tonarix;

namespace {

using Run = fuzz::CliOutcome;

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
    int writeSysExPart(MidiStream st, int32_t w, const uint8_t* m, size_t n) override {
        return s_.writeSysExPart(st, w, m, n);
    }
    int close(MidiStream st) override { return s_.close(st); }
    uint64_t portChanges() override { return s_.portChanges(); }
    bool devicePresent(int id) override { return s_.devicePresent(id); }
    int startClock(int ms) override { return s_.startClock(ms); }
    std::chrono::microseconds now() override { return s_.now(); }
    void sleep(std::chrono::microseconds d) override { s_.sleep(d); }
    void pauseTaken(std::chrono::microseconds d) override { s_.pauseTaken(d); }
    std::string unavailableReason() override { return s_.unavailableReason(); }

private:
    SimulatedInstrument& s_;
};

Run run(const std::vector<std::string>& args, SimulatedInstrument* instrument = nullptr) {
    return fuzz::runCliCaptured(args, [instrument](CliContext& ctx) {
        ctx.makeDriver = [instrument]() -> std::unique_ptr<MidiDriver> {
            if (instrument) return std::make_unique<Forward>(*instrument);
            return makeNoDeviceDriver();
        };
    });
}

using fuzz::lineCount;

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

// The last group of the payload carries two bytes: the flag bits for the five others
// would be lost by a Load and a Save.
bool spareFlagBits(const fuzz::Bytes& b) { return b.size() == 385 && (b[381] & 0x1F) != 0; }

int checkSend(const std::string& path, const fuzz::Bytes& file) {
    SimulatedInstrument sim;
    const Run send = run({"send", path, "--bank", "3", "--out", "0"}, &sim);
    checkStatus(send, "send");
    const bool message = fuzz::beginsWithF0(file);
    const fuzz::Bytes setting = message ? fuzz::settingMessageIn(file) : file;
    const bool framed = message ? completeSettingMessage(setting) && !statusByteInPayload(setting) && !spareFlagBits(setting)
                                : file.size() == SETTING_IMAGE_SIZE;
    // A raw image is told by its size only where the name tells nothing else: under a curve's
    // or a firmware image's name it is that kind's (a setting message is told by its bytes).
    // The name is read as the program reads it, in any case ("in.CRV").
    const auto named = [&](const char* ext) { return endsWith(lowerAscii(path), ext); };
    const bool otherKindsName = named(".crv") || named(".bin");
    const bool sendable = framed && imageProblem(setting, message).empty() && (message || !otherKindsName);
    // A status byte in the file's header never reaches the line (the sender frames the
    // payload anew): refusing such a file as damaged and sending its payload are both sound.
    if (sendable && message && statusByteInHeader(setting)) {
        if (send.status != CLI_OK) {
            fuzz::check(sim.received().empty(), "send refused the file but sent something");
            return send.status;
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
        return send.status;
    }
    const fuzz::Bytes payload = message ? fuzz::Bytes(setting.begin() + 13, setting.end() - 1) : packSevenInEight(file);
    fuzz::check(sent.size() == 1 && sent[0].bytes == frameSettingMessage(payload.data(), payload.size(), 2),
                "send did not send the file's setting to bank 3");
    return send.status;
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

namespace {

// A plain decimal number as the argument parser must take it, written out on its own.
bool plainDecimal(const std::string& t) {
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    if (i == t.size() || t.size() > 6) return false;  // short texts only: no range questions
    if (t[i] == '0' && t.size() > i + 1) return false;
    if (t == "-0") return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

void checkArguments(const fuzz::Bytes& file) {
    const std::string text(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(file.size(), 6)));
    long value = 0;
    fuzz::check(parseWholeNumber(text, -999999, 999999, value) == plainDecimal(text),
                "the number parser disagrees about \"" + text + "\"");
    // The same built-in names for curve and send-curve (which then finds no instrument).
    std::string name = text;
    if (!file.empty() && file[0] < static_cast<std::uint8_t>(BuiltinCurves.size() * 2)) {
        name = BuiltinCurves[file[0] % BuiltinCurves.size()].name;
        for (std::size_t k = 1; k < file.size() && k <= name.size(); ++k)
            if (file[k] & 1) name[k - 1] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[k - 1])));
            else name[k - 1] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[k - 1])));
        if (file.size() > 1 && (file[1] & 2)) name = name.substr(0, name.size() - 4);  // without ".crv"
    }
    const Run curve = run({"curve", "--builtin", name});
    const Run sendCurve = run({"send-curve", "--builtin", name, "--out", "0"});
    fuzz::check((curve.status == CLI_OK) == (sendCurve.status != CLI_USAGE),
                "curve and send-curve disagree about the built-in curve \"" + name + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const names[] = {"in.syx", "in.crv", "in.bin", "IN.SYX", "in",    "in.dat",
                                        "pelra",  "in.CRV", "a\nb.syx", "q\"\\.crv", "\t.bin", "\x7f"};
    const std::string path = std::string("Korvo/syx/") + names[data[0] % 12];
    const int what = data[0] / 12 % 8;  // 0-3 a regular file, 4 one past the cap, 5 a FIFO, 6 a folder, 7 a link to a FIFO
    const fuzz::Bytes file(data + 1, data + size);
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    fuzz::putFile(path, file);
    checkArguments(file);
    if (what == 4) {
        // Past the setting and curve cap, with the input's bytes at its start.
        fuzz::check(::truncate(path.c_str(), static_cast<off_t>(fileSizeCap(FileUse::Setting) + 1 + file.size())) == 0,
                    "cannot grow the file");
        for (const char* command : {"show", "curve"}) {
            const Run r = run({command, path});
            fuzz::check(r.status == CLI_FAILED && r.err.find("is too large") != std::string::npos && r.out.empty(),
                        std::string(command) + " did not refuse a file past the cap: " + r.err);
        }
        SimulatedInstrument sim;
        const Run send = run({"send", path, "--bank", "3", "--out", "0"}, &sim);
        fuzz::check(send.status == CLI_FAILED && sim.received().empty(), "send took a file past the cap: " + send.err);
        const Run check = run({"check", path});
        checkStatus(check, "check");
        fuzz::check(lineCount(check.out) == 1, "check printed other than one line on a large file");
        return 0;
    }
    if (what >= 5) {
        std::filesystem::remove(path, ec);
        if (what == 5) ::mkfifo(path.c_str(), 0600);
        if (what == 6) std::filesystem::create_directories(path + "/inner", ec);
        if (what == 7) {
            ::mkfifo("Korvo/syx/fifo", 0600);
            std::filesystem::create_symlink("fifo", path, ec);
        }
        SimulatedInstrument sim;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"check", path}, {"show", path}, {"curve", path}, {"send", path, "--bank", "3", "--out", "0"},
              {"send-curve", path, "--out", "0"}, {"firmware", path, "--in", "0", "--out", "0"}}) {
            const Run r = run(args, &sim);
            fuzz::check(r.status == CLI_USAGE && r.out.empty() && !r.err.empty(),
                        args[0] + " did not refuse a file that is not a regular file: " + r.err);
        }
        fuzz::check(sim.received().empty(), "something was sent from a file that is not a regular file");
        std::filesystem::remove_all(path, ec);
        std::filesystem::remove("Korvo/syx/fifo", ec);
        return 0;
    }

    const Run check = run({"check", path});
    checkStatus(check, "check");
    fuzz::check(lineCount(check.out) == 1 && check.out.rfind(shownPath(path) + ": ", 0) == 0,
                "check printed something other than one line about the file: " + check.out);
    const bool wellFormed = check.out.find(", well-formed\n") != std::string::npos;
    fuzz::check(wellFormed == (check.status == CLI_OK), "check's status and its verdict disagree: " + check.out);
    if (!wellFormed)
        fuzz::check(check.out.find(", not well-formed: ") != std::string::npos, "check gave no reason: " + check.out);

    const Run show = run({"show", path});
    checkStatus(show, "show");
    if (show.status == CLI_OK) {
        fuzz::check(lineCount(show.out) == 81, "show listed " + std::to_string(lineCount(show.out)) + " lines");
        std::istringstream listed(show.out);
        for (std::string line; std::getline(listed, line);)
            fuzz::check(std::count(line.begin(), line.end(), '\t') == 5, "show printed a malformed line: " + line);
    } else {
        fuzz::check(show.out.empty(), "show refused the file but printed a listing");
        fuzz::check(!show.err.empty(), "show refused the file without a reason");
    }
    // A setting file check calls well-formed is one the program shows, loads and sends,
    // and the other way round (a .bin name makes check judge a firmware image).
    const bool settingVerdict = check.out.find(": setting message") != std::string::npos ||
                                check.out.find(": raw setting image") != std::string::npos;
    std::string lowerName = path;
    for (char& c : lowerName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool firmwareName = lowerName.size() >= 4 && lowerName.compare(lowerName.size() - 4, 4, ".bin") == 0;
    if (!firmwareName)
        fuzz::check((show.status == CLI_OK) == (wellFormed && settingVerdict),
                    std::string("show ") + (show.status == CLI_OK ? "lists" : "refuses") + " a file check calls: " +
                        check.out);
    if (wellFormed && settingVerdict) {
        const bool message = fuzz::beginsWithF0(file);
        const fuzz::Bytes setting = message ? fuzz::settingMessageIn(file) : file;
        fuzz::check(!message || !statusByteInPayload(setting), "check calls a file with a status byte in its payload well-formed");
        fuzz::check(!message || !spareFlagBits(setting), "check calls a file well-formed whose flag bits a Save would drop");
        fuzz::check(imageProblem(setting, message).empty(), "check calls a setting the program refuses well-formed: " +
                                                                imageProblem(setting, message));
    }

    const Run curve = run({"curve", path});
    checkStatus(curve, "curve");
    if (curve.status != CLI_OK) fuzz::check(!curve.err.empty(), "curve refused the file without a reason");

    const int sent = checkSend(path, file);
    fuzz::check((sent == CLI_OK) == (show.status == CLI_OK), "send and show disagree about the file");
    checkSendCurve(path, file);

    fuzz::Bytes after;
    fuzz::check(fuzz::getFile(path, after) && after == file, "a command changed the file it read");
    return 0;
}
