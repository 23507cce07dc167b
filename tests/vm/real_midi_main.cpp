// real_midi: runs the program's own MIDI code (MidiPorts over the PortMidi driver) against real
// ALSA ports inside the test VM, with ALSA's tools and a responder of our own as the peer.
//
// snd-virmidi gives card 0 four virtual ports; each is a sequencer port "VirMIDI 0-N", which
// PortMidi lists, and a raw MIDI device hw:0,N (/dev/snd/midiC0DN), which amidi and the
// responder use. What PortMidi sends to "VirMIDI 0-0" is read from hw:0,0; what is written to
// hw:0,0 arrives at PortMidi's "VirMIDI 0-0" input.
//
// Each case prints "TONARIX-VM-CASE <name>: ok" or "TONARIX-VM-CASE <name>: FAIL <why>" on
// stdout (the serial console); the exit status is 0 only when every case passed.
//
//   real_midi --list-cases      names of the cases, space separated
//   real_midi [CASE...]         runs the named cases (all when none are named)
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "curve/curve_message.h"
#include "curve/curve_model.h"
#include "curve/curve_send.h"
#include "midi/midi_listener.h"
#include "midi/midi_ports.h"
#include "midi/portmidi_driver.h"
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/hex_text.h"
#include "model/setting_format.h"
#include "transfer/receive_data.h"
#include "transfer/sendfile.h"

extern char** environ;

using namespace tonarix;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

namespace {

// The port pair every case uses: PortMidi's name for the sequencer side and the raw device.
const char* const PORT_NAME = "VirMIDI 0-0";
const char* const RAW_PORT = "hw:0,0";
const char* const RAW_DEVICE = "/dev/snd/midiC0D0";
const char* const RAW_PROC = "/proc/asound/card0/midi0";

// Long enough for a slow emulated machine, short enough that a lost message fails soon.
constexpr std::chrono::seconds WAIT_LIMIT{20};

// A case fails by throwing this; the message is its one-line reason.
struct CaseFailure {
    std::string why;
};
[[noreturn]] void failCase(const std::string& why) { throw CaseFailure{why}; }

void note(const std::string& text) { std::cout << "  " << text << std::endl; }

// "" when equal, else where they first differ.
std::string difference(const Bytes& expected, const Bytes& got) {
    if (expected == got) return "";
    size_t i = 0;
    while (i < expected.size() && i < got.size() && expected[i] == got[i]) ++i;
    std::ostringstream s;
    s << "expected " << expected.size() << " bytes, got " << got.size() << "; first difference at "
      << i;
    auto around = [&](const Bytes& b) {
        size_t from = i < 4 ? 0 : i - 4;
        size_t to = std::min(b.size(), i + 4);
        return from < to ? hexBytes(b.data() + from, to - from) : std::string("(end)");
    };
    s << ": expected ..." << around(expected) << "..., got ..." << around(got) << "...";
    return s.str();
}

void expectEqual(const Bytes& expected, const Bytes& got, const std::string& what) {
    std::string d = difference(expected, got);
    if (!d.empty()) failCase(what + ": " + d);
}

// A SysEx of the given total length whose data bytes run through all values 0-127 in an
// order that a shifted or dropped chunk cannot reproduce.
Bytes patternSysEx(size_t length) {
    Bytes m(length);
    uint32_t x = 0x2545F491u;
    for (size_t i = 1; i + 1 < length; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        m[i] = static_cast<uint8_t>(x & 0x7F);
    }
    m.front() = 0xF0;
    m.back() = 0xF7;
    return m;
}

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) failCase("cannot write " + path);
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// ---------------------------------------------------------------------------------------------
// Child processes (amidi, modprobe, tonarix-cli).

class Child {
public:
    // output: a file for the child's stdout and stderr ("" keeps ours).
    explicit Child(const std::vector<std::string>& args, const std::string& output = "") : args_(args) {
        std::vector<char*> argv;
        for (auto& a : args_) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!output.empty()) {
            posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        }
        int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            pid_ = -1;
            failCase("cannot start " + args_[0] + ": " + std::strerror(rc));
        }
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }

    // Waits for the child to end; fails the case when it does not end in time or fails.
    void finish(std::chrono::seconds limit) {
        auto start = Clock::now();
        int status = 0;
        while (true) {
            pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) break;
            if (Clock::now() - start > limit) failCase(args_[0] + " did not end in time");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            failCase(commandLine() + " failed (status " + std::to_string(status) + ")");
    }

    // Waits for the child to end and gives its exit status; fails the case when it does not
    // end in time.
    int exitStatus(std::chrono::seconds limit) {
        auto start = Clock::now();
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) != pid_) {
            if (Clock::now() - start > limit) failCase(args_[0] + " did not end in time");
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }

    // Ends the child (amidi closes its device and file on SIGTERM) and waits for it.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        auto start = Clock::now();
        while (running() && Clock::now() - start < WAIT_LIMIT)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::string commandLine() const {
        std::string s;
        for (auto& a : args_) s += (s.empty() ? "" : " ") + (a.size() > 40 ? a.substr(0, 40) + "..." : a);
        return s;
    }

private:
    std::vector<std::string> args_;
    pid_t pid_ = -1;
};

// True when process pid holds an input substream of the raw device open, i.e. it is listening.
// The proc file lists the output substreams first, then "Input N" sections with an owner.
bool rawInputOwnedBy(pid_t pid) {
    std::ifstream in(RAW_PROC);
    std::string line;
    bool inInput = false;
    while (std::getline(in, line)) {
        if (line.rfind("Input", 0) == 0) inInput = true;
        else if (line.rfind("Output", 0) == 0) inInput = false;
        else if (inInput && line.find("Owner PID") != std::string::npos) {
            auto colon = line.find(':');
            if (colon != std::string::npos && std::atoi(line.c_str() + colon + 1) == pid) return true;
        }
    }
    return false;
}

// The state letter of a process ('S' while it sleeps, e.g. in poll).
char processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : '?';
}

