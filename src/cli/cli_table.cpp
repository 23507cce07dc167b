// The command table: everything tonarix-cli knows about its commands' grammar. The help,
// the usage errors, the parser's option lists and the shell completion are made from it,
// and the manual page tonarix-cli(1) is held against it by a test.
//
// To add a command: write its function (int cliName(const CliCall&, CliContext&)) in a
// cli_*_commands.cpp file, declare it in cli.h and add its entry below, where "help"
// should list it. Its options are then parsed (--opt value, --opt=value, --), refused
// with their reason, listed by "help COMMAND" and completed by the shell.
#include "cli/cli.h"
#include "model/translatable.h"

namespace tonarix {

namespace {

// N_ follows the gettext convention: it marks a string for translation and leaves it as it is.
// These tables are built at program start, so a text translated here would be fixed too early; it
// has to be looked up when it is printed, as cliLint does with tx(rule.summary). An option's names
// go by position: the long one, the short one, then the name of its value. Both options here are
// flags, so they stop after the short name.
const std::vector<CliOption> kCommon = {
    // TRANSLATORS: the meaning of an option in a command's help. The option names, the
    // value names (FILE, PORT, N, BYTES:MS) and the words a command takes stay as they
    // are; a line break starts a further line under the first, so keep lines short.
    {{"--help", "-h"}, N_("print this help and exit")},
    {{"--quiet", "-q"}, N_("no progress and no notes on standard error (errors are still told)")},
};

// Options several commands share, written once.
const CliOption kInPort{{"--in", nullptr, "PORT"},
                        N_("the MIDI input: a list position or part of a name (see devices);\n"
                        "left out, the one chosen last with Device in the editor"),
                        CliCompletion::InputPort};
// The nullptr keeps the place of the short name; without it "PORT" would move into that place and
// the option would have no value name. The entries of send, send-curve and firmware hold copies of
// this option, while selftest writes out its own --out with a text about the output to test, so a
// change of wording here does not reach selftest.
const CliOption kOutPort{{"--out", nullptr, "PORT"},
                         N_("the MIDI output: a list position or part of a name (see devices);\n"
                         "left out, the one chosen last with Device in the editor"),
                         CliCompletion::OutputPort};
// Copied into send and send-curve. The firmware and selftest entries describe --pace in their own
// words; for firmware 0:0 means whole blocks, not whole messages, so this text would not fit
// there. The value is a pair: 256:20, as in selftest's example, allows at most 256 bytes a piece
// with 20 ms between pieces, so a setting message of 385 bytes needs at least two. The initializer
// ends after the help, which leaves the completion at its default.
const CliOption kPace{{"--pace", nullptr, "BYTES:MS"},
                      N_("pieces of at most BYTES bytes, MS milliseconds apart, for an interface\n"
                      "that drops fast SysEx (0:0 whole messages); left out, the pace\n"
                      "remembered with the port in the Device dialog")};
// The last string is the word list that goes with CliCompletion::Words, its words separated by
// spaces. With --bank 4 and three files, the banks replaced are 4, 5 and 6, so the last file's
// bank matters as much as the first one's. Only send uses this option: history has its own --bank,
// a filter, with the same ten words written out again, so a change of the range has to be made in
// both lists and in both help texts.
const CliOption kBank{{"--bank", nullptr, "N"}, N_("the bank (1-10) the first file replaces; the next file goes to N+1"),
                      CliCompletion::Words, "1 2 3 4 5 6 7 8 9 10"};
// Copied into curve and send-curve. The option stands in place of the operands, which is why both
// commands must accept an operand count of 0. The curve names are not listed here as words:
// CliCompletion::BuiltinCurve leaves them to the code that completes, and the two names in the
// help are only examples, so a new built-in curve needs no change in this table.
const CliOption kBuiltin{{"--builtin", nullptr, "NAME"}, N_("a built-in curve, in any case (Normal, Hard1, ...)"),
                         CliCompletion::BuiltinCurve};

// Shared by show and sheet, whose operand is the same kind of file. The lint, send and diff
// entries have their own wording, since lint and diff speak of several files and send says that -
// reads one of them. It is a plain pointer to a literal, so the entries that use it refer to the
// unchanged source text, which is also the key for finding its translation.
const char* const kSettingOperand = N_("a setting message (.syx) or a raw setting image; - reads standard input");
// Two ways to give a curve, used by curve and send-curve; --builtin is the third and takes no
// operand. A file is 1 operand and seven key points are 7 inputs and 7 outputs, 14 operands, which
// gives the bounds 0 and 14 in both entries. Those bounds also let through counts that fit no
// form, such as 5, so they cannot replace a check of the exact count in the command's own
// function.
const std::vector<CliOperandHelp> kCurveOperands = {
    {"FILE.crv|-", N_("a curve file; - reads standard input")},
    {"X0..X6 Y0..Y6", N_("seven key points: the inputs, then the outputs, 0-127")},
};

// Each entry gives, in order: name, usage forms one per line, summary, operands, options, notes,
// examples and function. The operand group holds the least and greatest count, the message for too
// few, the help, the completion and, for Words, the word list. The least count is a precondition
// of the functions: cliDiff reads plain[0] and plain[1] and cliSheet reads plain[0] without
// looking at the size, so 2 and 1 must not be lowered. For lint it is 0 because --rules takes no
// file; cliLint itself refuses a call with neither. Notes and examples end in a line break,
// summaries do not.
const std::vector<CliCommandEntry> kCommands = {
    // TRANSLATORS: a command's summary, one line, beside the command in "tonarix-cli help"
    // and as the sentence under the usage in its help.
    {"help", "help [COMMAND]", N_("tell how to use tonarix-cli or one of its commands"),
     {0, 1, "", {{"COMMAND", N_("the command to tell about (without it: the list of commands)")}}, CliCompletion::Command},
     {},
     "",
     "tonarix-cli help send\n",
     cliHelp},
    {"defaults", "defaults [-o FILE|-]", N_("write the start-up default setting message"),
     {0, 0, "", {}, CliCompletion::Nothing},
     {{{"--output", "-o", "FILE"},
       N_("write it to FILE, replaced in one piece; - writes it to standard output,\n"
       "even when that is a terminal (without -o it goes to standard output unless\n"
       "that is a terminal)"),
       CliCompletion::FileOrFolder}},
     "",
     "tonarix-cli defaults -o Default.syx\n",
     cliDefaults},
    {"show", "show FILE|-...", N_("list the assignments of setting files"),
     {1, CLI_ANY_NUMBER, N_("name the setting files to list"),
      {{"FILE", kSettingOperand}},
      CliCompletion::SettingFile},
     {},
     N_("One line per control and layer, tab-separated: control, layer, data type, channel,\n"
     "number, name. With several files each listing is headed by \"==> FILE <==\"; the\n"
     "exit status is the worst of them.\n"),
     "tonarix-cli show Korvo/syx/Live1.syx\n"
     "tonarix-cli defaults | tonarix-cli show -\n",
     cliShow},
    {"diff", "diff A B", N_("list the assignments in which two setting files differ"),
     {2, 2, N_("name the two setting files to compare"), {{"A, B", N_("setting files (.syx messages or raw setting images)")}},
      CliCompletion::SettingFile},
     {},
     N_("The differing assignments in the words of show, < for A and > for B. Exit status 0 when\n"
     "the settings are equal, 1 when they differ, 2 when a file is unreadable or refused.\n"),
     "tonarix-cli diff Korvo/syx/Live1.syx Korvo/syx/Live2.syx\n",
     cliDiff},
    {"check", "check FILE|-...", N_("tell what files are and whether they are well-formed"),
     {1, CLI_ANY_NUMBER, N_("name the files to check"),
      {{"FILE", N_("a setting message, raw setting image, curve file or firmware image;\n"
                   "- reads standard input")}},
      CliCompletion::AnyFile},
     {},
     N_("One line per file. Exit status 0 when every file is well-formed, 1 when one is not,\n"
     "2 when one cannot be read.\n"),
     "tonarix-cli check bank4.syx\n"
     "tonarix-cli check Korvo/syx/*.syx\n",
     cliCheck},
    {"lint", "lint FILE...\nlint --rules", N_("list what in a setting a musician should check before the gig"),
     {0, CLI_ANY_NUMBER, "",
      {{"FILE...", N_("setting files (.syx messages or raw setting images); - reads standard input")}},
      CliCompletion::SettingFile},
     {{{"--rules"}, N_("list the rules instead: the rule, a tab, what it looks for")}},
     N_("One line per finding, tab-separated: layer (1-3, or - for every layer), controls\n"
     "(comma-separated), rule, and why it matters; with several files the file comes first.\n"
     "Exit status 0 when there is nothing to check, 1 when there is (or a file is refused).\n"),
     "tonarix-cli lint Korvo/syx/Live1.syx\n",
     cliLint},
    {"sheet", "sheet FILE|- -o OUT.pdf|OUT.png|OUT.html [--paper a4|letter] [--layer N] [--title NAME]",
     N_("draw a setting's sheet: what every control sends, layer by layer, to print or keep"),
     {1, 1, N_("name the setting file to draw"), {{"FILE", kSettingOperand}},
      CliCompletion::SettingFile},
     {{{"--output", "-o", "OUT"},
       N_("the sheet, replaced in one piece: a PDF (a page per layer), a PNG (the\npages one under the other) or an HTML page, told by the name's end"),
       CliCompletion::FileOrFolder},
      {{"--paper", nullptr, "P"}, N_("a4 (default) or letter, landscape"), CliCompletion::Words, "a4 letter"},
      {{"--layer", nullptr, "N"}, N_("only layer N (1-3)"), CliCompletion::Words, "1 2 3"},
      {{"--title", nullptr, "T"}, N_("the name printed on top (default: the file's name)")}},
     N_("Every control is labelled with what it sends; the setting checker's findings are\n"
     "marked on the controls and listed on each page. No display is needed.\n"),
     "tonarix-cli sheet Korvo/syx/Live1.syx -o Live1.pdf --paper letter\n",
     cliSheet},
    {"devices", "devices [--format human|tsv|json]", N_("list the MIDI inputs and outputs as the device dialog shows them"),
     {0, 0, "", {}, CliCompletion::Nothing},
     {{{"--format", nullptr, "FORMAT"},
       N_("human (the default), tsv or json: one line per port with its direction\n"
       "(in, out), its position, its name and whether it is the remembered one"),
       CliCompletion::Words, "human tsv json"}},
     N_("The list positions and names are what --in and --out take.\n"),
     "tonarix-cli devices\n"
     "tonarix-cli devices --format tsv | cut -f 3\n",
     cliDevices},
    {"curve",
     "curve [--message] X0 X1 X2 X3 X4 X5 X6 Y0 Y1 Y2 Y3 Y4 Y5 Y6\n"
     "curve [--message] --builtin NAME\n"
     "curve [--message] FILE.crv|-",
     N_("print a velocity curve's 128 table entries (or its message)"),
     {0, 14, "", kCurveOperands, CliCompletion::CurveFile},
     {kBuiltin, {{"--message"}, N_("print the curve's message in hexadecimal instead of the table")}},
     "",
     "tonarix-cli curve --builtin Hard1\n",
     cliCurve},
    {"send", "send FILE... --bank N [--out PORT] [--pace BYTES:MS] [--verify [--in PORT] [--timeout SECONDS]]",
     N_("send setting files to banks N, N+1, ... of the instrument"),
     {1, CLI_ANY_NUMBER, N_("name the setting files to send"),
      {{"FILE...", N_("setting messages (.syx) or raw setting images; - reads one from\n"
                      "standard input")}},
      CliCompletion::SettingFile},
     {kBank,
      kOutPort,
      kPace,
      {{"--verify"}, N_("after each file, wait for the bank's dump (send it from the\ninstrument) and compare it with what was sent")},
      {{"--in", nullptr, "PORT"}, N_("with --verify: the MIDI input the dump comes on (left out: the one\nchosen last)"),
       CliCompletion::InputPort},
      {{"--timeout", nullptr, "SECONDS"}, N_("with --verify: how long to wait for each dump (default 60)")}},
     N_("Every file is checked before anything is sent. With --verify the exit status is 0\n"
     "only when every bank's dump matched; the differing assignments are listed.\n"),
     "tonarix-cli send bank4.syx --bank 4 --out korvo\n"
     "tonarix-cli send bank4.syx --bank 4 --verify --timeout 30\n",
     cliSend},
    {"send-curve",
     "send-curve --builtin NAME [--out PORT] [--pace BYTES:MS]\n"
     "send-curve FILE.crv|- [--out PORT] [--pace BYTES:MS]\n"
     "send-curve X0 X1 X2 X3 X4 X5 X6 Y0 Y1 Y2 Y3 Y4 Y5 Y6 [--out PORT] [--pace BYTES:MS]",
     N_("send a velocity curve to the instrument"),
     {0, 14, "", kCurveOperands, CliCompletion::CurveFile},
     {kBuiltin, kOutPort, kPace},
     "",
     "tonarix-cli send-curve --builtin Hard1 --out korvo\n",
     cliSendCurve},
    {"receive",
     "receive [--in PORT] [-o FILE|FOLDER|-] [--timeout SECONDS]\n"
     "receive --all -o FOLDER [--replace] [--in PORT] [--timeout SECONDS]",
     N_("wait for one setting dump and write it (default: bankN.syx)"),
     {0, 0, "", {}, CliCompletion::Nothing},
     {kInPort,
      {{"--output", "-o", "FILE"},
       N_("write the dump to FILE, replaced in one piece; into a FOLDER as bankN.syx,\n"
       "after the bank it names (default: the working folder); - writes it to\n"
       "standard output"),
       CliCompletion::FileOrFolder},
      {{"--timeout", nullptr, "SECONDS"},
       N_("give up after this long (default: wait until Ctrl-C); with --all: the\nlongest silence between two dumps")},
      {{"--all"}, N_("back up every bank: keep receiving until the dumps of all ten banks\nhave come, in any order, each into FOLDER/bankN.syx")},
      {{"--replace"}, N_("with --all: replace bank files already in FOLDER")}},
     "",
     "tonarix-cli receive --in korvo -o backup/ --timeout 60\n"
     "tonarix-cli receive --all -o backup/ --timeout 120\n",
     cliReceive},
    {"firmware", "firmware FILE.bin|- [--in PORT] [--out PORT] [--timeout SECONDS] [--pace BYTES:MS]",
     N_("update the instrument's firmware, block by block"),
     {1, 1, N_("name one firmware image"), {{"FILE.bin", N_("the firmware image; - reads standard input")}},
      CliCompletion::FirmwareFile},
     {{{"--in", nullptr, "PORT"},
       N_("the MIDI input the instrument acknowledges on (left out: the one chosen\n"
       "last with Device in the editor)"),
       CliCompletion::InputPort},
      kOutPort,
      {{"--timeout", nullptr, "SECONDS"}, N_("the longest wait for one acknowledgement (default: none)")},
      {{"--pace", nullptr, "BYTES:MS"},
       N_("pieces of at most BYTES bytes, MS milliseconds apart (0:0 whole blocks);\nleft out, the pace remembered with the port")}},
     N_("Ctrl-C stops between blocks; the instrument then waits for a new start.\n"),
     "tonarix-cli firmware update.bin --in korvo --out korvo --timeout 10\n",
     cliFirmware},
    {"monitor", "monitor [--in PORT] [--setting FILE] [--count N] [--timeout SECONDS] [--realtime]",
     N_("print what the instrument plays, one line a message"),
     {0, 0, "", {}, CliCompletion::Nothing},
     {{{"--in", nullptr, "PORT"},
       N_("the MIDI input: a list position or part of a name; left out, the one chosen\nlast with Device in the editor"),
       CliCompletion::InputPort},
      {{"--setting", nullptr, "FILE"}, N_("name the controls of this setting that send each message"), CliCompletion::SettingFile},
      {{"--count", nullptr, "N"}, N_("end after N messages")},
      {{"--timeout", nullptr, "SECONDS"}, N_("end after this long without a message (default: until Ctrl-C)")},
      {{"--realtime"}, N_("also print clock, start, continue, stop, active sensing, reset")}},
     N_("One line a message, tab-separated: seconds since the start, channel (-- for system\n"
     "messages), kind (note-on, note-off, cc, program, pitch-bend, channel-pressure,\n"
     "poly-pressure, sysex, ...), number (for sysex the byte count; - where none), value\n"
     "(pitch bend -8192..8191; - where none), and with --setting the controls as K4/2\n"
     "(control/layer; /- for a control without layers; - for none). A port that goes away\n"
     "is listened to again when it is back. Exit status 0 after N messages or the time-out,\n"
     "130 on Ctrl-C.\n"),
     "tonarix-cli monitor --in korvo --setting bank4.syx\n",
     cliMonitor},
    {"selftest", "selftest [--in PORT] [--out PORT] [--pace BYTES:MS]",
     N_("test the MIDI interface with its output looped back to its input"),
     {0, 0, "", {}, CliCompletion::Nothing},
     {{{"--in", nullptr, "PORT"},
       N_("the input the output is looped back to (a cable from MIDI Out to MIDI In,\nor a loopback port); left out, the remembered one"),
       CliCompletion::InputPort},
      {{"--out", nullptr, "PORT"}, N_("the output to test; left out, the remembered one"), CliCompletion::OutputPort},
      {{"--pace", nullptr, "BYTES:MS"}, N_("the pace to test (left out: the one remembered with the port)")}},
     N_("Sends a test SysEx of every 7-bit byte value and reads it back: exit status 0 when\n"
     "it came back whole, 1 when bytes were lost or changed or nothing came back.\n"),
     "tonarix-cli selftest --in \"um-one\" --out \"um-one\" --pace 256:20\n",
     cliSelftest},
    {"history", "history [--bank N] [--limit K]\nhistory --export ID -o FILE",
     N_("list the settings sent to and dumps received from each bank"),
     {0, 0, "", {}, CliCompletion::Nothing},
     {{{"--bank", nullptr, "N"}, N_("only the entries of bank N (1-10)"), CliCompletion::Words, "1 2 3 4 5 6 7 8 9 10"},
      {{"--limit", nullptr, "K"}, N_("only the newest K entries")},
      {{"--export", nullptr, "ID"}, N_("write the message of the entry ID (the last column) to -o FILE")},
      {{"--output", "-o", "FILE"}, N_("with --export: the file, replaced in one piece"), CliCompletion::FileOrFolder}},
     N_("One line per entry, oldest first, tab-separated: time, sent or received, bank,\n"
     "verified (yes, no, or - when never verified), port, file sent, entry ID. The history\n"
     "is kept by the editor and tonarix-cli alike, in $XDG_DATA_HOME/tonarix/history\n"
     "(else ~/.local/share/tonarix/history).\n"),
     "tonarix-cli history --bank 4 --limit 5\n"
     "tonarix-cli history --export 20270103T210412.345Z-sent-bank04-p4711-1 -o old-bank4.syx\n",
     cliHistory},
    {"completion", "completion bash|zsh", N_("print the shell completion script for bash or zsh"),
     {1, 1, N_("name the shell: bash or zsh"), {{"SHELL", N_("bash or zsh")}}, CliCompletion::Words, "bash zsh"},
     {},
     N_("The install puts both where the shells find them; the script is for other set-ups.\n"),
     "tonarix-cli completion bash > ~/.local/share/bash-completion/completions/tonarix-cli\n",
     cliCompletion},
};

}  // namespace

// Hands out the table itself, not a copy, so references to entries stay good as long as the
// program runs. Code that runs while another source file's static objects are being set up must
// not call this, since the table may not be built yet. The functions behind the entries look
// options up by the long name, as in value("--output") for an -o, so renaming an option in the
// table means changing that string in its function too.
const std::vector<CliCommandEntry>& cliCommands() { return kCommands; }
// Kept apart from the entries: show, for example, has an empty option list although --quiet
// applies to it as well. Code that needs every option of a command therefore has to read this list
// together with the command's own. No entry above uses --help, -h, --quiet or -q, and a new one
// must not either, or one name would stand for two options. The lifetime and the limit on early
// calls are those of cliCommands.
const std::vector<CliOption>& cliCommonOptions() { return kCommon; }

}  // namespace tonarix
