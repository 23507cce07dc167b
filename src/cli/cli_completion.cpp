// Shell completion made from the command table: every command, its options (both
// spellings), the values an option takes (bank numbers, formats, built-in curves, the
// ports tonarix-cli devices lists) and the files its operands are.
#include <string>

#include "cli/cli.h"
#include "curve/curve_model.h"

namespace tonarix {

namespace {

std::string join(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

// Lists the command's own options first, then the ones common to the commands, each name followed
// by its alias if it has one.
std::vector<std::string> optionNames(const CliCommandEntry& c) {
    std::vector<std::string> names;
    for (const auto* list : {&c.options, &cliCommonOptions()})
        for (const CliOption& o : *list) {
            names.push_back(o.spec.name);
            if (o.spec.alias) names.push_back(o.spec.alias);
        }
    return names;
}

std::vector<std::string> commandNames() {
    std::vector<std::string> names;
    for (const CliCommandEntry& c : cliCommands()) names.push_back(c.name);
    return names;
}

// The bash words that complete one kind of value or operand.
std::string bashAction(CliCompletion kind, const char* words) {
    // Each result is a call of a helper function that bashCompletionScript writes at the top of
    // the script, so the names must match there. An empty result means there is nothing to
    // complete, and the caller must handle it.
    switch (kind) {
        case CliCompletion::Nothing: return "";
        case CliCompletion::AnyFile: return "_tonarix_cli_files";
        // The pattern needs extglob, which the files helper switches on while it runs and then
        // restores. It takes a.syx and a.SYX but not a.Syx; folders are offered as well, so the
        // user can descend into them.
        case CliCompletion::SettingFile: return "_tonarix_cli_files '*.@(syx|SYX)'";
        case CliCompletion::CurveFile: return "_tonarix_cli_files '*.@(crv|CRV)'";
        case CliCompletion::FirmwareFile: return "_tonarix_cli_files '*.@(bin|BIN)'";
        case CliCompletion::FileOrFolder: return "_tonarix_cli_files";
        case CliCompletion::InputPort: return "_tonarix_cli_ports in";
        case CliCompletion::OutputPort: return "_tonarix_cli_ports out";
        // A null words becomes an empty list, since a std::string cannot be made from a null
        // pointer. The list sits in single quotes in the script, so no word may contain one.
        case CliCompletion::Words: return "_tonarix_cli_words '" + std::string(words ? words : "") + "'";
        case CliCompletion::BuiltinCurve: return "_tonarix_cli_words '" + join(builtinCurveNames()) + "'";
        case CliCompletion::Command: return "_tonarix_cli_words '" + join(commandNames()) + "'";
    }
    return "";
}

// zsh's _arguments wants brackets, colons and quotes out of the descriptions.
std::string zshText(const char* help) {
    std::string text;
    // Only the first line of the help is used: "Use [a:b]" followed by a second line becomes "Use
    // ab".
    for (const char* c = help; *c && *c != '\n'; ++c) {
        if (*c == '[' || *c == ']' || *c == ':' || *c == '\'' || *c == '\\') continue;
        text += *c;
    }
    return text;
}

std::string zshAction(CliCompletion kind, const char* words) {
    switch (kind) {
        // For _arguments a single space as the action means that a value is expected but no
        // matches are offered.
        case CliCompletion::Nothing: return " ";
        case CliCompletion::AnyFile:
        case CliCompletion::FileOrFolder: return "_files";
        // Double quotes here, because the whole option specification is put in single quotes in
        // the script.
        case CliCompletion::SettingFile: return "_files -g \"*.(syx|SYX)\"";
        case CliCompletion::CurveFile: return "_files -g \"*.(crv|CRV)\"";
        case CliCompletion::FirmwareFile: return "_files -g \"*.(bin|BIN)\"";
        case CliCompletion::InputPort: return "_tonarix_cli_ports in";
        case CliCompletion::OutputPort: return "_tonarix_cli_ports out";
        case CliCompletion::Words: return "(" + std::string(words ? words : "") + ")";
        case CliCompletion::BuiltinCurve: return "(" + join(builtinCurveNames()) + ")";
        case CliCompletion::Command: return "(" + join(commandNames()) + ")";
    }
    return " ";
}

}  // namespace

// Writes the helper functions, then one function that finds the command word and branches on it.
// Each branch tries the value of the preceding option first, then option names, then operands.
std::string bashCompletionScript() {
    // The helpers read cur from their caller, which works because bash locals are visible in
    // called functions. For "--bank=3" bash passes the words "--bank", "=" and "3", so prev is
    // moved back from "=" to "--bank"; with nothing typed after the sign, cur is "=" and is
    // emptied. The ports helper depends on the field order of devices --format tsv and skips
    // position "-", a remembered port that is not connected.
    std::string s =
        "# bash completion for tonarix-cli, made from its command table (tonarix-cli completion bash)\n"
        "_tonarix_cli_words() {\n"
        "    mapfile -t COMPREPLY < <(compgen -W \"$1\" -- \"$cur\")\n"
        "}\n"
        "_tonarix_cli_files() {\n"
        "    compopt -o filenames 2>/dev/null\n"
        "    if [[ -n $1 ]]; then\n"
        "        local restore; restore=$(shopt -p extglob); shopt -s extglob\n"
        "        mapfile -t COMPREPLY < <(compgen -f -X \"!$1\" -- \"$cur\"; compgen -d -- \"$cur\")\n"
        "        eval \"$restore\"\n"
        "    else\n"
        "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
        "    fi\n"
        "}\n"
        "# The positions and names of the ports, as tonarix-cli devices lists them.\n"
        "_tonarix_cli_ports() {\n"
        "    local direction position name rest\n"
        "    COMPREPLY=()\n"
        "    while IFS=$'\\t' read -r direction position name rest; do\n"
        "        [[ $direction == \"$1\" && $position != - ]] || continue\n"
        "        [[ $position == \"$cur\"* ]] && COMPREPLY+=(\"$position\")\n"
        "        [[ $name == \"$cur\"* ]] && COMPREPLY+=(\"$(printf '%q' \"$name\")\")\n"
        "    done < <(command \"${COMP_WORDS[0]}\" devices --format tsv 2>/dev/null)\n"
        "}\n"
        "_tonarix_cli() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    # --opt=value: bash splits at the equals sign.\n"
        "    if [[ $cur == = ]]; then cur=; fi\n"
        "    if [[ $prev == = ]]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi\n"
        "    local command= i\n"
        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
        "        case ${COMP_WORDS[i]} in -q|--quiet) ;; *) command=${COMP_WORDS[i]}; break ;; esac\n"
        "    done\n"
        "    COMPREPLY=()\n"
        "    if [[ -z $command ]]; then\n"
        "        _tonarix_cli_words '" + join(commandNames()) + " --help --version -q --quiet'\n"
        "        return\n"
        "    fi\n"
        "    case $command in\n";
    for (const CliCommandEntry& c : cliCommands()) {
        s += "    " + std::string(c.name) + ")\n";
        s += "        case $prev in\n";
        for (const CliOption& o : c.options) {
            // An option without a value gets no branch, so the word after it is completed as an
            // option or operand.
            if (!o.spec.value) continue;
            // Both spellings share one case pattern: a name --x with the alias -x gives "--x|-x".
            const std::string spellings = o.spec.alias ? std::string(o.spec.name) + "|" + o.spec.alias : o.spec.name;
            const std::string action = bashAction(o.completes, o.words);
            // The shell does not accept an empty command before the semicolon, so ":" stands in
            // when there is nothing to offer. The return keeps operands from being offered where a
            // value belongs.
            s += "        " + spellings + ") " + (action.empty() ? ":" : action) + "; return ;;\n";
        }
        s += "        esac\n";
        s += "        if [[ $cur == -* ]]; then _tonarix_cli_words '" + join(optionNames(c)) + "'; return; fi\n";
        // A command that takes no operands completes none, whatever its completes field says.
        const std::string operands = bashAction(c.operands.max == 0 ? CliCompletion::Nothing : c.operands.completes,
                                                c.operands.words);
        // Without this line COMPREPLY stays empty, as it was reset before the case.
        if (!operands.empty()) s += "        " + operands + "\n";
        s += "        ;;\n";
    }
    s += "    esac\n"
         "}\n"
         "complete -F _tonarix_cli tonarix-cli\n";
    return s;
}

// Leaves most of the work to zsh's _arguments: the script finds the command, then hands over one
// specification for each option spelling and one for the operands.
std::string zshCompletionScript() {
    // The #compdef tag has to be the very first line, or zsh's completion system does not link the
    // file to the command.
    std::string s =
        "#compdef tonarix-cli\n"
        "# zsh completion for tonarix-cli, made from its command table (tonarix-cli completion zsh)\n"
        "_tonarix_cli_ports() {\n"
        "    local -a ports\n"
        "    local direction position name rest\n"
        "    command tonarix-cli devices --format tsv 2>/dev/null | while IFS=$'\\t' read -r direction position name rest; do\n"
        "        [[ $direction == $1 && $position != - ]] && ports+=($position $name)\n"
        "    done\n"
        "    compadd -a ports\n"
        "}\n"
        "_tonarix-cli() {\n"
        "    local -a commands\n"
        "    commands=(\n";
    // _describe splits each entry at the colon into name and description, and the quotes around it
    // rely on zshText having removed any in the summary.
    for (const CliCommandEntry& c : cliCommands()) s += "        '" + std::string(c.name) + ":" + zshText(c.summary) + "'\n";
    // zsh counts words from 1, and word 1 is the program, so the search starts at 2. For
    // "tonarix-cli -q curve x" first ends at 3; the shift by 2 makes curve word 1 and CURRENT goes
    // from 4 to 2, so _arguments sees the command as if it were the program.
    s += "    )\n"
         "    local -i first=2\n"
         "    while [[ $words[first] == (-q|--quiet) ]]; do (( first++ )); done\n"
         "    if (( CURRENT == first )); then\n"
         "        _describe command commands\n"
         "        _arguments '--help[print the list of commands]' '--version[print the version]'\n"
         "        return\n"
         "    fi\n"
         "    local command=$words[first]\n"
         "    shift $(( first - 1 )) words\n"
         "    (( CURRENT -= first - 1 ))\n"
         "    case $command in\n";
    for (const CliCommandEntry& c : cliCommands()) {
        // -s lets single-letter options be combined in one word. Each specification below opens
        // with a backslash and line end to continue this call.
        s += "    " + std::string(c.name) + ")\n        _arguments -s";
        for (const auto* list : {&c.options, &cliCommonOptions()})
            for (const CliOption& o : *list) {
                const std::string text = zshText(o.help);
                // The form is ":label:action"; a flag gets neither, so no value is expected after
                // it.
                const std::string value =
                    o.spec.value ? std::string(":") + o.spec.value + ":" + zshAction(o.completes, o.words) : "";
                // The equals sign lets a long option take its value either in the same word or in
                // the next one; rfind at position 0 is a test for the leading "--".
                const std::string eq = o.spec.value && std::string(o.spec.name).rfind("--", 0) == 0 ? "=" : "";
                if (o.spec.alias) {
                    const std::string aliasEq = o.spec.value && std::string(o.spec.alias).rfind("--", 0) == 0 ? "=" : "";
                    // Each spelling needs its own specification. The list in parentheses names
                    // both, so once one is on the line neither is offered again.
                    s += " \\\n            '(" + std::string(o.spec.name) + " " + o.spec.alias + ")" + o.spec.name + eq +
                         "[" + text + "]" + value + "'";
                    s += " \\\n            '(" + std::string(o.spec.name) + " " + o.spec.alias + ")" + o.spec.alias + aliasEq +
                         "[" + text + "]" + value + "'";
                } else {
                    s += " \\\n            '" + std::string(o.spec.name) + eq + "[" + text + "]" + value + "'";
                }
            }
        // The star applies the action to every remaining operand; the maximum only decides whether
        // this line is written.
        if (c.operands.max > 0)
            s += " \\\n            '*:operand:" + zshAction(c.operands.completes, c.operands.words) + "'";
        s += "\n        ;;\n";
    }
    // When zsh autoloads the file, its first run is itself a completion request, so the last line
    // calls the function just defined.
    s += "    esac\n"
         "}\n"
         "_tonarix-cli \"$@\"\n";
    return s;
}

}  // namespace tonarix