// snd-virmidi passes bytes to a raw input only once its reader has started reading (amidi
// does so right after opening it), so waiting for the open alone is not enough: wait until the
// reader has opened the device and then sleeps in its poll.
void waitUntilListening(const Child& child) {
    auto start = Clock::now();
    while (!(rawInputOwnedBy(child.pid()) && processState(child.pid()) == 'S')) {
        if (Clock::now() - start > WAIT_LIMIT) failCase(child.commandLine() + " never listened on " + RAW_PORT);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Captures what arrives at the raw device with "amidi -r". amidi writes each chunk to its file
// as it reads it, so the capture ends as soon as the expected bytes are there (and a moment
// later, to catch anything extra), not after amidi's idle timeout.
class AmidiCapture {
public:
    AmidiCapture() : child_({"amidi", "-p", RAW_PORT, "-r", path_, "-t", "60"}) { waitUntilListening(child_); }
    Bytes bytes(size_t expected) {
        auto start = Clock::now();
        while (fileSize() < expected && Clock::now() - start < WAIT_LIMIT && child_.running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        child_.stop();
        return readFile(path_);
    }

private:
    size_t fileSize() const {
        std::ifstream in(path_, std::ios::binary | std::ios::ate);
        return in ? static_cast<size_t>(in.tellg()) : 0;
    }
    std::string path_ = "/tmp/amidi-capture.bin";
    Child child_;
};

std::string hexArgument(const Bytes& b) { return hexBytes(b); }

// ---------------------------------------------------------------------------------------------
// The ports under test.

struct Rig {
    std::unique_ptr<MidiDriver> driver = makePortMidiDriver();
    StreamMidiNotifier notifier{std::cout};
    MidiPorts ports{*driver, notifier};
    std::vector<std::string> inputs, outputs;

    // Builds the device lists as the device dialog does and chooses PORT_NAME on both sides.
    void chooseVirtualPort() {
        ports.resetDeviceTables(DEVICE_NONE);
        inputs.clear();
        outputs.clear();
        ports.enumerateDevices(inputs, outputs);
        int in = find(inputs), out = find(outputs);
        if (in < 0 || out < 0)
            failCase(std::string(PORT_NAME) + " is not among the " + (in < 0 ? "inputs" : "outputs") + ": " +
                     join(in < 0 ? inputs : outputs));
        ports.setSelections(in, out);
    }
    int32_t inputDevice() {
        auto id = ports.resolveInputDevice();
        if (!id || *id < 0) failCase("no input device resolved");
        return *id;
    }
    static int find(const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == PORT_NAME) return static_cast<int>(i);
        return -1;
    }
    static std::string join(const std::vector<std::string>& names) {
        std::string s;
        for (auto& n : names) s += (s.empty() ? "\"" : ", \"") + n + "\"";
        return s.empty() ? "(none)" : s;
    }
};

void sendOnce(Rig& rig, const Bytes& message, const OutputProfile& profile, const char* what) {
    auto start = Clock::now();
    SendOutcome outcome = rig.ports.sendSysExOnce(message, profile);
    if (outcome != SendOutcome::Sent)
        failCase(std::string(what) + " not sent (outcome " + std::to_string(int(outcome)) + ")");
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s: %zu bytes written, pause and close took %.3f s", what, message.size(),
                  secondsSince(start));
    note(buf);
}

// ---------------------------------------------------------------------------------------------
// Cases.

void caseEnumerate(Rig& rig) {
    rig.chooseVirtualPort();
    note("inputs: " + Rig::join(rig.inputs));
    note("outputs: " + Rig::join(rig.outputs));
    for (int n = 0; n < 4; ++n) {
        std::string name = "VirMIDI 0-" + std::to_string(n);
        for (auto* list : {&rig.inputs, &rig.outputs}) {
            bool found = false;
            for (auto& s : *list) found = found || s == name;
            if (!found) failCase(name + " missing from " + (list == &rig.inputs ? "inputs" : "outputs"));
        }
    }
    // The table positions must lead to the devices PortMidi lists under those names.
    DeviceSelections sel = rig.ports.getSelections();
    auto inInfo = rig.driver->deviceInfo(rig.ports.inputDeviceIds()[sel.input]);
    auto outInfo = rig.driver->deviceInfo(rig.ports.outputDeviceIds()[sel.output]);
    if (!inInfo || !inInfo->input || inInfo->name != PORT_NAME) failCase("input table points elsewhere");
    if (!outInfo || !outInfo->output || outInfo->name != PORT_NAME) failCase("output table points elsewhere");
}

// The device dialog's Refresh: a port that appears after PortMidi has initialised (here the
// "Midi Through" port of snd-seq-dummy, which the VM loads only now) is listed after
// restartPortMidi, and the ids of the fresh enumeration are the ones a send then uses.
void caseRefreshFindsNewPort(Rig& rig) {
    const std::string through = "Midi Through Port-0";
    auto listed = [&] {
        for (auto& n : rig.outputs)
            if (n == through) return true;
        return false;
    };
    rig.chooseVirtualPort();
    if (listed()) failCase(through + " is listed before its module is loaded");
    Child({"modprobe", "snd-seq-dummy"}).finish(WAIT_LIMIT);
    rig.chooseVirtualPort();
    note(std::string("without a restart ") + (listed() ? "it is listed" : "it is not listed yet"));
    rig.ports.restartPortMidi();
    rig.chooseVirtualPort();
    note("after the restart, outputs: " + Rig::join(rig.outputs));
    if (!listed()) failCase(through + " is not listed after restartPortMidi");

    Bytes message = patternSysEx(64);
    AmidiCapture capture;
    sendOnce(rig, message, SETTING_FILE_PROFILE, "message after the restart");
    expectEqual(message, capture.bytes(message.size()), "amidi -r");
}

// A setting that is not the start-up one, so that the packed bytes carry set flag bits.
DeviceSetting varietySetting() {
    DeviceSetting s = startupDefaultSetting();
    for (int layer = 0; layer < LAYER_COUNT; ++layer)
        for (int k = 0; k < KNOB_COUNT; ++k) {
            s.knobs[k][layer].number = static_cast<uint8_t>(120 + k + layer);  // 120-129: some above 127
            s.knobs[k][layer].channel = static_cast<uint8_t>(1 + (k + 5 * layer) % 17);
        }
    s.buttons[0][0] = Assignment{KIND_NOTE, CHANNEL_NONE, 60, 0};
    return s;
}

// The Send File dialog's logic: a setting file of the library sent to bank 5 goes out through
// sendSysExOnce as the file's message with the bank byte 04.
void caseSettingToAmidi(Rig& rig) {
    rig.chooseVirtualPort();
    SettingImage image = settingImageOf(varietySetting());
    FileResult written = writeSettingSyx("vm-setting", image);
    if (!written) failCase("cannot write the setting file: " + written.error);
    Bytes expected = buildSettingMessage(image, 0x04);
    if (expected.size() != SETTING_MESSAGE_SIZE) failCase("the setting message is not 385 bytes");

    FileSender sender(LibraryKind::Setting, {"vm-setting.syx"}, {sendSizeText(expected.size())});
    if (!sender.setFileNumber(0, 5)) failCase("bank number 5 refused");
    AmidiCapture capture;
    auto start = Clock::now();
    SettingSendReport report = sender.sendSettingFiles(rig.ports);
    char buf[80];
    std::snprintf(buf, sizeof buf, "setting file sent in %.3f s", secondsSince(start));
    note(buf);
    if (report.sentCount() != 1) failCase("the file was not sent: " + settingSendSummary(report));
    expectEqual(expected, capture.bytes(expected.size()), "amidi -r");
}

// The curve editor's send: sendCurve with its progress, the table as the 142-byte message.
void caseCurveToAmidi(Rig& rig) {
    rig.chooseVirtualPort();
    const BuiltinCurve* curve = findBuiltinCurve("Hard1.crv");
    if (!curve) failCase("no built-in curve Hard1.crv");
    CurveKeyPoints points = curve->points;
    ResponseTable table{};
    computeResponseTable(points, table);
    CurveMessage expected = buildCurveMessage(table);
    if (!expected || expected.bytes.size() != CURVE_MESSAGE_LENGTH) failCase("the curve message is not 142 bytes");

    struct Progress : CurveSendProgress {
        std::vector<int> seen;
        void sendProgress(int percent) override { seen.push_back(percent); }
    } progress;
    AmidiCapture capture;
    CurveSendResult result = sendCurve(rig.ports, table, &progress);
    if (!result.sent()) failCase("sendCurve did not send: " + result.error);
    if (progress.seen.empty() || progress.seen.back() != 100) failCase("the progress did not reach 100");
    expectEqual(expected.bytes, capture.bytes(expected.bytes.size()), "amidi -r");
}

// A dump as a keyboard that sends clock puts it on the line: timing clock and active
// sensing bytes between the dump's own bytes.
Bytes withClockInside(const Bytes& dump) {
    Bytes wire;
    for (size_t i = 0; i < dump.size(); ++i) {
        wire.push_back(dump[i]);
        if (i % 5 == 2) wire.push_back(0xF8);
        if (i % 97 == 50) wire.push_back(0xFE);
    }
    return wire;
}

// The Receive data dialog's logic: a dump from amidi, after a note-on and active sensing, is
// gathered by receiveSysEx, kept byte-exact as the received dump and named after its bank.
void receiveDumpFromAmidi(Rig& rig, bool clockInside) {
    rig.chooseVirtualPort();
    DeviceSetting setting = varietySetting();
    Bytes dump = buildSettingMessage(settingImageOf(setting), 0x07);
    // The instrument's keyboard and its active sensing may come first; neither belongs to the dump.
    Bytes wire = clockInside ? withClockInside(dump) : dump;
    const uint8_t before[] = {0x90, 0x3C, 0x40, 0xFE};
    wire.insert(wire.begin(), before, before + sizeof before);
    std::remove(RECEIVED_DUMP);

    std::atomic<bool> stop{false};
    std::unique_ptr<Child> sender;
    auto start = Clock::now();
    // The reception waits without a limit of its own; the first pause between polls means
    // the input is open and listening, so amidi starts from there.
    DumpResult r = receiveDump(rig.ports, rig.inputDevice(), stop, [&] {
        if (!sender) sender = std::make_unique<Child>(std::vector<std::string>{"amidi", "-p", RAW_PORT, "-S", hexArgument(wire)});
        if (Clock::now() - start > WAIT_LIMIT) stop = true;
    });
    if (!sender) failCase("the reception ended before it waited: " + r.message);
    sender->finish(WAIT_LIMIT);
    if (!r.isDump()) failCase("no dump received: " + r.message);
    if (r.count != SETTING_MESSAGE_SIZE) failCase("received " + std::to_string(r.count) + " bytes");
    if (r.proposedName != "bank8") failCase("proposed name \"" + r.proposedName + "\", expected \"bank8\"");
    Bytes kept = readFile(RECEIVED_DUMP);
    expectEqual(dump, kept, std::string("the received dump \"") + RECEIVED_DUMP + "\"");
    // And the model reads the same setting back out of it.
    SettingImage image{};
    std::string why;
    if (!settingImageFromMessage(kept, image, &why)) failCase("the received dump is not a setting message: " + why);
    DeviceSetting back = startupDefaultSetting();
    applySettingImage(back, image);
    if (back != setting) failCase("the received dump carries another setting");
}

void caseDumpFromAmidi(Rig& rig) { receiveDumpFromAmidi(rig, false); }

// A USB interface can deliver 20 000 clock bytes a second, one sequencer event each: more
// than ALSA's 200 events for the program's input hold for 10 ms. The dump comes in the
// middle of it, three times.
void caseDumpUnder20000ClockBytes(Rig& rig) {
    rig.chooseVirtualPort();
    const Bytes dump = buildSettingMessage(settingImageOf(varietySetting()), 0x04);
    for (int run = 0; run < 3; ++run) {
        const int fd = open(RAW_DEVICE, O_WRONLY | O_NONBLOCK);
        if (fd < 0) failCase(std::string("cannot open ") + RAW_DEVICE);
        std::atomic<bool> done{false};
        std::atomic<long> clocks{0};
        std::remove(RECEIVED_DUMP);
        std::thread line([&] {
            const Bytes tick(20, 0xF8);
            const auto start = Clock::now();
            bool sent = false;
            auto next = start;
            while (!done && Clock::now() - start < std::chrono::seconds(10)) {
                next += std::chrono::milliseconds(1);
                std::this_thread::sleep_until(next);
                // 20 bytes a millisecond, as a USB interface hands them over in its frames; a
                // millisecond the emulated machine missed is not made up in one burst.
                if (::write(fd, tick.data(), tick.size()) > 0) clocks += static_cast<long>(tick.size());
                if (Clock::now() > next + std::chrono::milliseconds(5)) next = Clock::now();
                if (!sent && Clock::now() - start > std::chrono::milliseconds(500 + 37 * run)) {
                    const Bytes& wire = dump;
                    if (::write(fd, wire.data(), wire.size()) != static_cast<ssize_t>(wire.size()))
                        std::cout << "  the dump was not written whole" << std::endl;
                    sent = true;
                }
            }
        });
        std::atomic<bool> stop{false};
        const auto start = Clock::now();
        DumpResult r = receiveDump(rig.ports, rig.inputDevice(), stop, [&] {
            if (Clock::now() - start > WAIT_LIMIT) stop = true;
        });
        const double took = secondsSince(start);
        done = true;
        line.join();
        ::close(fd);
        char buf[120];
        std::snprintf(buf, sizeof buf, "run %d: %ld clock bytes in %.2f s (%.0f a second)", run, clocks.load(), took,
                      static_cast<double>(clocks.load()) / took);
        note(buf);
        if (!r.isDump()) failCase("no dump received under the clock: " + r.message);
        expectEqual(dump, readFile(RECEIVED_DUMP), "the received dump");
    }
}
// PortMidi packs a clock byte into the SysEx word it interrupts: the dump must still come whole.
void caseDumpWithClockFromAmidi(Rig& rig) { receiveDumpFromAmidi(rig, true); }

// tonarix-cli receive on the same line, clock bytes inside the dump: the file is the dump.
// Waits until a command that is still running has written `text` into its output file.
void waitUntilSaid(Child& command, const std::string& output, const std::string& text, const std::string& failure) {
    const auto start = Clock::now();
    for (;;) {
        const Bytes said = readFile(output);
        if (std::string(said.begin(), said.end()).find(text) != std::string::npos) return;
        if (!command.running() || Clock::now() - start > WAIT_LIMIT) failCase(failure);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void caseCliReceiveWithClock(Rig& rig) {
    const std::string cli = "/opt/tonarix/tonarix-cli";
    if (access(cli.c_str(), X_OK) != 0) failCase(cli + " is missing");
    rig.chooseVirtualPort();
    Bytes dump = buildSettingMessage(settingImageOf(varietySetting()), 0x02);
    const std::string said = "/tmp/cli-receive.txt", out = "/tmp/cli-received.syx";
    std::remove(out.c_str());
    Child receiver(std::vector<std::string>{cli, "receive", "--in", PORT_NAME, "-o", out, "--timeout", "60"}, said);
    // The command says it waits once its input is open.
    waitUntilSaid(receiver, said, "waiting for a setting dump", "tonarix-cli receive never listened");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Child(std::vector<std::string>{"amidi", "-p", RAW_PORT, "-S", hexArgument(withClockInside(dump))})
        .finish(WAIT_LIMIT);
    receiver.finish(WAIT_LIMIT);
    Bytes text = readFile(said);
    std::istringstream lines(std::string(text.begin(), text.end()));
    for (std::string line; std::getline(lines, line);) note("tonarix-cli: " + line);
    expectEqual(dump, readFile(out), "the file tonarix-cli wrote");
}

// How often a process has given up the processor of its own accord (a sleep, a wait): its
// wake-ups; -1 when it cannot be read.
long voluntarySwitches(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// The instrument side plays control messages (running status on the wire, a clock byte inside
// a note) and tonarix-cli monitor prints one line for each, as ALSA and PortMidi deliver them.
void caseCliMonitorHearsControls(Rig& rig) {
    const std::string cli = "/opt/tonarix/tonarix-cli";
    if (access(cli.c_str(), X_OK) != 0) failCase(cli + " is missing");
    rig.chooseVirtualPort();
    const std::string said = "/tmp/cli-monitor.txt";
    Child monitor(std::vector<std::string>{cli, "monitor", "--in", PORT_NAME, "--count", "5", "--timeout", "30"}, said);
    waitUntilSaid(monitor, said, "listening on", "tonarix-cli monitor never listened");
    // While the instrument is silent the command sleeps on its input's arrival descriptor:
    // a few wake-ups a second, where reading between sleeps of at most 4 ms took 250 and more.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // past the first reads
    const long switchesBefore = voluntarySwitches(monitor.pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long quietWakeUps = voluntarySwitches(monitor.pid()) - switchesBefore;
    note("tonarix-cli monitor woke " + std::to_string(quietWakeUps) + " times in a quiet second");
    if (switchesBefore < 0 || quietWakeUps > 50) failCase("tonarix-cli monitor does not sleep while the instrument is silent");
    // CC 7 = 64 on channel 3, the same controller again by running status, a note-on with a
    // clock byte inside it, its note-off as velocity 0 by running status, pitch bend at centre.
    const Bytes wire = {0xB2, 0x07, 0x40, 0x07, 0x41, 0x90, 0xF8, 0x3C, 0x64, 0x3C, 0x00, 0xE0, 0x00, 0x40};
    Child(std::vector<std::string>{"amidi", "-p", RAW_PORT, "-S", hexArgument(wire)}).finish(WAIT_LIMIT);
    monitor.finish(WAIT_LIMIT);
    Bytes text = readFile(said);
    std::istringstream lines(std::string(text.begin(), text.end()));
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) {
        note("tonarix-cli: " + line);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && line.rfind("tonarix-cli", 0) != 0) got.push_back(line.substr(tab + 1));
    }
    const std::vector<std::string> expected = {"03\tcc\t7\t64", "03\tcc\t7\t65", "01\tnote-on\t60\t100",
                                               "01\tnote-off\t60\t0", "01\tpitch-bend\t-\t0"};
    if (got != expected) failCase("tonarix-cli monitor printed " + std::to_string(got.size()) + " other lines");
}

// Listening's wake-up on real ALSA: the PortMidi driver's arrival descriptor of a listening
// input stays quiet while nothing arrives, becomes readable when the instrument side plays a
// control, is quiet again once cleared while the message is read from PortMidi's stream, and
// is closed with the stream. (cli-monitor-hears-controls runs the same wake-up in the
// command, with a clock byte the stream drops inside a note.)
void caseListeningWakesOnArrival(Rig& rig) {
    rig.chooseVirtualPort();
    MidiListener listener(rig.ports, LISTEN_FILTER);
    std::string why;
    if (!listener.start(why)) failCase("listening did not start: " + why);
    const int fd = listener.arrivalDescriptor();
    if (fd < 0) failCase("the listening input has no arrival descriptor");
    const auto readable = [fd](int ms) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
    };
    // Whatever the subscriptions announced so far.
    listener.clearArrival();
    if (readable(300)) failCase("the descriptor is readable while nothing arrives");
    const auto sent = Clock::now();
    Child(std::vector<std::string>{"amidi", "-p", RAW_PORT, "-S", "B2 07 40"}).finish(WAIT_LIMIT);
    if (!readable(5000)) failCase("the descriptor did not wake when a control was played");
    char buf[120];
    std::snprintf(buf, sizeof buf, "woken %.1f ms after amidi was started", secondsSince(sent) * 1000);
    note(buf);
    listener.clearArrival();
    std::vector<HeardMessage> heard;
    std::vector<std::string> notices;
    // PortMidi's stream holds the event by the time (or a moment after) the own client woke.
    for (int i = 0; i < 100 && heard.empty(); ++i) {
        listener.poll(heard, notices);
        if (heard.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (heard.size() != 1 || heard[0].kind != HeardKind::ControlChange || heard[0].channel != 3 ||
        heard[0].number != 7 || heard[0].value != 64)
        failCase("the message read after the wake-up is not CC 7 = 64 on channel 3");
    if (readable(200)) failCase("the descriptor stays readable once cleared");
    listener.stop();
    if (fcntl(fd, F_GETFD) != -1) failCase("the arrival descriptor outlived its stream");
}

// Long messages: the one-shot profile with the shortest pause, to learn whether the pause after
// the write is long enough for ALSA to deliver everything before the stream is closed. With
// latency 1 PortMidi hands the message to an ALSA queue for delivery a moment later, and a close
// before that drops all of it: the pause is what carries the message.
//
// ALSA has no flow control between a sequencer port and a raw MIDI device: the whole message
// reaches the reader's raw buffer (4096 bytes) in one burst, and whatever does not fit is
// dropped however long the sender pauses. 4000 bytes stays within it; the program's own
// messages are at most 1014 bytes (a firmware block).
constexpr size_t LONG_SYSEX_LENGTH = 4000;
// PortMidi moves everything ALSA holds into its queue of 4-byte events at once, so a burst
// needs room for all of it; the program's 512 events suit its 500-byte receptions.
constexpr int32_t LONG_INPUT_BUFFER_EVENTS = 2048;

void caseLongToAmidi(Rig& rig) {
    rig.chooseVirtualPort();
    Bytes message = patternSysEx(LONG_SYSEX_LENGTH);
    AmidiCapture capture;
    sendOnce(rig, message, SETTING_FILE_PROFILE, "long SysEx");
    expectEqual(message, capture.bytes(message.size()), "amidi -r");
}

// receiveSysEx holds 500 bytes, so a longer message is gathered here with the same rules,
// straight from the PortMidi driver, polling with the port layer's interval while nothing waits.
void caseLongFromAmidi(Rig& rig) {
    rig.chooseVirtualPort();
    Bytes message = patternSysEx(LONG_SYSEX_LENGTH);
    writeFile("/tmp/long.syx", message);

    MidiDriver& d = *rig.driver;
    MidiStream stream = nullptr;
    int rc = d.openInput(&stream, rig.inputDevice(), LONG_INPUT_BUFFER_EVENTS);
    if (rc != MIDI_NO_ERROR || !stream) failCase("input not opened: " + describeMidiError(rc));
    struct Closer {
        MidiDriver& d;
        MidiStream s;
        ~Closer() { d.close(s); }
    } closer{d, stream};
    Child sender({"amidi", "-p", RAW_PORT, "-s", "/tmp/long.syx"});
    Bytes got;
    int lastError = 0;
    auto start = Clock::now();
    bool complete = false;
    while (!complete && Clock::now() - start < WAIT_LIMIT) {
        MidiEvent ev;
        int n = d.read(stream, &ev, 1);
        if (n < 0) lastError = n;
        if (n <= 0) {
            d.sleep(POLL_INTERVAL);
            continue;
        }
        for (int i = 0; i < 4 && !complete; ++i) {
            uint8_t b = eventByte(ev.message, i);
            if (b >= 0x80 && b != 0xF0 && b != 0xF7) break;
            got.push_back(b);
            complete = b == 0xF7;
        }
    }
    sender.finish(WAIT_LIMIT);
    if (lastError) note("a read reported: " + describeMidiError(lastError));
    char buf[120];
    std::snprintf(buf, sizeof buf, "gathered %zu bytes in %.3f s", got.size(), secondsSince(start));
    note(buf);
    expectEqual(message, got, "gathered from the driver");
}

// ---------------------------------------------------------------------------------------------
// The responder: our stand-in for the instrument during a block transfer. It holds the raw
// side of the port, collects each complete SysEx message and acknowledges it with the
// note-on 90 3C 64, preceded by a timing clock and an active sensing byte that the reply input
// must filter out. Like the instrument it does not answer the last block.
class Responder {
public:
    explicit Responder(int blocksTotal) : blocksTotal_(blocksTotal) {
        fd_ = open(RAW_DEVICE, O_RDWR | O_NONBLOCK);
        if (fd_ < 0) failCase(std::string("cannot open ") + RAW_DEVICE + ": " + std::strerror(errno));
        // A read starts the input: until then snd-virmidi drops what is sent to the port.
        uint8_t none;
        (void)::read(fd_, &none, 0);
        thread_ = std::thread([this] { run(); });
    }
    ~Responder() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (clock_.joinable()) clock_.join();
        if (fd_ >= 0) ::close(fd_);
    }

    // A keyboard that sends clock on the same line: a timing clock byte every interval,
    // anywhere between the bytes of the acknowledgements.
    void sendClock(std::chrono::microseconds interval) {
        clock_ = std::thread([this, interval] {
            const uint8_t tick = 0xF8;
            auto next = Clock::now();
            while (!stop_) {
                next += interval;
                std::this_thread::sleep_until(next);
                if (::write(fd_, &tick, 1) == 1) ++clocks_;
            }
        });
    }
    int clocksSent() const { return clocks_; }

    std::vector<Bytes> messages() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }
    int acknowledgements() const { return acks_; }

    // Waits for the messages (the last block is not acknowledged, so it may still be on its
    // way) and compares them with the expected header and blocks.
    void checkReceived(const std::vector<Bytes>& expected) {
        auto start = Clock::now();
        while (messages().size() < expected.size() && Clock::now() - start < WAIT_LIMIT)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!error().empty()) failCase(error());
        std::vector<Bytes> got = messages();
        if (got.size() != expected.size())
            failCase("the responder got " + std::to_string(got.size()) + " messages, expected " +
                     std::to_string(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            expectEqual(expected[i], got[i], i == 0 ? "header" : "block " + std::to_string(i - 1));
        if (acknowledgements() != static_cast<int>(expected.size()) - 1)
            failCase("the responder answered " + std::to_string(acknowledgements()) + " times");
    }
    std::string error() {
        std::lock_guard<std::mutex> lock(mutex_);
        return error_;
    }

private:
    void run() {
        Bytes current;
        bool inSysEx = false;
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            uint8_t buf[512];
            ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) continue;
            for (ssize_t i = 0; i < n; ++i) {
                uint8_t b = buf[i];
                if (b == 0xF0) {
                    current.assign(1, b);
                    inSysEx = true;
                } else if (inSysEx) {
                    current.push_back(b);
                    if (b == 0xF7) {
                        inSysEx = false;
                        answer(current);
                    }
                }
            }
        }
    }
    void answer(const Bytes& message) {
        size_t count;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(message);
            count = messages_.size();
        }
        // Message 1 is the header, message k + 2 block k; the last block gets no answer.
        if (static_cast<int>(count) >= blocksTotal_ + 1) return;
        const uint8_t ack[] = {0xF8, 0xFE, 0x90, 0x3C, 0x64};
        if (::write(fd_, ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) {
            std::lock_guard<std::mutex> lock(mutex_);
            error_ = std::string("acknowledgement not written: ") + std::strerror(errno);
            return;
        }
        ++acks_;
    }

    int blocksTotal_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> acks_{0};
    std::atomic<int> clocks_{0};
    std::thread clock_;
    std::mutex mutex_;
    std::vector<Bytes> messages_;
    std::string error_;
    std::thread thread_;
};

// The handshake of a block transfer carried out with the port layer's operations in the order
// the firmware transfer uses them: the reply input opened and drained first, the header as a
// one-shot message, each block released by an acknowledgement and written on the transfer
// output, the last block not waited for.
// The instrument takes a firmware image in blocks of 1000 packed bytes.
constexpr size_t BLOCK_BYTES = 1000;

Bytes blockMessage(const uint8_t* type, size_t index, const uint8_t* data, size_t count) {
    const uint8_t head[] = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, type[0], 0x00, 0x18,
                            static_cast<uint8_t>(index >> 7 & 0x7F), static_cast<uint8_t>(index & 0x7F), 0x29};
    Bytes m(head, head + sizeof head);
    m.reserve(sizeof head + count + 1);
    m.insert(m.end(), data, data + count);
    m.push_back(0xF7);
    return m;
}

