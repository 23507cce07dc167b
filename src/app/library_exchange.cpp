/*
 * Turns outside files into library entries and copies, renames and reads entries already there,
 * without showing a window. Importing has two stages: planImport reads and judges every source
 * into memory and writes nothing, then commitImport writes the planned items one at a time. A
 * LibraryEntries object carries the known names through the second stage, so the clash count, the
 * search for a free name and the writes agree on what exists. Failures are collected in the plan,
 * outcome or report, and the text functions turn them into messages, with an empty string meaning
 * nothing to tell. Entry names pass a name check before they become part of a path.
 */
#include "app/library_exchange.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "curve/curve_file.h"
#include "model/atomic_file.h"
#include "model/file_kind.h"
#include "model/file_names.h"
#include "model/message_text.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "model/size_caps.h"
#include "transfer/sendfile.h"
#include "model/quoted_text.h"

namespace fs = std::filesystem;

namespace tonarix {

namespace {

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// The template ends with its own full stop, so why must be a clause without one.
std::string notASettingFile(const std::string& name, const std::string& why) {
    return fill(tx("{file} is not a setting file: {reason}."), {{"file", quotedText(name)}, {"reason", why}});
}

// The source's name without its extension and without leading dots (which would hide
// the copy); "imported" when nothing is left.
std::string stemOf(const std::string& source) {
    // At most one extension goes, because low is taken once from the full name and is not updated:
    // "a.bin.syx" becomes "a.bin", and ".syx" alone becomes empty and ends as "imported". Matching
    // on the lowered copy lets "KIT.SYX" lose its extension too, while the rest keeps its case.
    std::string name = fileNameOf(source);
    const std::string low = lowerAscii(name);
    for (const char* ext : {".syx", ".bin", ".crv"})
        if (endsWith(low, ext)) name.resize(name.size() - 4);
    const auto first = name.find_first_not_of('.');
    name = first == std::string::npos ? std::string() : name.substr(first);
    return name.empty() ? std::string("imported") : name;
}

// An item named after stem (and suffix), within the name limit of its kind.
ImportItem importItem(const std::string& source, LibraryKind kind, const std::string& stem,
                      std::vector<std::uint8_t> bytes, const std::string& suffix = "") {
    // The suffix is handed to fitLibraryName apart from the stem, so that shortening can make room
    // for it and the number at the end survives. The result is then compared with the full name;
    // only a difference fills longName, which commitImport later uses to report the file as
    // shortened.
    const std::string ext = libraryExtension(kind);
    ImportItem item{source, kind, fitLibraryName(stem, kind, suffix) + ext, std::move(bytes), {}};
    if (item.name != stem + suffix + ext) item.longName = stem + suffix + ext;
    return item;
}

// Returns void, so that planFileImport can record the reason and leave in one statement.
void refuse(ImportPlan& plan, const std::string& source, std::string reason) {
    plan.refused.push_back({source, std::move(reason)});
}

// The message each setting of a file becomes in the library: its own header and image,
// without real-time bytes that stood in it, and a raw image as the message Save writes.
std::vector<std::uint8_t> libraryMessageOf(const SettingFileVerdict& v) {
    // Only the Message form brings a header of its own, and passing it on keeps what the file said
    // there. A raw image has none, so the one-argument call supplies it.
    return v.form == SettingFileForm::Message ? buildSettingMessage(v.image, v.header) : buildSettingMessage(v.image);
}

// Expects a verdict already found usable. One setting takes the plain stem; several need names
// that differ from each other, since they all go into the same folder.
void planSettings(const std::string& source, const FileVerdict& verdict, ImportPlan& plan) {
    const std::string stem = stemOf(source);
    const auto& settings = verdict.settings;
    if (settings.size() == 1) {
        plan.items.push_back(importItem(source, LibraryKind::Setting, stem, libraryMessageOf(settings[0])));
        return;
    }
    // Named after their banks when every setting has a bank of its own.
    bool byBank = true;
    // One bit for each bank met so far. Banks 0 and 3 leave the bits 1001; another 3 finds its bit
    // set and turns byBank off for the whole file. isBankByte is tested before each shift, because
    // shifting by an arbitrary byte could exceed the width of unsigned, which is undefined.
    unsigned seen = 0;
    for (const auto& v : settings) {
        if (!isBankByte(v.bankByte) || (seen & (1u << v.bankByte))) byBank = false;
        if (isBankByte(v.bankByte)) seen |= 1u << v.bankByte;
    }
    // All items of the file are added one after another, which commitImport relies on when it
    // lists the sources it did not reach.
    for (std::size_t n = 0; n < settings.size(); ++n) {
        // Bank bytes count from 0 and names from 1, so byte 3 gives "bank4". The text is built for
        // any byte but used only when byBank holds.
        const std::string bank = "bank" + std::to_string(settings[n].bankByte + 1);
        // Without distinct banks the position numbers the names: two settings from "backup.syx"
        // become "backup-1" and "backup-2".
        plan.items.push_back(importItem(source, LibraryKind::Setting, byBank ? bank : stem, libraryMessageOf(settings[n]),
                                        byBank ? "" : "-" + std::to_string(n + 1)));
    }
}

}  // namespace

// Adds either items or one refusal to the plan and never throws for a missing or unreadable path,
// since the status call reports through ec. It follows symbolic links, so a link to a regular file
// is accepted.
void planFileImport(const std::string& source, ImportPlan& plan) {
    std::error_code ec;
    const auto status = fs::status(source, ec);
    // Tested before ec, because a missing file can set ec as well and would then show the system's
    // wording instead of this one.
    if (status.type() == fs::file_type::not_found) return refuse(plan, source, tx("no such file"));
    if (ec) return refuse(plan, source, ec.message());
    // Reading a FIFO or a device would wait for a writer; only plain files are taken.
    if (!fs::is_regular_file(status)) return refuse(plan, source, tx("it is not a regular file"));
    // Only a name tells a firmware image (any bytes can be one); no other file is larger
    // than a setting file may be.
    const bool firmwareName = endsWith(lowerAscii(source), ".bin");
    // The cap has to be chosen before reading, when only the name is known. It keeps a huge file
    // picked by mistake from being loaded whole.
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    const FileResult read =
        readWholeFile(source, bytes, firmwareName ? MAX_FIRMWARE_IMAGE_SIZE : MAX_SETTING_FILE_SIZE, &failure);
    if (!read) {
        // readWholeFile names the path; the list names the file already.
        return refuse(plan, source,
                      failure == ReadFailure::TooLarge ? tx("it is larger than any file it could be") : read.error);
    }
    // The one verdict on what a file is, the same as tonarix-cli check's, Load's and Send's.
    const FileVerdict verdict = judgeFile(bytes, source);
    // A file that was recognised but is damaged stops here with the judge's own reason, so the
    // switch below sees usable verdicts only.
    if (!verdict.usable()) return refuse(plan, source, verdict.problem);
    const std::string stem = stemOf(source);
    switch (verdict.kind) {
        case FileKind::Setting: return planSettings(source, verdict, plan);
        case FileKind::Curve:
            // The bytes are moved, not copied, which is fine because nothing reads them after
            // this. Curves and firmware images go in unchanged, unlike settings, which are rebuilt
            // as messages.
            plan.items.push_back(importItem(source, LibraryKind::Curve, stem, std::move(bytes)));
            return;
        case FileKind::Firmware:
            plan.items.push_back(importItem(source, LibraryKind::Firmware, stem, std::move(bytes)));
            return;
        case FileKind::Unknown: break;
    }
    refuse(plan, source, tx("it is neither a setting message, a raw setting image, a curve file nor a firmware image"));
}

ImportPlan planImport(const std::vector<std::string>& sources) {
    ImportPlan plan;
    for (const auto& source : sources) planFileImport(source, plan);
    // A name that could leave the folder or hide the file is not written.
    std::vector<ImportItem> kept;
    // Runs after all sources are planned, so that one check covers every way a name is made. A
    // rejected item turns into a refusal and the others stay in their order.
    for (auto& item : plan.items) {
        if (std::string bad = libraryNameProblem(item.name); !bad.empty())
            refuse(plan, item.source, bad);
        else
            kept.push_back(std::move(item));
    }
    plan.items = std::move(kept);
    return plan;
}

// The switch names every kind, so a compiler can warn when a new one is added; the return after it
// only serves a value outside the enumeration.
FolderEntries& LibraryEntries::folder(LibraryKind kind) {
    switch (kind) {
        case LibraryKind::Setting: return settings_;
        case LibraryKind::Firmware: return firmware_;
        case LibraryKind::Curve: return curves_;
    }
    return settings_;
}

// The first candidate is the name itself, then the numbers start at 2: with "kit.syx" and
// "kit-2.syx" present, the result is "kit-3.syx". The name is only looked up, not reserved; the
// caller adds it to entries after writing.
std::string freeLibraryName(LibraryKind kind, const std::string& fileName, LibraryEntries& entries) {
    const std::string ext = libraryExtension(kind);
    const std::string base = endsWith(fileName, ext) ? fileName.substr(0, fileName.size() - ext.size()) : fileName;
    std::string candidate = fitLibraryName(base, kind) + ext;
    for (int n = 2; n < 100000; ++n) {
        const EntryLookup lookup = entries.find(kind, candidate);
        // A failed lookup says nothing about the name, so it does not count as free.
        if (lookup.ok && !lookup.found) return candidate;
        candidate = fitLibraryName(base, kind, "-" + std::to_string(n)) + ext;
    }
    return candidate;
}

// Adds nothing to entries, so two items sharing a name that is new to the library count as no
// clash here, although the second one will clash in commitImport. Failed lookups are not counted
// either.
int importClashCount(const ImportPlan& plan, LibraryEntries& entries) {
    int clashes = 0;
    for (const ImportItem& item : plan.items) {
        const EntryLookup lookup = entries.find(item.kind, item.name);
        clashes += lookup.ok && lookup.found;
    }
    return clashes;
}

// Each item goes through the same order: progress, folder, lookup, question, write, record. A
// failure is noted and the loop goes on, so one bad item does not stop the others; only progress
// returning false ends it early. askOnClash must be callable whenever a name can clash, as it is
// not tested for being empty.
ImportOutcome commitImport(const ImportPlan& plan, LibraryEntries& entries,
                           const std::function<ClashChoice(const ImportItem&)>& askOnClash,
                           const ImportProgress& progress) {
    ImportOutcome outcome;
    for (std::size_t at = 0; at < plan.items.size(); ++at) {
        const ImportItem& item = plan.items[at];
        if (progress && !progress(at, plan.items.size())) {
            // The settings of one file are items in a row: a file half imported is named too.
            for (std::size_t rest = at; rest < plan.items.size(); ++rest)
                if (outcome.notReached.empty() || outcome.notReached.back() != plan.items[rest].source)
                    outcome.notReached.push_back(plan.items[rest].source);
            break;
        }
        // Done for each item because the kinds have separate folders; when one cannot be made,
        // items of the other kinds can still be written.
        if (FileResult folder = ensureLibraryFolder(item.kind); !folder) {
            outcome.failed.emplace_back(item.source, folder.error);
            continue;
        }
        std::string name = item.name;
        const EntryLookup lookup = entries.find(item.kind, name);
        if (!lookup.ok) {
            outcome.failed.emplace_back(item.source, lookup.error);
            continue;
        }
        if (lookup.found) {
            // Asked only for a name that is taken. Replace needs no branch of its own: the name
            // stays as it is and the write below puts the new file in place of the old.
            const ClashChoice choice = askOnClash(item);
            if (choice == ClashChoice::Skip) {
                ++outcome.skipped;
                continue;
            }
            if (choice == ClashChoice::KeepBoth) name = freeLibraryName(item.kind, name, entries);
        }
        if (FileResult r = writeFileAtomically(libraryFilePath(item.kind, name), item.bytes); !r) {
            outcome.failed.emplace_back(item.source, r.error);
            continue;
        }
        // Recorded only after the write succeeded, so that a later item is not asked about a file
        // that was never written.
        entries.add(item.kind, name);
        outcome.written.emplace_back(item.kind, name);
        // Pairs the long name with the name really used, which may carry a number from KeepBoth.
        if (!item.longName.empty()) outcome.shortened.emplace_back(item.longName, name);
    }
    return outcome;
}

// Skipped items are left out, since the user chose that: an import whose only losses were skips
// gives an empty text.
std::string importProblemText(const ImportPlan& plan, const ImportOutcome& outcome) {
    std::string text;
    if (!plan.refused.empty() || !outcome.failed.empty()) {
        text = tx("Not imported:");
        for (const auto& r : plan.refused) text += "\n" + fileNameOf(r.source) + ": " + r.reason;
        for (const auto& [source, why] : outcome.failed) text += "\n" + fileNameOf(source) + ": " + why;
    }
    if (!outcome.notReached.empty()) {
        constexpr std::size_t NAMED = 20;  // a box of a thousand lines would not fit the screen
        const std::size_t count = outcome.notReached.size();
        if (!text.empty()) text += "\n\n";
        text += fill(txn("The import was cancelled before this file:",
                         "The import was cancelled before these {count} files:", count),
                     {{"count", std::to_string(count)}});
        for (std::size_t n = 0; n < count && n < NAMED; ++n) text += "\n" + fileNameOf(outcome.notReached[n]);
        // With 25 files not reached, twenty are named and the last line says 5 more.
        if (count > NAMED)
            text += "\n" + fill(txn("and {count} more", "and {count} more", count - NAMED),
                                {{"count", std::to_string(count - NAMED)}});
    }
    return text;
}

std::string importShortenedText(const ImportOutcome& outcome) {
    if (outcome.shortened.empty()) return {};
    // TRANSLATORS: {limit} is the most characters a setting name has; the files follow, one a line.
    std::string text = fill(txn("A setting name has at most {limit} characters, so this file was given a shorter name:",
                                "A setting name has at most {limit} characters, so these files were given a shorter "
                                "name:",
                                outcome.shortened.size()),
                            {{"limit", std::to_string(MAX_SETTING_NAME_LENGTH)}});
    for (const auto& [longName, written] : outcome.shortened)
        text += "\n" + fill(tx("\"{name}\" as \"{shortened}\""), {{"name", longName}, {"shortened", written}});
    return text;
}

// The error_code overload returns false instead of throwing when a path cannot be examined, so
// such a name is not listed and the problem shows up when the file is written.
std::vector<std::string> existingIn(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<std::string> existing;
    for (const auto& name : names) {
        std::error_code ec;
        if (fs::exists(fs::path(folder) / name, ec)) existing.push_back(name);
    }
    return existing;
}

// Replaces files of the same name without asking, so the caller has to ask first with existingIn.
// Each name stands alone: a failure is reported and the next one is tried.
ExportReport exportLibraryFiles(LibraryKind kind, const std::vector<std::string>& names, const std::string& folder) {
    ExportReport report;
    for (const auto& name : names) {
        // Checked before the name is joined to either folder, as a name with path parts could read
        // or write elsewhere.
        if (std::string bad = libraryNameProblem(name); !bad.empty()) {
            report.failed.emplace_back(name, bad);
            continue;
        }
        std::vector<std::uint8_t> bytes;
        FileResult r = readWholeFile(libraryFilePath(kind, name), bytes,
                                     kind == LibraryKind::Firmware ? MAX_FIRMWARE_IMAGE_SIZE : MAX_SETTING_FILE_SIZE);
        // The write is tried only after a good read, so r holds the first error of the two steps.
        if (r) r = writeFileAtomically((fs::path(folder) / name).string(), bytes);
        if (!r)
            report.failed.emplace_back(name, r.error);
        else
            report.written.push_back(name);
    }
    return report;
}

// Everything is gathered in memory and written once at the end, so any failure returns before path
// is touched and an existing file there stays as it was.
FileResult exportSettingsAsOne(const std::vector<std::string>& names, const std::string& path) {
    if (names.empty()) return FileResult::failure(tx("No setting is selected."));
    std::vector<std::uint8_t> all;
    for (const auto& name : names) {
        if (std::string bad = libraryNameProblem(name); !bad.empty()) return FileResult::failure(name + ": " + bad);
        std::vector<std::uint8_t> bytes;
        if (FileResult r = readWholeFile(syxPath(name), bytes, MAX_SETTING_FILE_SIZE); !r) return r;
        SettingImage image{};
        // Called for its verdict; the image it fills is not used here. The message below comes
        // from judgeSettingFile, whose result also carries the header, and with it the bank byte.
        if (std::string why = settingFileProblem(bytes, image, false, name); !why.empty())
            return FileResult::failure(notASettingFile(name, why));
        const std::vector<std::uint8_t> message = libraryMessageOf(judgeSettingFile(bytes, name));
        all.insert(all.end(), message.begin(), message.end());
    }
    return writeFileAtomically(path, all);
}

std::string exportFailureText(const ExportReport& report) {
    if (report.failed.empty()) return {};
    std::string text = txn("This file was not exported:", "These files were not exported:",
                           static_cast<unsigned long>(report.failed.size()));
    for (const auto& [name, why] : report.failed) text += "\n" + name + ": " + why;
    return text;
}

// The old name is checked as well as the new, because both become paths. All tests come before the
// rename, so a refusal changes nothing on disk.
FileResult renameLibraryFile(LibraryKind kind, const std::string& fileName, const std::string& newName) {
    if (std::string bad = libraryNameProblem(fileName); !bad.empty()) return FileResult::failure(bad);
    if (std::string bad = checkLibraryName(newName, kind); !bad.empty()) return FileResult::failure(bad);
    const std::string target = newName + libraryExtension(kind);
    // An unchanged name counts as done. Without this the lookup below would find the file itself
    // and refuse.
    if (target == fileName) return FileResult::success();
    // Needed because fs::rename silently replaces an existing file on POSIX systems.
    const EntryLookup lookup = findLibraryEntry(libraryFolder(kind), target);
    if (!lookup.ok) return FileResult::failure(lookup.error);
    if (lookup.found)
        return FileResult::failure(fill(tx("{file} exists already; choose another name."), {{"file", quotedText(target)}}));
    std::error_code ec;
    fs::rename(libraryFilePath(kind, fileName), libraryFilePath(kind, target), ec);
    if (ec)
        return FileResult::failure(
            fill(tx("Cannot rename {file}: {reason}"), {{"file", quotedText(fileName)}, {"reason", ec.message()}}));
    return FileResult::success();
}

// Zero has its own wording, as no plural form would say that the settings are identical.
std::string comparisonHeading(const std::string& title, std::size_t differences) {
    // TRANSLATORS: {title} names the two settings compared.
    if (differences == 0) return fill(tx("{title}: identical"), {{"title", title}});
    return fill(txn("{title}: {count} assignment differs (< the first, > the second)",
                    "{title}: {count} assignments differ (< the first, > the second)", differences),
                {{"title", title}, {"count", std::to_string(differences)}});
}

// setting is changed only after the file was read and judged usable; on failure it keeps what the
// caller had in it.
FileResult readLibrarySetting(const std::string& fileName, DeviceSetting& setting) {
    if (std::string bad = libraryNameProblem(fileName); !bad.empty()) return FileResult::failure(bad);
    std::vector<std::uint8_t> bytes;
    if (FileResult r = readWholeFile(syxPath(fileName), bytes, MAX_SETTING_FILE_SIZE); !r) return r;
    SettingImage image{};
    if (std::string why = settingFileProblem(bytes, image, false, fileName); !why.empty())
        return FileResult::failure(notASettingFile(fileName, why));
    applySettingImage(setting, image);
    return FileResult::success();
}

}  // namespace tonarix
