// The firmware transfer of the Send File dialog, from the image file in the library to
// the simulated instrument, with the instrument's answers taken from the input: the
// right acknowledgement, silence, wrong notes and other messages, clock and active
// sensing, several answers at once, or unplugging itself. The user gives up (Cancel)
// when the dialog says the instrument is silent, or at any moment the input picks.
//
// Invariants, against a model of the handshake run on the same answers:
// - the instrument gets the header and then blocks 0, 1, 2 ... in order, each exactly
//   its part of the packed image, none twice, none past the last;
// - every block is released by exactly one accepted acknowledgement ("90 3c 33" or
//   "90 3c 64"), nothing else releases one; the outcome (completed, cancelled, input
//   lost), the blocks sent and the replies accepted and ignored are the model's;
// - an update that did not complete says why; the image file is unchanged; the reply
//   input and the transfer output are closed.
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "fuzz_support.h"
#include "midi/midi_ports.h"
#include "transfer/sendfile.h"

#define SETTING_PAYLOAD_SIZE SIM_SETTING_PAYLOAD_SIZE
#define SETTING_MESSAGE_SIZE SIM_SETTING_MESSAGE_SIZE
#include "support/simulated_instrument.h"
#undef SETTING_PAYLOAD_SIZE
#undef SETTING_MESSAGE_SIZE
#include "model/setting_format.h"

using namespace tonarix;

namespace {

constexpr int MAX_ANSWERS = 16;

bool isAck(std::uint32_t m) {
    return messageStatus(m) == 0x90 && messageData1(m) == 0x3C && (messageData2(m) == 0x33 || messageData2(m) == 0x64);
}

bool filteredByReplyInput(std::uint32_t m) {
    const std::uint8_t status = messageStatus(m);
    return (status & 0x80) && (INPUT_FILTER & midiFilterBit(status));
}

struct Model {
    HandshakeOutcome outcome = HandshakeOutcome::Completed;
    int blocks = 0;
    int accepted = 0;
    int ignored = 0;
    int recorded = 0;  // blocks the instrument got (written before it vanished)
};

// The handshake on these answers: answer j comes when message j arrives (0 the header,
// k + 1 block k); vanishAt: the message at which the instrument unplugs itself.
Model model(int total, const std::vector<std::vector<std::uint32_t>>& plan, int vanishAt) {
    Model m;
    std::deque<std::uint32_t> queue;
    bool dead = false;
    auto arrive = [&](int j) {
        if (dead) return;
        if (j == vanishAt) {
            // Unplugged as message j arrives: nothing comes any more, but what came before
            // was read during the pauses after the writes and is still answered.
            dead = true;
            return;
        }
        const std::vector<std::uint32_t> answer =
            j < static_cast<int>(plan.size()) ? plan[static_cast<std::size_t>(j)]
                                              : std::vector<std::uint32_t>{makeMessage(0x90, 0x3C, 0x64)};
        for (auto e : answer)
            if (!filteredByReplyInput(e)) queue.push_back(e);
    };
    arrive(0);
    for (;;) {
        if (queue.empty()) {
            // Silent: the user gives up; gone: the input is lost.
            m.outcome = dead ? HandshakeOutcome::InputLost : HandshakeOutcome::Cancelled;
            return m;
        }
        const std::uint32_t reply = queue.front();
        queue.pop_front();
        if (!isAck(reply)) {
            ++m.ignored;
            continue;
        }
        ++m.accepted;
        // An acknowledgement read before the instrument went releases a block whose write
        // then fails: the output is lost.
        if (dead) {
            m.outcome = HandshakeOutcome::OutputLost;
            return m;
        }
        ++m.blocks;
        ++m.recorded;
        arrive(m.blocks);
        if (m.blocks == total) return m;  // the last block is not waited for
    }
}

struct Listener : SendListener {
    std::atomic<bool>* stop = nullptr;
    int stopAtIdle = 0;
    int idles = 0;
    int shownBlocks = 0;
    void blockSent(int sent, int) override { shownBlocks = sent; }
    void instrumentSilent(int, int) override { *stop = true; }
    void idle() override {
        if (++idles == stopAtIdle) *stop = true;
    }
};

const char* name(HandshakeOutcome o) {
    switch (o) {
        case HandshakeOutcome::Completed: return "Completed";
        case HandshakeOutcome::FileProblem: return "FileProblem";
        case HandshakeOutcome::NoDevice: return "NoDevice";
        case HandshakeOutcome::InputFailed: return "InputFailed";
        case HandshakeOutcome::OutputFailed: return "OutputFailed";
        case HandshakeOutcome::Cancelled: return "Cancelled";
        case HandshakeOutcome::InputLost: return "InputLost";
        case HandshakeOutcome::OutputLost: return "OutputLost";
    }
    return "?";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Set-up: image size (2 bytes), Cancel at an idle call (0: never), then one answer
    // after another: 0 the acknowledgement, 1 silence, 2 up to 4 messages of the input,
    // 3 noise and the acknowledgement, 4 unplugged at this message.
    fuzz::Reader in(data, size);
    const std::size_t imageSize = static_cast<std::size_t>(in.range(0, 6000));
    const int stopAtIdle = in.range(0, 255) < 200 ? 0 : in.range(1, 400);
    std::vector<std::vector<std::uint32_t>> plan;
    int vanishAt = -1;
    while (in.remaining() > 0 && static_cast<int>(plan.size()) < MAX_ANSWERS && vanishAt < 0) {
        std::vector<std::uint32_t> answer;
        switch (in.range(0, 4)) {
            case 0:
                answer.push_back(makeMessage(0x90, 0x3C, in.flag() ? 0x33 : 0x64));
                break;
            case 1:
                break;
            case 2:
                for (int k = in.range(1, 4); k > 0; --k) {
                    const std::uint8_t s = in.byte(), d1 = in.byte(), d2 = in.byte();
                    answer.push_back(makeMessage(s, d1, d2));
                }
                break;
            case 3:
                for (int k = in.range(0, 20); k > 0; --k)
                    answer.push_back(in.flag() ? makeMessage(in.flag() ? 0xF8 : 0xFE)
                                               : makeMessage(0x90, static_cast<std::uint8_t>(in.byte() & 0x7F), 64));
                answer.push_back(makeMessage(0x90, 0x3C, 0x64));
                break;
            case 4:
                vanishAt = static_cast<int>(plan.size());
                break;
        }
        if (vanishAt < 0) plan.push_back(answer);
    }

    fuzz::Bytes image(imageSize);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 31 + (i >> 7));
    fuzz::putFile("Korvo/bin/fw.bin", image);

    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports(sim, notifier);
    chooseDevices(ports);
    sim.setAckPlan(plan);
    if (vanishAt >= 0) sim.setVanishAfter(vanishAt);