void caseReplyHandshake(Rig& rig) {
    rig.chooseVirtualPort();
    // A firmware-like image whose packed form ends in a partial block: 2188 bytes pack to 2501.
    Bytes image(2188);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
    Bytes packed = packSevenInEight(image);
    size_t blocks = (packed.size() + BLOCK_BYTES - 1) / BLOCK_BYTES;
    const uint8_t headerType = 0x04, blockType = 0x7F;
    Bytes header = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, headerType, 0x00, 0x18,
                    static_cast<uint8_t>(blocks >> 7 & 0x7F), static_cast<uint8_t>(blocks & 0x7F), 0x29, 0xF7};
    std::vector<Bytes> expected = {header};
    for (size_t k = 0; k < blocks; ++k) {
        size_t from = k * BLOCK_BYTES;
        size_t count = std::min(BLOCK_BYTES, packed.size() - from);
        expected.push_back(blockMessage(&blockType, k, packed.data() + from, count));
    }

    Responder responder(static_cast<int>(blocks));
    MidiInput replies = rig.ports.openReplyInput();
    if (!replies) failCase("reply input not opened: " + describeMidiError(replies.openError()));
    sendOnce(rig, header, TRANSFER_HEADER_PROFILE, "transfer header");
    auto start = Clock::now();
    for (size_t k = 0; k < blocks; ++k) {
        Reply reply = rig.ports.waitForReply(replies, WaitControl{nullptr, {}, WAIT_LIMIT});
        if (reply.outcome != ReplyOutcome::Received)
            failCase("no acknowledgement before block " + std::to_string(k) + " (outcome " +
                     std::to_string(int(reply.outcome)) + "; responder got " +
                     std::to_string(responder.messages().size()) + " messages)");
        if (reply.text != "90 3c 64") failCase("reply before block " + std::to_string(k) + " is \"" + reply.text + "\"");
        if (k == 0 && rig.ports.openTransferOutput() != SendOutcome::Sent) failCase("transfer output not opened");
        rig.ports.writeTransferChunk(expected[k + 1]);
    }
    rig.ports.closeTransferOutput();
    rig.ports.closeInput(replies);
    char buf[120];
    std::snprintf(buf, sizeof buf, "%zu blocks after the header in %.3f s", blocks, secondsSince(start));
    note(buf);

    responder.checkReceived(expected);
}

