#include "app/library_exchange.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "curve/curve_file.h"
#include "model/atomic_file.h"
#include "model/file_names.h"
#include "model/setting_format.h"
#include "model/size_caps.h"
#include "transfer/sendfile.h"
#include "model/quoted_text.h"

namespace fs = std::filesystem;

namespace tonarix {

namespace {

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// The source's name without its extension and without leading dots (which would hide
// the copy); "imported" when nothing is left.
std::string stemOf(const std::string& source) {
    std::string name = fileNameOf(source);
    const std::string low = lowerAscii(name);
    for (const char* ext : {".syx", ".bin", ".crv"})
        if (endsWith(low, ext)) name.resize(name.size() - 4);
    const auto first = name.find_first_not_of('.');
    name = first == std::string::npos ? std::string() : name.substr(first);
    return name.empty() ? std::string("imported") : name;
}

// One SysEx message of a file: where it starts and its bytes.
struct Message {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
};

// Splits a file into its SysEx messages; "" or why the file is damaged.
std::string splitMessages(const std::vector<std::uint8_t>& b, std::vector<Message>& out) {
    std::size_t i = 0;
    while (i < b.size()) {
        if (b[i] != 0xF0)
            return "byte " + std::to_string(i) + " lies outside any system exclusive message";
        std::size_t end = i + 1;
        while (end < b.size() && b[end] < 0x80) ++end;
        if (end == b.size() || b[end] != 0xF7)
            return "the message at byte " + std::to_string(i) + " is cut short (it does not end with F7)";
        out.push_back({i, {b.begin() + static_cast<std::ptrdiff_t>(i), b.begin() + static_cast<std::ptrdiff_t>(end + 1)}});
        i = end + 1;
    }
    return {};
}

bool isOurSettingMessage(const std::vector<std::uint8_t>& m) {
    return m.size() > SETTING_TYPE_OFFSET && m[1] == 0x00 && m[2] == 0x20 && m[3] == 0x63 &&
           m[SETTING_TYPE_OFFSET] == SETTING_MESSAGE_TYPE;
}

void refuse(ImportPlan& plan, const std::string& source, std::string reason) {
    plan.refused.push_back({source, std::move(reason)});
}

void planSettingMessages(const std::string& source, const std::vector<std::uint8_t>& bytes, ImportPlan& plan) {
    std::vector<Message> messages;
    if (std::string damaged = splitMessages(bytes, messages); !damaged.empty()) return refuse(plan, source, damaged);
    std::vector<Message> settings;
    for (auto& m : messages) {
        if (!isOurSettingMessage(m.bytes)) continue;  // another device's message, or not a setting
        SettingImage image{};
        if (std::string why = settingFileProblem(m.bytes, image, false); !why.empty()) {
            std::string where = messages.size() == 1 ? std::string() : "the message at byte " + std::to_string(m.offset) + ": ";
            return refuse(plan, source, where + why);
        }
        settings.push_back(std::move(m));
    }
    if (settings.empty()) return refuse(plan, source, "it holds no Korvo setting message");
    const std::string stem = stemOf(source);
    if (settings.size() == 1) {
        plan.items.push_back({source, LibraryKind::Setting, stem + ".syx", std::move(settings[0].bytes)});
        return;
    }
    // Named after their banks when every setting has a bank of its own.
    bool byBank = true;
    unsigned seen = 0;
    for (const auto& s : settings) {
        const unsigned bank = s.bytes[SETTING_BANK_OFFSET];
        if (bank > 9 || (seen & (1u << bank))) byBank = false;
        if (bank <= 9) seen |= 1u << bank;
    }
    for (std::size_t n = 0; n < settings.size(); ++n) {
        const std::string name = byBank ? "bank" + std::to_string(settings[n].bytes[SETTING_BANK_OFFSET] + 1)
                                        : stem + "-" + std::to_string(n + 1);
        plan.items.push_back({source, LibraryKind::Setting, name + ".syx", std::move(settings[n].bytes)});
    }
}

}  // namespace

void planFileImport(const std::string& source, ImportPlan& plan) {
    std::error_code ec;
    const auto status = fs::status(source, ec);
    if (status.type() == fs::file_type::not_found) return refuse(plan, source, "no such file");
    if (ec) return refuse(plan, source, ec.message());
    // Reading a FIFO or a device would wait for a writer; only plain files are taken.
    if (!fs::is_regular_file(status)) return refuse(plan, source, "it is not a regular file");
    const bool firmware = endsWith(lowerAscii(source), ".bin");
    std::vector<std::uint8_t> bytes;
    const FileResult read = readWholeFile(source, bytes, firmware ? MAX_FIRMWARE_IMAGE_SIZE : MAX_SETTING_FILE_SIZE);
    if (!read) {
        // readWholeFile names the path; the list names the file already.
        return refuse(plan, source, read.error.find("too large") != std::string::npos
                                        ? std::string("it is larger than any file it could be")
                                        : read.error);
    }
    const std::string stem = stemOf(source);
    if (firmware) {
        if (bytes.empty()) return refuse(plan, source, "the firmware image is empty");
        plan.items.push_back({source, LibraryKind::Firmware, stem + ".bin", std::move(bytes)});
        return;
    }
    if (endsWith(lowerAscii(source), ".crv") || (bytes.size() == CURVE_FILE_SIZE && checkCurveFile(bytes).ok)) {
        if (FileResult curve = checkCurveFile(bytes); !curve) return refuse(plan, source, curve.error);
        plan.items.push_back({source, LibraryKind::Curve, stem + ".crv", std::move(bytes)});
        return;
    }
    if (bytes.empty()) return refuse(plan, source, "the file is empty");
    if (bytes[0] == 0xF0) return planSettingMessages(source, bytes, plan);
    if (bytes.size() == SETTING_IMAGE_SIZE) {
        SettingImage image{};
        if (std::string why = settingFileProblem(bytes, image, true); !why.empty()) return refuse(plan, source, why);
        plan.items.push_back({source, LibraryKind::Setting, stem + ".syx", buildSettingMessage(image)});
        return;
    }
    refuse(plan, source, "it is neither a setting message, a raw setting image, a curve file nor a firmware image");
}

ImportPlan planImport(const std::vector<std::string>& sources) {
    ImportPlan plan;
    for (const auto& source : sources) planFileImport(source, plan);
    // A name that could leave the folder or hide the file is not written.
    std::vector<ImportItem> kept;
    for (auto& item : plan.items) {
        if (std::string bad = libraryNameProblem(item.name); !bad.empty())
            refuse(plan, item.source, bad);
        else
            kept.push_back(std::move(item));
    }
    plan.items = std::move(kept);
    return plan;
}

std::string freeLibraryName(LibraryKind kind, const std::string& fileName) {
    const std::string ext = libraryExtension(kind);
    const std::string base = endsWith(fileName, ext) ? fileName.substr(0, fileName.size() - ext.size()) : fileName;
    const std::string folder = libraryFolder(kind);
    std::string candidate = base + ext;
    for (int n = 2; n < 100000; ++n) {
        const EntryLookup lookup = findLibraryEntry(folder, candidate);
        if (lookup.ok && !lookup.found) return candidate;
        candidate = base + "-" + std::to_string(n) + ext;
    }
    return candidate;
}

int importClashCount(const ImportPlan& plan) {
    int clashes = 0;
    for (const ImportItem& item : plan.items) {
        const EntryLookup lookup = findLibraryEntry(libraryFolder(item.kind), item.name);
        clashes += lookup.ok && lookup.found;
    }
    return clashes;
}

ImportOutcome commitImport(const ImportPlan& plan, const std::function<ClashChoice(const ImportItem&)>& askOnClash) {
    ImportOutcome outcome;
    for (const ImportItem& item : plan.items) {
        if (FileResult folder = ensureLibraryFolder(item.kind); !folder) {
            outcome.failed.emplace_back(item.source, folder.error);
            continue;
        }
        std::string name = item.name;
        const EntryLookup lookup = findLibraryEntry(libraryFolder(item.kind), name);
        if (!lookup.ok) {
            outcome.failed.emplace_back(item.source, lookup.error);
            continue;
        }
        if (lookup.found) {
            const ClashChoice choice = askOnClash(item);
            if (choice == ClashChoice::Skip) {
                ++outcome.skipped;
                continue;
            }
            if (choice == ClashChoice::KeepBoth) name = freeLibraryName(item.kind, name);
        }
        if (FileResult r = writeFileAtomically(libraryFilePath(item.kind, name), item.bytes); !r) {
            outcome.failed.emplace_back(item.source, r.error);
            continue;
        }
        outcome.written.emplace_back(item.kind, name);
    }
    return outcome;
}

std::string importProblemText(const ImportPlan& plan, const ImportOutcome& outcome) {
    if (plan.refused.empty() && outcome.failed.empty()) return {};
    std::string text = "Not imported:";
    for (const auto& r : plan.refused) text += "\n" + fileNameOf(r.source) + ": " + r.reason;
    for (const auto& [source, why] : outcome.failed) text += "\n" + fileNameOf(source) + ": " + why;
    return text;
}

std::vector<std::string> existingIn(const std::string& folder, const std::vector<std::string>& names) {
    std::vector<std::string> existing;
    for (const auto& name : names) {
        std::error_code ec;
        if (fs::exists(fs::path(folder) / name, ec)) existing.push_back(name);
    }
    return existing;
}

ExportReport exportLibraryFiles(LibraryKind kind, const std::vector<std::string>& names, const std::string& folder) {
    ExportReport report;
    for (const auto& name : names) {
        if (std::string bad = libraryNameProblem(name); !bad.empty()) {
            report.failed.emplace_back(name, bad);
            continue;
        }
        std::vector<std::uint8_t> bytes;
        FileResult r = readWholeFile(libraryFilePath(kind, name), bytes,
                                     kind == LibraryKind::Firmware ? MAX_FIRMWARE_IMAGE_SIZE : MAX_SETTING_FILE_SIZE);
        if (r) r = writeFileAtomically((fs::path(folder) / name).string(), bytes);
        if (!r)
            report.failed.emplace_back(name, r.error);
        else
            report.written.push_back(name);
    }
    return report;
}

FileResult exportSettingsAsOne(const std::vector<std::string>& names, const std::string& path) {
    if (names.empty()) return FileResult::failure("No setting is selected.");
    std::vector<std::uint8_t> all;
    for (const auto& name : names) {
        if (std::string bad = libraryNameProblem(name); !bad.empty()) return FileResult::failure(name + ": " + bad);
        std::vector<std::uint8_t> bytes;
        if (FileResult r = readWholeFile(syxPath(name), bytes, MAX_SETTING_FILE_SIZE); !r) return r;
        SettingImage image{};
        if (std::string why = settingFileProblem(bytes, image, false); !why.empty())
            return FileResult::failure(quotedText(name) + " is not a setting file: " + why + ".");
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return writeFileAtomically(path, all);
}

std::string exportFailureText(const ExportReport& report) {
    if (report.failed.empty()) return {};
    std::string text = report.failed.size() == 1 ? "This file was not exported:" : "These files were not exported:";
    for (const auto& [name, why] : report.failed) text += "\n" + name + ": " + why;
    return text;
}

FileResult renameLibraryFile(LibraryKind kind, const std::string& fileName, const std::string& newName) {
    if (std::string bad = libraryNameProblem(fileName); !bad.empty()) return FileResult::failure(bad);
    if (std::string bad = checkLibraryName(newName, kind); !bad.empty()) return FileResult::failure(bad);
    const std::string target = newName + libraryExtension(kind);
    if (target == fileName) return FileResult::success();
    const EntryLookup lookup = findLibraryEntry(libraryFolder(kind), target);
    if (!lookup.ok) return FileResult::failure(lookup.error);
    if (lookup.found) return FileResult::failure(quotedText(target) + " exists already; choose another name.");
    std::error_code ec;
    fs::rename(libraryFilePath(kind, fileName), libraryFilePath(kind, target), ec);
    if (ec) return FileResult::failure("Cannot rename " + quotedText(fileName) + ": " + ec.message());
    return FileResult::success();
}

FileResult readLibrarySetting(const std::string& fileName, DeviceSetting& setting) {
    if (std::string bad = libraryNameProblem(fileName); !bad.empty()) return FileResult::failure(bad);
    std::vector<std::uint8_t> bytes;
    if (FileResult r = readWholeFile(syxPath(fileName), bytes, MAX_SETTING_FILE_SIZE); !r) return r;
    SettingImage image{};
    if (std::string why = settingFileProblem(bytes, image, false); !why.empty())
        return FileResult::failure(quotedText(fileName) + " is not a setting file: " + why + ".");
    applySettingImage(setting, image);
    return FileResult::success();
}

}  // namespace tonarix