    std::atomic<bool> stop{false};
    Listener listener;
    listener.stop = &stop;
    listener.stopAtIdle = stopAtIdle;
    FileSender sender(LibraryKind::Firmware, {"fw.bin"}, {"?"});
    const HandshakeResult r = sender.runHandshakeTransfer(ports, stop, &listener);

    fuzz::check(sim.openStreamCount() == 0, "a stream stayed open after the transfer");
    fuzz::check(!ports.transferOutputOpen(), "the transfer output stayed open");
    fuzz::Bytes after;
    fuzz::check(fuzz::getFile("Korvo/bin/fw.bin", after) && after == image, "the image file changed");
    fuzz::check(r.completed() == r.message.empty(), std::string("outcome ") + name(r.outcome) + " with message \"" +
                                                        r.message + "\"");

    const auto sent = sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT);
    if (imageSize == 0) {
        fuzz::check(r.outcome == HandshakeOutcome::FileProblem, "an empty image was not refused");
        fuzz::check(sent.empty() && sim.opens().empty(), "an empty image started a transfer");
        return 0;
    }
    const fuzz::Bytes packed = packSevenInEight(image);
    const int total = static_cast<int>((packed.size() + TRANSFER_BLOCK_SIZE - 1) / TRANSFER_BLOCK_SIZE);
    fuzz::check(!sent.empty() && sent[0].bytes == transferHeaderMessage(total), "the header is not the first message");
    fuzz::check(static_cast<int>(sent.size()) - 1 <= r.blocksSent, "the instrument got more blocks than were sent");
    std::vector<std::uint8_t> frame;
    for (std::size_t k = 1; k < sent.size(); ++k) {
        const std::size_t start = (k - 1) * TRANSFER_BLOCK_SIZE;
        fuzz::check(start < packed.size(), "a block past the end of the image");
        frameTransferBlock(static_cast<int>(k - 1), packed.data() + start,
                           std::min(TRANSFER_BLOCK_SIZE, packed.size() - start), frame);
        fuzz::check(sent[k].bytes == frame, "block " + std::to_string(k - 1) + " is not its part of the image");
    }
    // A block the output lost was released by its acknowledgement but did not go.
    fuzz::check(r.repliesAccepted == r.blocksSent + (r.outcome == HandshakeOutcome::OutputLost ? 1 : 0),
                "a block went without exactly one acknowledgement");
    fuzz::check(listener.shownBlocks == r.blocksSent, "the progress does not show the blocks sent");

    const Model m = model(total, plan, vanishAt);
    const std::string got = std::string(name(r.outcome)) + " after " + std::to_string(r.blocksSent) + " blocks, " +
                            std::to_string(r.repliesIgnored) + " ignored";
    const std::string want = std::string(name(m.outcome)) + " after " + std::to_string(m.blocks) + " blocks, " +
                             std::to_string(m.ignored) + " ignored";
    if (stopAtIdle == 0 || r.outcome != HandshakeOutcome::Cancelled) {
        fuzz::check(got == want, "the transfer ended " + got + "; the handshake gives " + want);
        fuzz::check(static_cast<int>(sent.size()) - 1 == m.recorded, "the instrument got another number of blocks");
    } else {
        // Cancelled by the user somewhere on the way: a prefix of the model's run.
        fuzz::check(r.blocksSent <= m.blocks, "a cancelled transfer sent more than the handshake allows: " + got);
    }
    return 0;
}