// The Send File dialog's firmware update: the transfer code sends the header and the blocks of
// a .bin image, each released by the responder's acknowledgement; every block must arrive
// exactly as cut from the packed image.
// How long the update took on a quiet line, for the one under a clock stream.
double quietFirmwareSeconds = 0;

void firmwareTransfer(Rig& rig, bool clock, std::chrono::microseconds clockInterval = std::chrono::microseconds(2500)) {
    rig.chooseVirtualPort();
    // 4000 bytes pack to 4572: four full blocks and one of 572 bytes.
    Bytes image(4000);
    uint32_t x = 12345;
    for (auto& b : image) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);  // all 256 values: the packing carries bit 7
    }
    const std::string path = sendFilePath(LibraryKind::Firmware, "vm-firmware.bin");
    if (FileResult r = ensureFolderOf(path); !r) failCase("cannot create the firmware folder: " + r.error);
    if (FileResult r = writeFileAtomically(path, image); !r) failCase("cannot write the image: " + r.error);

    Bytes packed = packSevenInEight(image);
    const uint8_t blockType = 0x7F;
    size_t blocks = (packed.size() + BLOCK_BYTES - 1) / BLOCK_BYTES;
    std::vector<Bytes> expected = {{0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x04, 0x00, 0x18,
                                    static_cast<uint8_t>(blocks >> 7 & 0x7F), static_cast<uint8_t>(blocks & 0x7F), 0x29,
                                    0xF7}};
    for (size_t k = 0; k < blocks; ++k) {
        size_t from = k * BLOCK_BYTES;
        expected.push_back(blockMessage(&blockType, k, packed.data() + from,
                                        std::min(BLOCK_BYTES, packed.size() - from)));
    }

    struct Listener : SendListener {
        Clock::time_point start = Clock::now();
        std::atomic<bool> stop{false};
        int blocksReported = 0;
        void blockSent(int sent, int) override { blocksReported = sent; }
        void idle() override {
            if (Clock::now() - start > WAIT_LIMIT) stop = true;
        }
    } listener;
    Responder responder(static_cast<int>(blocks));
    // A few hundred clock bytes a second: more than ALSA's pool for the program's input
    // holds during the pause after a block, were the input not read meanwhile.
    if (clock) responder.sendClock(clockInterval);
    listener.start = Clock::now();
    FileSender sender(LibraryKind::Firmware, {"vm-firmware.bin"}, {sendSizeText(image.size())});
    HandshakeResult r = sender.runHandshakeTransfer(rig.ports, listener.stop, &listener);
    const double took = secondsSince(listener.start);
    char buf[200];
    std::snprintf(buf, sizeof buf, "%d of %d blocks sent, %d replies accepted, in %.3f s%s", r.blocksSent,
                  r.blocksTotal, r.repliesAccepted, took,
                  clock ? (" under " + std::to_string(responder.clocksSent()) + " clock bytes").c_str() : "");
    note(buf);
    if (!r.completed())
        failCase("the transfer did not complete: " + r.message + " (responder got " +
                 std::to_string(responder.messages().size()) + " messages)");
    if (r.blocksTotal != static_cast<int>(blocks) || listener.blocksReported != static_cast<int>(blocks))
        failCase("the transfer counted " + std::to_string(r.blocksTotal) + " blocks, expected " + std::to_string(blocks));
    responder.checkReceived(expected);
    if (!clock) quietFirmwareSeconds = took;
    // No longer than on a quiet line (a margin for a busy guest).
    if (clock && quietFirmwareSeconds > 0 && took > quietFirmwareSeconds * 1.25 + 0.5)
        failCase("under a clock stream the update took " + std::to_string(took) + " s, on a quiet line " +
                 std::to_string(quietFirmwareSeconds) + " s");
}

