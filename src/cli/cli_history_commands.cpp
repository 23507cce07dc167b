// tonarix-cli history: what went to and came from each bank, from the history the
// transfers keep (the editor's and tonarix-cli's alike), and any entry back as a file.
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "model/atomic_file.h"
#include "model/bank_history.h"
#include "model/message_text.h"
#include "transfer/bank_record.h"

namespace tonarix {

namespace {

// yes: the bank's dump matched what was sent; no: it did not; -: never verified (or a
// dump, which is what a verification compares with).
const char* verifiedWord(const HistoryEntry& e) {
    switch (e.verified) {
    case Verification::Verified: return "yes";
    case Verification::Differs: return "no";
    default: return "-";
    }
}

// A port or file name in a tab-separated line: control characters (a tab, a newline)
// would break the line, so such a name is printed quoted and escaped.
std::string field(const std::string& s) { return s.empty() ? std::string("-") : shownPath(s); }

}  // namespace

int cliHistory(const CliCall& call, CliContext& ctx) {
    const ParsedArgs& p = call.args;
    const auto usageError = [&](const std::string& why) { return call.usageError(ctx, why); };
    BankHistory& history = userBankHistory();

    if (p.has("--export")) {
        if (!p.has("--output")) return usageError(tx("--export needs -o FILE to write the entry to"));
        if (p.has("--bank") || p.has("--limit")) return usageError(tx("--export takes no --bank or --limit"));
        std::string problem;
        const std::vector<std::uint8_t> message = history.messageOf(*p.value("--export"), &problem);
        if (message.empty()) {
            ctx.err << call.prefix()
                    << fill(tx("{problem} (tonarix-cli history lists them)"), {{"problem", problem}}) << "\n";
            return CLI_FAILED;
        }
        const std::string& out = *p.value("--output");
        const FileResult r = writeFileAtomically(out, message);
        if (!r) {
            ctx.err << call.prefix() << shownPath(out) << ": " << r.error << "\n";
            return CLI_FAILED;
        }
        return CLI_OK;
    }
    if (p.has("--output")) return usageError(tx("-o goes with --export ID"));

    long bank = 0, limit = 0;
    if (p.has("--bank") && !parseWholeNumber(*p.value("--bank"), 1, 10, bank))
        return usageError(notABank(*p.value("--bank")));
    if (p.has("--limit") && !parseWholeNumber(*p.value("--limit"), 1, 1000000, limit))
        return usageError(fill(tx("--limit takes a positive number of entries, not {value}"),
                               {{"value", quotedText(*p.value("--limit"))}}));

    std::string problem;
    std::vector<HistoryEntry> entries = history.entries(&problem);
    if (!problem.empty()) ctx.err << call.prefix() << problem << "\n";
    std::vector<const HistoryEntry*> shown;
    for (const HistoryEntry& e : entries)
        if (!bank || e.bank == bank) shown.push_back(&e);
    // --limit keeps the newest K, still oldest first.
    if (limit && shown.size() > static_cast<std::size_t>(limit))
        shown.erase(shown.begin(), shown.end() - limit);
    for (const HistoryEntry* e : shown) {
        ctx.out << isoLocalTime(e->timeMs) << '\t' << (e->direction == HistoryDirection::Sent ? "sent" : "received")
                << '\t' << (e->bank ? std::to_string(e->bank) : std::string("-")) << '\t' << verifiedWord(*e)
                << '\t' << field(e->port) << '\t' << field(e->file) << '\t' << e->id << '\n';
    }
    return CLI_OK;
}

}  // namespace tonarix
