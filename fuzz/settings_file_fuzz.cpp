// The settings file of the remembered ports (ports.conf), as a user or a broken disk may
// leave it: any bytes.
//
// Invariants:
// - reading never fails hard: a file is either sound (its keys) or damaged, and then
//   nothing is remembered and one line (no line end in it) says why and that nothing is
//   remembered; a file past 64 KiB is damaged by its size;
// - the file as read is the text as parsed (one reader);
// - writing the ports back gives a sound file that reads the same ports and keeps every
//   other top-level key with its value;
// - any port name, whatever bytes it holds, survives being written and read again, and
//   its line is text;
// - tonarix-cli devices starts normally on any such file (exit 0), says at most that one
//   line on its error stream, and marks a remembered port exactly when the file is sound
//   and names it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "cli_run.h"
#include "fuzz_support.h"
#include "midi/remembered_ports.h"
#include "support/simulated_instrument.h"

using namespace tonarix;

namespace {

std::string configFolder;


}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    configFolder = fuzz::workDir() + "/config";  // XDG_CONFIG_HOME of every target
    std::filesystem::create_directories(configFolder + "/tonarix");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    // The first part is a port name for the round trip, the rest the file.
    const std::string name = in.text(40);
    const fuzz::Bytes fileBytes = in.bytes(in.remaining());
    const std::string path = rememberedPortsPath();
    fuzz::check(path == configFolder + "/tonarix/ports.conf", "the settings file is not where it belongs: " + path);
    fuzz::putFile(path, fileBytes);

    const RememberedPortsFile file = loadRememberedPorts(path);
    KeyValues parsed;
    std::string why;
    const bool sound = fileBytes.size() <= MAX_SETTINGS_FILE_SIZE &&
                       parseKeyValueText(std::string(fileBytes.begin(), fileBytes.end()), parsed, why);
    fuzz::check(sound == file.problem.empty(), "the file and its text disagree: " + file.problem + " / " + why);
    if (!sound) {
        fuzz::check(file.ports.input.empty() && file.ports.output.empty(), "a damaged file remembered a port");
        fuzz::check(file.problem.find('\n') == std::string::npos, "the damage takes more than one line");
        fuzz::check(file.problem.find("no MIDI port is remembered") != std::string::npos,
                    "the damage does not say that nothing is remembered: " + file.problem);
        fuzz::check(parsed.empty(), "a damaged text gave keys");
    } else {
        fuzz::check(file.ports.input == parsed[REMEMBERED_INPUT_KEY] && file.ports.output == parsed[REMEMBERED_OUTPUT_KEY],
                    "the ports are not the file's keys");
    }

    // tonarix-cli on the same file.
    {
        const fuzz::CliOutcome r = fuzz::runCliCaptured({"devices", "--format", "tsv"}, [](CliContext& ctx) {
            ctx.makeDriver = [] { return std::make_unique<SimulatedInstrument>(); };
        });
        fuzz::check(r.status == CLI_OK, "devices failed on a settings file");
        fuzz::check(fuzz::lineCount(r.err) == (sound ? 0u : 1u), "devices said " + r.err);
        const bool marked = r.out.find("\tremembered\n") != std::string::npos;
        fuzz::check(marked == (sound && (!file.ports.input.empty() || !file.ports.output.empty())),
                    "devices marks a port the file does not remember, or misses one");
    }

    // Written back: sound, the same ports, every other key kept.
    if (sound) {
        fuzz::check(static_cast<bool>(writeRememberedPorts(path, file.ports)), "the ports cannot be written back");
        const RememberedPortsFile again = loadRememberedPorts(path);
        fuzz::check(again.problem.empty(), "the file written back is damaged: " + again.problem);
        fuzz::check(again.ports.input == file.ports.input && again.ports.output == file.ports.output,
                    "the ports changed when written back");
        KeyValues kept;
        fuzz::check(static_cast<bool>(readKeyValueFile(path, kept)), "the file written back cannot be read");
        fuzz::check(kept == parsed || [&] {
            KeyValues expected = parsed;
            expected[REMEMBERED_INPUT_KEY] = file.ports.input;
            expected[REMEMBERED_OUTPUT_KEY] = file.ports.output;
            return kept == expected;
        }(), "keys were lost or changed when the file was written back");
    }

    // Any name round-trips, and its line is text.
    fuzz::check(unescapeConfigValue(escapeConfigValue(name)) == name, "a name does not survive its escape");
    fuzz::check(static_cast<bool>(writeRememberedPorts(path, {name, "out"})), "a name cannot be written");
    const RememberedPortsFile named = loadRememberedPorts(path);
    fuzz::check(named.problem.empty(), "a written name made the file damaged: " + named.problem);
    fuzz::check(named.ports.input == name, "a name came back changed");
    return 0;
}