void caseFirmwareTransfer(Rig& rig) { firmwareTransfer(rig, false); }
void caseFirmwareUnderClock(Rig& rig) { firmwareTransfer(rig, true); }
// A clock that fills the line (a byte every 320 us, 3125 a second), three updates in a row.
void caseFirmwareUnderFullLineClock(Rig& rig) {
    for (int run = 0; run < 3; ++run) firmwareTransfer(rig, true, std::chrono::microseconds(320));
}

// The command-line companion on the same ports: it lists them, and a setting file given to
// "send" arrives at the bank asked for.
void caseCliSendToAmidi(Rig& rig) {
    const std::string cli = "/opt/tonarix/tonarix-cli";
    if (access(cli.c_str(), X_OK) != 0) failCase(cli + " is missing");
    rig.chooseVirtualPort();  // only to hold PortMidi's view steady; the command has its own

    const std::string listing = "/tmp/cli-devices.txt";
    Child(std::vector<std::string>{cli, "devices"}, listing).finish(WAIT_LIMIT);
    Bytes text = readFile(listing);
    std::string shown(text.begin(), text.end());
    for (auto& line : {std::string("MIDI inputs"), std::string("MIDI outputs"), std::string(PORT_NAME)})
        if (shown.find(line) == std::string::npos) failCase("\"tonarix-cli devices\" does not show " + line + ": " + shown);

    SettingImage image = settingImageOf(varietySetting());
    if (FileResult r = writeSettingSyx("vm-cli", image); !r) failCase("cannot write the setting file: " + r.error);
    char cwd[512];
    if (!getcwd(cwd, sizeof cwd)) failCase("no working directory");
    const std::string file = std::string(cwd) + "/" + syxPath("vm-cli.syx");
    Bytes expected = buildSettingMessage(image, 0x02);
    AmidiCapture capture;
    Child(std::vector<std::string>{cli, "send", file, "--bank", "3", "--out", PORT_NAME}, "/tmp/cli-send.txt")
        .finish(WAIT_LIMIT);
    Bytes said = readFile("/tmp/cli-send.txt");
    std::istringstream lines(std::string(said.begin(), said.end()));
    for (std::string line; std::getline(lines, line);) note("tonarix-cli: " + line);
    expectEqual(expected, capture.bytes(expected.size()), "amidi -r");
}

