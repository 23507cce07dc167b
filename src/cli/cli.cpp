#include "cli/cli.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

#include "model/atomic_file.h"
#include "version.h"

namespace tonarix {

namespace {

// Kept in step with the manual page tonarix-cli(1), which a test holds against it.
const std::vector<CliCommandEntry> kCommands = {
    {"defaults", "defaults [-o FILE|-]", "write the start-up default setting message",
     "  -o FILE     write it to FILE, replaced in one piece\n"
     "  -o -        write it to standard output, even when that is a terminal\n"
     "              (without -o it goes to standard output unless that is a terminal)\n",
     "tonarix-cli defaults -o Default.syx\n", cliDefaults},
    {"show", "show FILE|-", "list the assignments of a setting file",
     "  FILE        a setting message (.syx) or a raw setting image; - reads standard input\n"
     "\nOne line per control and layer, tab-separated: control, layer, data type, channel,\n"
     "number, name.\n",
     "tonarix-cli show Korvo/syx/Live1.syx\n"
     "tonarix-cli defaults | tonarix-cli show -\n",
     cliShow},
    {"diff", "diff A B", "list the assignments in which two setting files differ",
     "  A, B        setting files (.syx messages or raw setting images)\n"
     "\nThe differing assignments in the words of show, < for A and > for B. Exit status 0 when\n"
     "the settings are equal, 1 when they differ, 2 when a file is unreadable or refused.\n",
     "tonarix-cli diff Korvo/syx/Live1.syx Korvo/syx/Live2.syx\n", cliDiff},
    {"check", "check FILE|-", "tell what a file is and whether it is well-formed",
     "  FILE        a setting message, raw setting image, curve file or firmware image;\n"
     "              - reads standard input\n"
     "\nExit status 0 when it is well-formed, 1 when it is not.\n",
     "tonarix-cli check bank4.syx\n", cliCheck},
    {"lint", "lint FILE...\nlint --rules", "list what in a setting a musician should check before the gig",
     "  FILE...     setting files (.syx messages or raw setting images); - reads standard input\n"
     "  --rules     list the rules instead: the rule, a tab, what it looks for\n"
     "\nOne line per finding, tab-separated: layer (1-3, or - for every layer), controls\n"
     "(comma-separated), rule, and why it matters; with several files the file comes first.\n"
     "Exit status 0 when there is nothing to check, 1 when there is (or a file is refused).\n",
     "tonarix-cli lint Korvo/syx/Live1.syx\n", cliLint},
    {"sheet", "sheet FILE|- -o OUT.pdf|OUT.png|OUT.html [--paper a4|letter] [--layer N] [--title NAME]",
     "draw a setting's sheet: what every control sends, layer by layer, to print or keep",
     "  FILE        a setting message (.syx) or a raw setting image; - reads standard input\n"
     "  -o OUT      the sheet, replaced in one piece: a PDF (a page per layer), a PNG (the\n"
     "              pages one under the other) or an HTML page, told by the name's end\n"
     "  --paper P   a4 (default) or letter, landscape\n"
     "  --layer N   only layer N (1-3)\n"
     "  --title T   the name printed on top (default: the file's name)\n"
     "\nEvery control is labelled with what it sends; the setting checker's findings are\n"
     "marked on the controls and listed on each page. No display is needed.\n",
     "tonarix-cli sheet Korvo/syx/Live1.syx -o Live1.pdf --paper letter\n", cliSheet},
    {"devices", "devices", "list the MIDI inputs and outputs as the device dialog shows them",
     "The list positions and names are what --in and --out take.\n", "tonarix-cli devices\n", cliDevices},
    {"curve",
     "curve [--message] X0 X1 X2 X3 X4 X5 X6 Y0 Y1 Y2 Y3 Y4 Y5 Y6\n"
     "curve [--message] --builtin NAME\n"
     "curve [--message] FILE.crv|-",
     "print a velocity curve's 128 table entries (or its message)",
     "  X0..X6 Y0..Y6   seven key points: the inputs, then the outputs, 0-127\n"
     "  --builtin NAME  a built-in curve (Normal, Hard1, ...)\n"
     "  FILE.crv        a curve file; - reads standard input\n"
     "  --message       print the curve's message in hexadecimal instead of the table\n",
     "tonarix-cli curve --builtin Hard1\n", cliCurve},
    {"send", "send FILE... --bank N [--out PORT] [--pace BYTES:MS] [--verify [--in PORT] [--timeout SECONDS]]",
     "send setting files to banks N, N+1, ... of the instrument",
     "  FILE...     setting messages (.syx) or raw setting images; - reads one from\n"
     "              standard input\n"
     "  --bank N    the bank (1-10) the first file replaces; the next file goes to N+1\n"
     "  --out PORT  the MIDI output: a list position or part of a name (see devices);\n"
     "              left out, the one chosen last with Device in the editor\n"
     "  --pace BYTES:MS\n"
     "              pieces of at most BYTES bytes, MS milliseconds apart, for an\n"
     "              interface that drops fast SysEx (0:0 whole messages); left out,\n"
     "              the pace remembered with the port in the Device dialog\n"
     "  --verify    after each file, wait for the bank's dump (send it from the\n"
     "              instrument) and compare it with what was sent\n"
     "  --in PORT   the MIDI input the dump comes on (left out: the one chosen last)\n"
     "  --timeout SECONDS  how long to wait for each dump (default 60)\n"
     "\nEvery file is checked before anything is sent. With --verify the exit status is 0\n"
     "only when every bank's dump matched; the differing assignments are listed.\n",
     "tonarix-cli send bank4.syx --bank 4 --out korvo\n"
     "tonarix-cli send bank4.syx --bank 4 --verify --timeout 30\n", cliSend},
    {"send-curve", "send-curve (--builtin NAME | FILE.crv|- | X0 X1 X2 X3 X4 X5 X6 Y0 Y1 Y2 Y3 Y4 Y5 Y6) [--out PORT] [--pace BYTES:MS]",
     "send a velocity curve to the instrument",
     "  --builtin NAME  a built-in curve, in any case (normal, Hard1, ...)\n"
     "  FILE.crv        a curve file; - reads standard input\n"
     "  X0..X6 Y0..Y6   seven key points: the inputs, then the outputs, 0-127\n"
     "  --out PORT      the MIDI output: a list position or part of a name; left out,\n"
     "                  the one chosen last with Device in the editor\n"
     "  --pace BYTES:MS pieces of at most BYTES bytes, MS milliseconds apart, for an\n"
     "                  interface that drops fast SysEx (0:0 whole messages); left out,\n"
     "                  the pace remembered with the port in the Device dialog\n",
     "tonarix-cli send-curve --builtin Hard1 --out korvo\n", cliSendCurve},
    {"receive", "receive [--in PORT] [-o FILE|FOLDER|-] [--timeout SECONDS]\n"
     "receive --all -o FOLDER [--replace] [--in PORT] [--timeout SECONDS]",
     "wait for one setting dump and write it (default: bankN.syx)",
     "  --in PORT          the MIDI input: a list position or part of a name; left out,\n"
     "                     the one chosen last with Device in the editor\n"
     "  -o FILE            write the dump to FILE, replaced in one piece\n"
     "  -o FOLDER          write it into FOLDER as bankN.syx, after the bank it names\n"
     "                     (default: the working folder)\n"
     "  -o -               write it to standard output\n"
     "  --timeout SECONDS  give up after this long (default: wait until Ctrl-C)\n"
     "  --all              back up every bank: keep receiving until the dumps of all ten\n"
     "                     banks have come, in any order, each into FOLDER/bankN.syx\n"
     "                     (--timeout: the longest silence between two dumps)\n"
     "  --replace          with --all: replace bank files already in FOLDER\n",
     "tonarix-cli receive --in korvo -o backup/ --timeout 60\n"
     "tonarix-cli receive --all -o backup/ --timeout 120\n", cliReceive},
    {"firmware", "firmware FILE.bin|- [--in PORT] [--out PORT] [--timeout SECONDS] [--pace BYTES:MS]",
     "update the instrument's firmware, block by block",
     "  FILE.bin           the firmware image; - reads standard input\n"
     "  --in PORT          the MIDI input the instrument acknowledges on\n"
     "  --out PORT         the MIDI output of the instrument\n"
     "                     (left out: the ports chosen last with Device in the editor)\n"
     "  --timeout SECONDS  the longest wait for one acknowledgement (default: none)\n"
     "  --pace BYTES:MS    pieces of at most BYTES bytes, MS milliseconds apart (0:0 whole\n"
     "                     blocks); left out, the pace remembered with the port\n"
     "\nCtrl-C stops between blocks; the instrument then waits for a new start.\n",
     "tonarix-cli firmware update.bin --in korvo --out korvo --timeout 10\n", cliFirmware},
    {"monitor", "monitor [--in PORT] [--setting FILE] [--count N] [--timeout SECONDS] [--realtime]",
     "print what the instrument plays, one line a message",
     "  --in PORT          the MIDI input: a list position or part of a name; left out,\n"
     "                     the one chosen last with Device in the editor\n"
     "  --setting FILE     name the controls of this setting that send each message\n"
     "  --count N          end after N messages\n"
     "  --timeout SECONDS  end after this long without a message (default: until Ctrl-C)\n"
     "  --realtime         also print clock, start, continue, stop, active sensing, reset\n"
     "\nOne line a message, tab-separated: seconds since the start, channel (-- for system\n"
     "messages), kind (note-on, note-off, cc, program, pitch-bend, channel-pressure,\n"
     "poly-pressure, sysex, ...), number (for sysex the byte count; - where none), value\n"
     "(pitch bend -8192..8191; - where none), and with --setting the controls as K4/2\n"
     "(control/layer; /- for a control without layers; - for none). A port that goes away\n"
     "is listened to again when it is back. Exit status 0 after N messages or the time-out,\n"
     "130 on Ctrl-C.\n",
     "tonarix-cli monitor --in korvo --setting bank4.syx\n", cliMonitor},
    {"selftest", "selftest [--in PORT] [--out PORT] [--pace BYTES:MS]",
     "test the MIDI interface with its output looped back to its input",
     "  --in PORT        the input the output is looped back to (a cable from MIDI Out\n"
     "                   to MIDI In, or a loopback port); left out, the remembered one\n"
     "  --out PORT       the output to test; left out, the remembered one\n"
     "  --pace BYTES:MS  the pace to test (left out: the one remembered with the port)\n"
     "\nSends a test SysEx of every 7-bit byte value and reads it back: exit status 0 when\n"
     "it came back whole, 1 when bytes were lost or changed or nothing came back.\n",
     "tonarix-cli selftest --in \"um-one\" --out \"um-one\" --pace 256:20\n", cliSelftest},
    {"history", "history [--bank N] [--limit K]\nhistory --export ID -o FILE",
     "list the settings sent to and dumps received from each bank",
     "  --bank N        only the entries of bank N (1-10)\n"
     "  --limit K       only the newest K entries\n"
     "  --export ID     write the message of the entry ID (the last column) ...\n"
     "  -o FILE         ... to FILE, replaced in one piece\n"
     "\nOne line per entry, oldest first, tab-separated: time, sent or received, bank,\n"
     "verified (yes, no, or - when never verified), port, file sent, entry ID. The history\n"
     "is kept by the editor and tonarix-cli alike, in $XDG_DATA_HOME/tonarix/history\n"
     "(else ~/.local/share/tonarix/history).\n",
     "tonarix-cli history --bank 4 --limit 5\n"
     "tonarix-cli history --export 20270103T210412.345Z-sent-bank04-p4711-1 -o old-bank4.syx\n",
     cliHistory},
};

void printOverview(std::ostream& os) {
    os << "usage: tonarix-cli COMMAND [ARGS]\n"
          "       tonarix-cli help [COMMAND] | COMMAND --help | --version\n"
          "commands:\n";
    for (const auto& c : kCommands) {
        // The first form, and the summary beside it or under it when the form is long.
        const std::string synopsis = std::string(c.synopsis).substr(0, std::string(c.synopsis).find('\n'));
        constexpr std::size_t column = 28;
        os << "  " << synopsis
           << (synopsis.size() < column ? std::string(column - synopsis.size(), ' ')
                                        : "\n" + std::string(column + 2, ' '))
           << c.summary << "\n";
    }
    os << "\"tonarix-cli help COMMAND\" tells more about one command; - reads standard input where a\n"
          "command takes a file.\n"
          "Exit status: 0 done, 1 refused or failed, 2 usage error or unreadable file.\n";
}

bool helpAsked(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--") return false;
        if (args[i] == "--help" || args[i] == "-h") return true;
    }
    return false;
}

int unknownCommand(const std::string& name, CliContext& ctx) {
    ctx.err << "tonarix-cli: unknown command \"" << name << "\" (try tonarix-cli help)\n";
    return CLI_USAGE;
}

}  // namespace

