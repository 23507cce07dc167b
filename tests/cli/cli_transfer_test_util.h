// Running the transfer commands of tonarix-cli in-process against a simulated instrument
// that the test keeps, so it can script the instrument and look at what it received.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_ports.h"
#include "cli/cli_signals.h"
#include "model/atomic_file.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"

namespace tonarix {
namespace clitest {

using Bytes = std::vector<std::uint8_t>;

// Hands the command a driver while the test keeps the simulator (the command destroys
// its driver when it ends), with hooks for faults the simulator does not script.
struct DriverHooks {
    std::function<void(int)> onPoll;       // before the n-th poll (counting from 1)
    std::function<void(int)> onWriteSysEx;  // after the n-th SysEx write
    std::function<void(int)> onSleep;      // before the n-th sleep (a wait between polls, a pause)
    int failOutputOpensFrom = 0;            // the n-th output open and later ones fail (0: never)
    bool arrivalDescriptors = false;        // the simulator's arrival descriptors reach the command
    int polls = 0;
    int writes = 0;
    int sleeps = 0;
    int outputOpens = 0;
};

class ForwardingDriver : public MidiDriver {
public:
    ForwardingDriver(MidiDriver& target, DriverHooks& hooks) : t_(target), h_(hooks) {}
    int initialize() override { return t_.initialize(); }
    int terminate() override { return t_.terminate(); }
    int countDevices() override { return t_.countDevices(); }
    std::optional<MidiDeviceInfo> deviceInfo(int id) override { return t_.deviceInfo(id); }
    int openInput(MidiStream* s, int id, int32_t size) override { return t_.openInput(s, id, size); }
    int openOutput(MidiStream* s, int id, int32_t size, int32_t latency) override {
        ++h_.outputOpens;
        if (h_.failOutputOpensFrom > 0 && h_.outputOpens >= h_.failOutputOpensFrom) {
            *s = nullptr;
            return MIDI_HOST_ERROR;
        }
        return t_.openOutput(s, id, size, latency);
    }
    int setFilter(MidiStream s, int32_t f) override { return t_.setFilter(s, f); }
    int poll(MidiStream s) override {
        if (h_.onPoll) h_.onPoll(++h_.polls);
        return t_.poll(s);
    }
    int read(MidiStream s, MidiEvent* e, int32_t n) override { return t_.read(s, e, n); }
    int writeSysEx(MidiStream s, int32_t when, const uint8_t* m, size_t n) override {
        const int rc = t_.writeSysEx(s, when, m, n);
        if (h_.onWriteSysEx) h_.onWriteSysEx(++h_.writes);
        return rc;
    }
    int writeSysExPart(MidiStream s, int32_t when, const uint8_t* m, size_t n) override {
        return t_.writeSysExPart(s, when, m, n);
    }
    int close(MidiStream s) override { return t_.close(s); }
    int arrivalDescriptor(MidiStream s) override { return h_.arrivalDescriptors ? t_.arrivalDescriptor(s) : -1; }
    void clearArrival(MidiStream s) override { t_.clearArrival(s); }
    uint64_t portChanges() override { return t_.portChanges(); }
    bool devicePresent(int id) override { return t_.devicePresent(id); }
    std::string unavailableReason() override { return t_.unavailableReason(); }
    int startClock(int ms) override { return t_.startClock(ms); }
    std::chrono::microseconds now() override { return t_.now(); }
    void sleep(std::chrono::microseconds d) override {
        if (h_.onSleep) h_.onSleep(++h_.sleeps);
        t_.sleep(d);
    }
    void pauseTaken(std::chrono::microseconds d) override { t_.pauseTaken(d); }

private:
    MidiDriver& t_;
    DriverHooks& h_;
};

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

class CliTransferTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(sim.openStreamCount(), 0) << "every stream is closed on every way out";
        // Ctrl-C gets its usual meaning back once a command has ended.
        struct sigaction now {};
        sigaction(SIGINT, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }

    CliRun run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        CliContext ctx{out, err, [this] { return std::make_unique<ForwardingDriver>(sim, hooks); }};
        CliRun r;
        r.status = runCli(args, ctx);
        r.out = out.str();
        r.err = err.str();
        // A test run stopped from outside (timeout's SIGTERM) ends, whatever waits next.
        if (requestedEndingSignal() == SIGTERM) endAsSignalled(SIGTERM);
        return r;
    }

    static void write(const std::string& path, const Bytes& bytes) {
        ASSERT_TRUE(writeFileAtomically(path, bytes)) << path;
    }
    static Bytes read(const std::string& path) {
        Bytes b;
        EXPECT_TRUE(readWholeFile(path, b)) << path;
        return b;
    }
    // The files in the working directory (the test's own folder), sorted.
    std::vector<std::string> filesHere() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    SimulatedInstrument sim;
    DriverHooks hooks;
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
};

}  // namespace clitest
}  // namespace tonarix