// ---------------------------------------------------------------------------------------------
// A sequencer client of the test's own, as a USB keyboard is one: its port comes when it
// starts and goes when it ends (snd_seq_close), as when the cable is pulled.

const char* const OWN_PORT = "Tonarix Test Port";

class SeqClient {
public:
    SeqClient() {
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) failCase("cannot open the sequencer");
        snd_seq_set_client_name(seq_, "Tonarix Test Keyboard");
        port_ = snd_seq_create_simple_port(seq_, OWN_PORT,
                                           SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_WRITE |
                                               SND_SEQ_PORT_CAP_SUBS_WRITE,
                                           SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (port_ < 0) failCase("cannot create the test port");
        // SysEx goes out in events of up to 256 bytes, as ALSA's raw MIDI ports send it.
        snd_midi_event_new(256, &encoder_);
        snd_midi_event_new(4096, &decoder_);
        snd_midi_event_no_status(decoder_, 1);
    }
    ~SeqClient() { end(); }
    SeqClient(const SeqClient&) = delete;
    SeqClient& operator=(const SeqClient&) = delete;

    // The client leaves the sequencer: its port goes away.
    void end() {
        if (!seq_) return;
        snd_seq_close(seq_);
        seq_ = nullptr;
        snd_midi_event_free(encoder_);
        snd_midi_event_free(decoder_);
    }
    bool ended() const { return seq_ == nullptr; }

    // Whether someone has subscribed to the port to read from it (an input opened on it).
    bool hasReader() {
        snd_seq_query_subscribe_t* q = nullptr;
        snd_seq_query_subscribe_alloca(&q);
        snd_seq_addr_t root{static_cast<unsigned char>(snd_seq_client_id(seq_)), static_cast<unsigned char>(port_)};
        snd_seq_query_subscribe_set_root(q, &root);
        snd_seq_query_subscribe_set_type(q, SND_SEQ_QUERY_SUBS_READ);
        snd_seq_query_subscribe_set_index(q, 0);
        return snd_seq_query_port_subscribers(seq_, q) == 0;
    }