const std::vector<CliCommandEntry>& cliCommands() { return kCommands; }

const CliCommandEntry* findCliCommand(const std::string& name) {
    for (const auto& c : kCommands)
        if (name == c.name) return &c;
    return nullptr;
}

std::string cliUsage(const std::string& command) {
    const CliCommandEntry* c = findCliCommand(command);
    if (!c) return "usage: tonarix-cli COMMAND [ARGS]\n";
    std::string text;
    const std::string synopsis = c->synopsis;
    std::size_t start = 0;
    while (start <= synopsis.size()) {
        const std::size_t end = synopsis.find('\n', start);
        text += (start == 0 ? "usage: tonarix-cli " : "       tonarix-cli ") +
                synopsis.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return text;
}

std::string cliCommandHelp(const CliCommandEntry& command) {
    std::string summary = command.summary;
    if (!summary.empty()) summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    std::string examples;
    for (const char* c = command.example; *c; ++c) {
        if (c == command.example || c[-1] == '\n') examples += "  ";
        examples += *c;
    }
    return cliUsage(command.name) + "\n" + summary + ".\n\n" + command.options + "\nexample:\n" + examples;
}

std::string cliInputName(const std::string& path) {
    return isStandardInput(path) ? std::string("standard input") : "\"" + path + "\"";
}

namespace {

// All of standard input, at most maxBytes of it.
FileResult readStandardInput(std::vector<std::uint8_t>& bytes, std::size_t maxBytes, CliContext& ctx,
                             ReadFailure* failure = nullptr) {
    if (failure) *failure = ReadFailure::Unreadable;
    if (!ctx.in) return FileResult::failure("there is no standard input to read");
    bytes.clear();
    char buffer[65536];
    while (*ctx.in) {
        ctx.in->read(buffer, sizeof buffer);
        const std::streamsize got = ctx.in->gcount();
        if (got <= 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            bytes.clear();
            if (failure) *failure = ReadFailure::TooLarge;
            return FileResult::failure("standard input holds more than " + std::to_string(maxBytes) +
                                       " bytes, more than such a file has");
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (ctx.in->bad()) return FileResult::failure("cannot read standard input");
    if (failure) *failure = ReadFailure::None;
    return FileResult::success();
}

}  // namespace

FileResult readCliInput(const std::string& path, FileUse use, std::vector<std::uint8_t>& bytes, CliContext& ctx,
                        ReadFailure* failure) {
    if (!isStandardInput(path)) return readRegularFile(path, use, bytes, failure);
    return readStandardInput(bytes, fileSizeCap(use), ctx, failure);
}

StandardInputFile::~StandardInputFile() {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

FileResult StandardInputFile::substitute(std::vector<std::string>& paths, std::size_t maxBytes, CliContext& ctx) {
    for (std::string& path : paths) {
        if (!isStandardInput(path)) continue;
        if (!folder_.empty()) return FileResult::failure("standard input can be read only once (\"-\" is given twice)");
        std::vector<std::uint8_t> bytes;
        if (FileResult r = readStandardInput(bytes, maxBytes, ctx); !r) return r;
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "tonarix-cli-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data()))
            return FileResult::failure("no temporary folder for what standard input holds");
        folder_ = pattern;
        path = folder_ + "/standard-input";
        if (FileResult r = writeFileAtomically(path, bytes); !r) return r;
    }
    return FileResult::success();
}

int runCli(const std::vector<std::string>& args, CliContext& ctx) {
    if (args.empty()) {
        printOverview(ctx.err);
        return CLI_USAGE;
    }
    if (args[0] == "--version" || args[0] == "-V") {
        ctx.out << versionNotice("tonarix-cli");
        return CLI_OK;
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        if (args.size() == 1) {
            printOverview(ctx.out);
            return CLI_OK;
        }
        if (args.size() > 2) {
            ctx.err << "tonarix-cli help: name one command\n";
            return CLI_USAGE;
        }
        const CliCommandEntry* c = findCliCommand(args[1]);
        if (!c) return unknownCommand(args[1], ctx);
        ctx.out << cliCommandHelp(*c);
        return CLI_OK;
    }
    const CliCommandEntry* c = findCliCommand(args[0]);
    if (!c) return unknownCommand(args[0], ctx);
    if (helpAsked(args)) {
        ctx.out << cliCommandHelp(*c);
        return CLI_OK;
    }
    return c->run({args.begin() + 1, args.end()}, ctx);
}

}  // namespace tonarix
