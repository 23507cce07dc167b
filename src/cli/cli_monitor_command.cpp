// tonarix-cli monitor: what the instrument plays, one line a message, for a musician who
// wants to see what a control sends (and, with --setting, which control of a setting
// that is) and for scripts.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/cli_ports.h"
#include "midi/heard_message_text.h"
#include "midi/listen_wake.h"
#include "midi/midi_input_rules.h"
#include "midi/midi_listener.h"
#include "midi/remembered_ports.h"
#include "model/file_kind.h"
#include "model/message_text.h"
#include "model/sent_message.h"
#include "model/setting_format.h"

namespace tonarix {

namespace {

constexpr const char* CMD = "monitor";
// What Ctrl-C ends the command with, as a shell reports a program ended by SIGINT.
constexpr int CLI_INTERRUPTED = 130;
// The longest wait on a quiet input's arrival descriptor: a look now and then in case a
// wake-up was missed (a port that fails without an announcement).
constexpr std::chrono::microseconds QUIET_WAIT = std::chrono::seconds(1);

// poll(2) on the descriptor; whether it became readable (Ctrl-C ends the wait early). A
// descriptor that fails is slept beside, so that it cannot make the wait spin.
bool waitReadable(MidiDriver& driver, int fd, std::chrono::microseconds wait) {
    pollfd p{fd, POLLIN, 0};
    const int ms = static_cast<int>(std::max<std::chrono::microseconds::rep>(1, (wait.count() + 999) / 1000));
    if (::poll(&p, 1, ms) <= 0) return false;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
        driver.sleep(wait);
        return false;
    }
    return (p.revents & POLLIN) != 0;
}

// The setting --setting names, read and judged as show reads it.
int readSetting(const CliCall& call, const std::string& path, CliContext& ctx, DeviceSetting& setting) {
    std::vector<std::uint8_t> bytes;
    ReadFailure why = ReadFailure::None;
    const FileResult r = readCliInput(path, FileUse::Setting, bytes, ctx, &why);
    if (!r) {
        ctx.err << call.prefix() << r.error << "\n";
        return why == ReadFailure::TooLarge ? CLI_FAILED : CLI_USAGE;
    }
    const SettingFileVerdict verdict = judgeSettingFile(bytes, isStandardInput(path) ? std::string() : path);
    if (!verdict.usable()) return call.failure(ctx, notASettingFile(cliInputName(path), verdict.problem));
    applySettingImage(setting, verdict.image);
    return CLI_OK;
}

}  // namespace

int cliMonitor(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    const auto usageError = [&](const std::string& why) { return call.usageError(ctx, why); };
    const auto failure = [&](const std::string& why) { return call.failure(ctx, why); };
    const std::optional<PortSpec> inPort =
        portSpecFor(p.value("--in"), PortSide::Input, p.has("--in") ? RememberedPorts{} : rememberedPortsFor(call, ctx));
    if (!inPort)
        return usageError(
            tx("--in names the MIDI input to listen on (left out, it is the port chosen last "
               "with Device in the editor; none is remembered)"));
    long count = 0;
    if (p.has("--count") && !parseWholeNumber(*p.value("--count"), 1, 1000000000L, count))
        return usageError(fill(tx("--count takes a number of messages from 1, not {value}"),
                               {{"value", quotedText(*p.value("--count"))}}));
    std::chrono::milliseconds timeout{0};
    if (p.has("--timeout") && !parseSeconds(*p.value("--timeout"), timeout))
        return usageError(notSeconds(*p.value("--timeout")));
    const bool realTime = p.flags.count("--realtime") != 0;
    std::optional<DeviceSetting> setting;
    if (const std::string* path = p.value("--setting")) {
        setting.emplace();
        if (const int status = readSetting(call, *path, ctx, *setting); status != CLI_OK) return status;
    }

    auto session = CliMidiSession::open(ctx, CMD, &*inPort, nullptr);
    if (!session) return CLI_FAILED;
    InterruptGuard interrupt;
    MidiPorts& ports = session->ports();
    MidiDriver& driver = session->driver();
    MidiListener listener(ports, realTime ? LISTEN_FILTER_NONE : LISTEN_FILTER_ALL_REALTIME);
    std::string why;
    if (!listener.start(why)) return failure(why);
    ctx.err << "tonarix-cli monitor: "
            << (timeout.count()
                    ? fill(tx("listening on {port} until {seconds} pass without a message (Ctrl-C stops)"),
                           {{"port", quotedText(session->inputName())}, {"seconds", secondsText(timeout)}})
                    : fill(tx("listening on {port} (Ctrl-C stops)"),
                           {{"port", quotedText(session->inputName())}}))
            << "\n";

    const std::chrono::microseconds start = driver.now();
    std::chrono::microseconds lastHeard = start;
    PollPacer pacer;
    ListenWake wake;
    std::vector<HeardMessage> heard;
    std::vector<std::string> notices;
    long printed = 0;
    while (true) {
        if (interrupt.interrupted()) return CLI_INTERRUPTED;
        heard.clear();
        notices.clear();
        listener.poll(heard, notices);
        for (const std::string& n : notices) ctx.err << "tonarix-cli monitor: " << n << "\n";
        const std::chrono::microseconds now = driver.now();
        bool any = false;
        for (const HeardMessage& m : heard) {
            if (isRealTimeKind(m.kind) && !realTime) continue;
            if (m.kind == HeardKind::SystemCommon && !realTime) continue;
            const std::vector<ControlLayer> controls =
                setting ? controlsSending(*setting, heardKey(m)) : std::vector<ControlLayer>{};
            const double seconds = std::chrono::duration<double>(now - start).count();
            ctx.out << monitorLine(seconds, m, setting.has_value(), controls) << "\n";
            any = true;
            if (count && ++printed >= count) {
                ctx.out.flush();
                return CLI_OK;
            }
        }
        if (any) {
            // A pipe sees every line as it comes.
            ctx.out.flush();
            lastHeard = now;
            pacer.dataArrived();
        }
        if (timeout.count() && now - lastHeard >= timeout) return CLI_OK;
        const int arrival = listener.arrivalDescriptor();
        if (arrival < 0) {
            driver.sleep(pacer.next());
            continue;
        }
        // The editor's rule: while messages come and a short while after, the sleeps as
        // without a descriptor; once the instrument is quiet, a wait that only an arrival,
        // a port that comes or goes, Ctrl-C or the end of --timeout ends. The descriptor
        // is cleared before every read, so that it never fills up.
        switch (wake.afterRead(std::chrono::steady_clock::now(), any || !notices.empty(), true, false)) {
            case ListenWake::Next::ClearAndRead: break;
            case ListenWake::Next::Tick: driver.sleep(pacer.next()); break;
            case ListenWake::Next::Wait: {
                std::chrono::microseconds wait = QUIET_WAIT;
                if (timeout.count())
                    wait = std::min(wait, std::max(std::chrono::microseconds(1000), timeout - (now - lastHeard)));
                if (waitReadable(driver, arrival, wait)) wake.woken(std::chrono::steady_clock::now());
                break;
            }
        }
        listener.clearArrival();
    }
}

}  // namespace tonarix