    // Bytes to every subscriber, as a keyboard sends them.
    void send(const Bytes& bytes) {
        snd_midi_event_reset_encode(encoder_);
        for (uint8_t b : bytes) {
            snd_seq_event_t ev;
            snd_seq_ev_clear(&ev);
            if (snd_midi_event_encode_byte(encoder_, b, &ev) == 1) {
                snd_seq_ev_set_source(&ev, port_);
                snd_seq_ev_set_subs(&ev);
                snd_seq_ev_set_direct(&ev);
                snd_seq_event_output_direct(seq_, &ev);
            }
        }
    }

    // Waits up to limit for the next complete SysEx written to the port.
    Bytes nextSysEx(std::chrono::seconds limit) {
        const auto start = Clock::now();
        while (Clock::now() - start < limit) {
            if (snd_seq_event_input_pending(seq_, 1) <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            snd_seq_event_t* ev = nullptr;
            if (snd_seq_event_input(seq_, &ev) < 0 || !ev) continue;
            if (ev->type != SND_SEQ_EVENT_SYSEX) continue;
            const auto* p = static_cast<const uint8_t*>(ev->data.ext.ptr);
            pending_.insert(pending_.end(), p, p + ev->data.ext.len);
            auto f7 = std::find(pending_.begin(), pending_.end(), uint8_t{0xF7});
            if (f7 != pending_.end()) {
                Bytes m(pending_.begin(), f7 + 1);
                pending_.erase(pending_.begin(), f7 + 1);
                return m;
            }
        }
        return {};
    }

private:
    snd_seq_t* seq_ = nullptr;
    int port_ = -1;
    snd_midi_event_t* encoder_ = nullptr;
    snd_midi_event_t* decoder_ = nullptr;
    Bytes pending_;
};

bool listedAs(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A port that comes and goes while the program runs: PortMidi lists what was there when it
// started; the port layer hears the sequencer's announcements and re-scans.
void caseOwnPortComesAndGoes(Rig& rig) {
    rig.chooseVirtualPort();
    (void)rig.ports.refreshIfChanged();
    {
        SeqClient keyboard;
        std::vector<std::string> in, out;
        rig.ports.resetDeviceTables(DEVICE_NONE);
        rig.ports.enumerateDevices(in, out);
        note(std::string("without a restart the new port ") + (listedAs(in, OWN_PORT) ? "is" : "is not") + " listed");
        const auto start = Clock::now();
        bool seen = false;
        while (!seen && Clock::now() - start < std::chrono::seconds(2)) {
            rig.ports.refreshIfChanged();
            seen = listedAs(rig.ports.inputNames(), OWN_PORT) && listedAs(rig.ports.outputNames(), OWN_PORT);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!seen) failCase(std::string(OWN_PORT) + " is not listed after it appeared: " + Rig::join(rig.ports.inputNames()));
        char buf[120];
        std::snprintf(buf, sizeof buf, "listed %.3f s after it appeared", secondsSince(start));
        note(buf);
        // Noticing costs one look at the announcements while nothing changes.
        const auto idle = Clock::now();
        int rescans = 0;
        for (int i = 0; i < 1000; ++i) rescans += rig.ports.refreshIfChanged() ? 1 : 0;
        std::snprintf(buf, sizeof buf, "1000 looks with nothing announced: %.3f ms, %d re-scans",
                      secondsSince(idle) * 1000, rescans);
        note(buf);
        keyboard.end();
        const auto gone = Clock::now();
        while (listedAs(rig.ports.inputNames(), OWN_PORT) && Clock::now() - gone < std::chrono::seconds(2)) {
            rig.ports.refreshIfChanged();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (listedAs(rig.ports.inputNames(), OWN_PORT)) failCase(std::string(OWN_PORT) + " is still listed after it went");
    }
    SeqClient again;
    const auto start = Clock::now();
    while (!listedAs(rig.ports.inputNames(), OWN_PORT) && Clock::now() - start < std::chrono::seconds(2)) {
        rig.ports.refreshIfChanged();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!listedAs(rig.ports.inputNames(), OWN_PORT)) failCase(std::string(OWN_PORT) + " is not listed when it is back");
}

// Runs tonarix-cli until it ends; its exit status, what it said, and how long it took after `since`.
struct CliEnd {
    int status = -1;
    std::string said;
    double secondsAfter = 0;
};

CliEnd waitForCli(Child& cli, const std::string& output, Clock::time_point since) {
    int status = 0;
    const auto start = Clock::now();
    for (;;) {
        if (waitpid(cli.pid(), &status, WNOHANG) == cli.pid()) break;
        if (Clock::now() - start > WAIT_LIMIT) failCase(cli.commandLine() + " did not end");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    CliEnd e;
    e.secondsAfter = secondsSince(since);
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    Bytes text = readFile(output);
    e.said.assign(text.begin(), text.end());
    std::istringstream lines(e.said);
    for (std::string line; std::getline(lines, line);) note("tonarix-cli: " + line);
    return e;
}

// The keyboard's client ends halfway through a dump: tonarix-cli receive stops at once with
// the port's name, exit status 1 and no file.
void caseCliReceiveWhenThePortGoes(Rig&) {
    const std::string cli = "/opt/tonarix/tonarix-cli";
    SeqClient keyboard;
    const std::string said = "/tmp/cli-receive-gone.txt", out = "/tmp/cli-received-gone.syx";
    std::remove(out.c_str());
    Child receiver(std::vector<std::string>{cli, "receive", "--in", OWN_PORT, "-o", out, "--timeout", "20"}, said);
    const auto start = Clock::now();
    while (!keyboard.hasReader()) {
        if (!receiver.running() || Clock::now() - start > WAIT_LIMIT) failCase("tonarix-cli receive never listened");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const Bytes dump = buildSettingMessage(settingImageOf(varietySetting()), 0x02);
    keyboard.send(Bytes(dump.begin(), dump.begin() + 300));  // a first chunk of 256 bytes goes
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    keyboard.end();
    const CliEnd e = waitForCli(receiver, said, Clock::now());
    char buf[80];
    std::snprintf(buf, sizeof buf, "ended %.3f s after the port went", e.secondsAfter);
    note(buf);
    if (e.status != 1) failCase("exit status " + std::to_string(e.status) + ", expected 1");
    if (e.said.find("the MIDI input \"" + std::string(OWN_PORT) + "\" went away (unplugged or switched off) before the "
                    "dump was complete") == std::string::npos)
        failCase("the message does not say that the port went away");
    if (access(out.c_str(), F_OK) == 0) failCase("a file was written");
    if (e.secondsAfter > 3) failCase("it took longer than a second (and a slow machine's margin)");
}

// The keyboard's client ends after block 2 of 6 of a firmware update: tonarix-cli firmware
// stops, names the port, says that the instrument waits for a new start, exits 1.
void caseCliFirmwareWhenThePortGoes(Rig&) {
    const std::string cli = "/opt/tonarix/tonarix-cli";
    Bytes image(5250);  // packs to 6000 bytes: six blocks
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 11 + (i >> 4));
    writeFile("/tmp/vm-gone.bin", image);
    SeqClient keyboard;
    const std::string said = "/tmp/cli-firmware-gone.txt";
    Child updater(std::vector<std::string>{cli, "firmware", "/tmp/vm-gone.bin", "--in", OWN_PORT, "--out", OWN_PORT,
                                           "--timeout", "20"},
                  said);
    const Bytes ack = {0x90, 0x3C, 0x64};
    int messages = 0;
    Clock::time_point gone;
    while (!keyboard.ended()) {
        const Bytes m = keyboard.nextSysEx(WAIT_LIMIT);
        if (m.empty()) failCase("no message from tonarix-cli firmware after " + std::to_string(messages));
        ++messages;  // 1: the header, 2: block 1, 3: block 2
        if (messages == 3) {
            keyboard.end();
            gone = Clock::now();
            break;
        }
        keyboard.send(ack);
    }
    const CliEnd e = waitForCli(updater, said, gone);
    char buf[80];
    std::snprintf(buf, sizeof buf, "ended %.3f s after the port went", e.secondsAfter);
    note(buf);
    if (e.status != 1) failCase("exit status " + std::to_string(e.status) + ", expected 1");
    // Gone in the pause after block 2 (the output finds it) or in the wait after it (the input).
    if (e.said.find("went away (unplugged or switched off) during block 2 of 6") == std::string::npos &&
        e.said.find("went away (unplugged or switched off) after block 2 of 6") == std::string::npos)
        failCase("the message does not say after which block the port went away");
    if (e.said.find("The instrument waits for a new start") == std::string::npos)
        failCase("the message does not say how to resume");
    if (e.secondsAfter > 3) failCase("it took longer than a second (and a slow machine's margin)");
}

// tonarix-cli send --verify on real ports: the setting goes out, the instrument's side answers
// with the bank's dump (as the instrument does when its panel asks it to), and the command
// compares: exit 0 when the dump is what went, 1 with the differing assignment when one byte
// of it changed on the way.
void verifiedSendOnce(Rig& rig, bool changed) {
    const std::string cli = "/opt/tonarix/tonarix-cli";
    if (access(cli.c_str(), X_OK) != 0) failCase(cli + " is missing");
    rig.chooseVirtualPort();
    setenv("XDG_DATA_HOME", "/tmp/tonarix-vm-data", 1);
    const SettingImage image = settingImageOf(varietySetting());
    if (FileResult r = writeSettingSyx("vm-verify", image); !r) failCase("cannot write the setting file: " + r.error);
    char cwd[512];
    if (!getcwd(cwd, sizeof cwd)) failCase("no working directory");
    const std::string file = std::string(cwd) + "/" + syxPath("vm-verify.syx");
    const Bytes expected = buildSettingMessage(image, 0x03);

    AmidiCapture capture;
    const std::string said = "/tmp/cli-verify.txt";
    Child sender(std::vector<std::string>{cli, "send", file, "--bank", "4", "--out", PORT_NAME, "--verify", "--in",
                                          PORT_NAME, "--timeout", "30"},
                 said);
    expectEqual(expected, capture.bytes(expected.size()), "the setting as amidi -r received it");
    auto start = Clock::now();
    for (;;) {
        Bytes text = readFile(said);
        if (std::string(text.begin(), text.end()).find("now send the dump of bank 4") != std::string::npos) break;
        if (!sender.running() || Clock::now() - start > WAIT_LIMIT) failCase("tonarix-cli send --verify never asked for the dump");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    DeviceSetting answer = varietySetting();
    if (changed) answer.at(FIRST_KNOB + 3, 2).number = static_cast<std::uint8_t>(answer.at(FIRST_KNOB + 3, 2).number ^ 1);
    Child(std::vector<std::string>{"amidi", "-p", RAW_PORT, "-S",
                                   hexArgument(buildSettingMessage(settingImageOf(answer), 0x03))})
        .finish(WAIT_LIMIT);
    const int status = sender.exitStatus(WAIT_LIMIT);
    Bytes text = readFile(said);
    const std::string output(text.begin(), text.end());
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) note("tonarix-cli: " + line);
    if (!changed && (status != 0 || output.find("verified bank 4") == std::string::npos))
        failCase("the bank's own dump did not verify (status " + std::to_string(status) + ")");
    if (changed && (status != 1 || output.find("1 assignment differs") == std::string::npos ||
                    output.find("K4") == std::string::npos))
        failCase("a dump changed in one byte was not told apart (status " + std::to_string(status) + ")");
}

void caseCliSendVerified(Rig& rig) { verifiedSendOnce(rig, false); }
void caseCliSendVerifyDiffers(Rig& rig) { verifiedSendOnce(rig, true); }

struct Case {
    const char* name;
    void (*run)(Rig&);
};

const Case kCases[] = {
    {"enumerate-devices", caseEnumerate},
    {"refresh-finds-new-port", caseRefreshFindsNewPort},
    {"setting-to-amidi", caseSettingToAmidi},
    {"dump-from-amidi", caseDumpFromAmidi},
    {"dump-with-clock-from-amidi", caseDumpWithClockFromAmidi},
    {"dump-under-20000-clock-bytes", caseDumpUnder20000ClockBytes},
    {"curve-to-amidi", caseCurveToAmidi},
    {"reply-handshake", caseReplyHandshake},
    {"firmware-transfer", caseFirmwareTransfer},
    {"firmware-under-clock", caseFirmwareUnderClock},
    {"firmware-under-full-line-clock", caseFirmwareUnderFullLineClock},
    {"cli-send-to-amidi", caseCliSendToAmidi},
    {"cli-receive-with-clock", caseCliReceiveWithClock},
    {"cli-monitor-hears-controls", caseCliMonitorHearsControls},
    {"listening-wakes-on-arrival", caseListeningWakesOnArrival},
    {"cli-send-verified", caseCliSendVerified},
    {"cli-send-verify-differs", caseCliSendVerifyDiffers},
    {"long-sysex-to-amidi", caseLongToAmidi},
    {"long-sysex-from-amidi", caseLongFromAmidi},
    {"own-port-comes-and-goes", caseOwnPortComesAndGoes},
    {"cli-receive-when-the-port-goes", caseCliReceiveWhenThePortGoes},
    {"cli-firmware-when-the-port-goes", caseCliFirmwareWhenThePortGoes},
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> wanted(argv + 1, argv + argc);
    if (wanted.size() == 1 && wanted[0] == "--list-cases") {
        std::string s;
        for (auto& c : kCases) s += (s.empty() ? "" : " ") + std::string(c.name);
        std::cout << s << std::endl;
        return 0;
    }
    // The library folders are relative to the working directory: use a fresh one.
    const char* workDir = "/tmp/tonarix-vm-work";
    mkdir(workDir, 0755);
    if (chdir(workDir) != 0) {
        std::cout << "cannot enter " << workDir << ": " << std::strerror(errno) << std::endl;
        return 1;
    }
    // PortMidi fixes its device list when it initialises: the ports exist by now.
    Rig rig;
    int failures = 0;
    for (auto& c : kCases) {
        bool run = wanted.empty();
        for (auto& w : wanted) run = run || w == c.name;
        if (!run) continue;
        std::cout << "--- " << c.name << std::endl;
        std::string result = "ok";
        try {
            c.run(rig);
        } catch (const CaseFailure& f) {
            result = "FAIL " + f.why;
        } catch (const std::exception& e) {
            result = std::string("FAIL exception: ") + e.what();
        }
        if (result != "ok") ++failures;
        std::cout << "TONARIX-VM-CASE " << c.name << ": " << result << std::endl;
    }
    return failures == 0 ? 0 : 1;
}
