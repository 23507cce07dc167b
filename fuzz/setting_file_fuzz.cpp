// Loading a setting file from the library ("&Load"): any bytes dropped into the syx
// folder as a .syx file.
//
// Invariants:
// - loading never changes or removes the file it reads;
// - a refused file gives a reason and leaves the working copy and the editor (values,
//   shown assignments, field texts and modes) exactly as they were;
// - an accepted file holds one complete setting message (real-time bytes F8-FF skipped
//   wherever they stand, other SysEx messages beside it passed over) or is a raw image,
//   and the working copy afterwards is the image it carries, byte for byte (nothing else
//   written);
// - after a successful load every channel is one the value fields show as it is (0-99,
//   17 as "--"), and every channel of every layer survives a save and a reload unchanged,
//   as does what the editor shows;
// - an accepted file has only data bytes between F0 and F7 (the line would end the
//   message at a status byte);
// - the Send File dialog takes exactly the same files and sends exactly their payload; the
//   same bytes as a raw image (what Send writes) are taken exactly when they are 324 and
//   hold channels and button kinds the editor can show;
// - Load, Send and judgeSettingFile agree in both directions: each takes a file exactly
//   when the verdict calls it usable, whatever the file is named;
// - the full byte round trip: a loaded file saved again is its setting message, byte for
//   byte, but for the bank byte, which Save writes as 01; a loaded raw image written again
//   as Send writes it is the same 324 bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/setting_editor.h"
#include "model/file_kind.h"
#include "model/setting_format.h"
#include "transfer/sendfile.h"
#include "widgets/value_field_core.h"

using namespace tonarix;

namespace {

struct Editor {
    std::array<std::unique_ptr<ValueFieldCore>, CONTROL_COUNT> owned;
    std::unique_ptr<SettingEditor> editor;

    explicit Editor(int layer) {
        SettingEditor::Fields fields{};
        for (int c = 0; c < CONTROL_COUNT; ++c) {
            owned[c] = std::make_unique<ValueFieldCore>();
            fields[c] = owned[c].get();
        }
        editor = std::make_unique<SettingEditor>(fields);
        editor->startUp();
        editor->switchLayer(layer);
    }
};

struct Snapshot {
    DeviceSetting setting;
    int layer = 0;
    std::string values;  // the shown assignments as bytes
    std::string fields;  // every field's text, mode and note

    explicit Snapshot(const Editor& e) {
        const SettingEditor& ed = *e.editor;
        setting = ed.setting();
        layer = ed.currentLayer();
        for (int c = 0; c < CONTROL_COUNT; ++c) {
            const Assignment a = ed.shown(c);
            values += {char(a.kind), char(a.channel), char(a.number), char(a.reserved)};
        }
        for (const auto& f : e.owned)
            fields += f->text() + '|' + std::to_string(f->mode()) + '|' + std::to_string(f->noteNumber()) + ';';
    }
    bool operator==(const Snapshot& o) const {
        return setting == o.setting && layer == o.layer && values == o.values && fields == o.fields;
    }
};

// The setting message as the instrument sends it, checked here on its own terms.
bool isCompleteSettingMessage(const fuzz::Bytes& b) {
    static const std::uint8_t head[] = {0xF0, 0x00, 0x20, 0x63};
    return b.size() == 385 && std::memcmp(b.data(), head, sizeof head) == 0 && b[7] == 0x03 && b.back() == 0xF7;
}

// A byte of 80 or above in the payload: no SysEx message carries one, the file is damaged.
bool statusByteInPayload(const fuzz::Bytes& b) {
    for (std::size_t i = 13; i + 1 < b.size(); ++i)
        if (b[i] & 0x80) return true;
    return false;
}

// 8-in-7 unpacking written out on its own: a flag byte, then up to seven bytes whose
// bit 7 comes from flag bit 0x40 >> i.
SettingImage imageOf(const fuzz::Bytes& message) {
    SettingImage img{};
    std::size_t out = 0;
    for (std::size_t g = 13; g < 13 + 371 && out < img.size(); g += 8) {
        const std::uint8_t flags = message[g];
        for (std::size_t i = 0; i < 7 && g + 1 + i < 13 + 371 && out < img.size(); ++i)
            img[out++] = static_cast<std::uint8_t>(message[g + 1 + i] | ((flags & (0x40 >> i)) ? 0x80 : 0));
    }
    return img;
}

// "" when every channel is one a value field shows as two digits (0-99; 17 is "--"),
// else the first that is not.
std::string channelOutOfRange(const DeviceSetting& s) {
    for (int c = 0; c < CONTROL_COUNT; ++c)
        for (int layer = 1; layer <= (isLayered(c) ? LAYER_COUNT : 1); ++layer) {
            const int channel = s.at(c, layer).channel;
            if (channel > 99)
                return "control " + std::to_string(c) + " layer " + std::to_string(layer) + " has channel " +
                       std::to_string(channel);
        }
    return {};
}

// Every field's text and mode, one entry per control.
std::vector<std::string> shownTexts(const Editor& e) {
    std::vector<std::string> out;
    for (const auto& f : e.owned) {
        std::string t = f->text();
        for (char& c : t)
            if (c == VALUE_FIELD_PROMPT) c = '_';
        out.push_back(t + " mode " + std::to_string(f->mode()));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

fuzz::Bytes imageOfBytes(const fuzz::Bytes& message) {
    const SettingImage img = imageOf(message);
    return fuzz::Bytes(img.begin(), img.end());
}

// Why the library refuses an image although its frame is right ("" when it does not):
// a channel the editor would change.
std::string imageProblem(const fuzz::Bytes& raw) {
    SettingImage image{};
    std::copy(raw.begin(), raw.end(), image.begin());
    return settingImageProblem(image);
}

// The same bytes as a raw image: the editor's reader and the send dialog's.
void checkRawImage(const fuzz::Bytes& file) {
    fuzz::putFile("Korvo//syx//fuzzraw", file);
    const bool size = file.size() == SETTING_IMAGE_SIZE;
    const bool image = size && imageProblem(file).empty();
    Editor e(1);
    const Snapshot before(e);
    const FileResult r = e.editor->readSettingImage("Korvo//syx//fuzzraw");
    fuzz::check(r.ok == image, "a raw image of " + std::to_string(file.size()) + " bytes was " +
                                   (r.ok ? "taken" : "refused: " + r.error));
    const SettingFileVerdict verdict = judgeSettingFile(file);
    if (!fuzz::beginsWithF0(file))
        fuzz::check(verdict.usable() == image, "the verdict on a raw image disagrees with the editor");
    if (image) {
        const SettingImage held = settingImageOf(e.editor->setting());
        fuzz::check(fuzz::Bytes(held.begin(), held.end()) == file, "the working copy is not the raw image");
        // Written again as Send writes it: the same bytes.
        fuzz::check(e.editor->writeSettingImage("Korvo//syx//fuzzraw2", "fuzzraw2").ok, "the raw image cannot be written");
        fuzz::Bytes again;
        fuzz::check(fuzz::getFile("Korvo//syx//fuzzraw2", again) && again == file,
                    "a loaded raw image written again differs: " + fuzz::hex(again));
    } else {
        fuzz::check(Snapshot(e) == before, "a refused raw image changed the working copy or the editor");
    }

    // Without an extension the file is still told by its bytes: the send dialog takes
    // the raw images the editor's reader takes, and the setting messages Load takes.
    FileSender sender(LibraryKind::Setting, {"fuzzraw"}, {"?"});
    const FileResult prepared = sender.prepareFile(0);
    fuzz::check(prepared.ok == verdict.usable(), "the send dialog disagrees with the verdict on a file without "
                                                 "extension: " + (prepared.ok ? std::string("sends it") : prepared.error));
    if (image) fuzz::check(sender.settingPayload() == packSevenInEight(file), "the raw image is not sent packed");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::Bytes file(data, data + size);
    fuzz::putFile("Korvo//syx//fuzz.syx", file);
    checkRawImage(file);

    FileSender sender(LibraryKind::Setting, {"fuzz.syx"}, {"?"});
    const FileResult prepared = sender.prepareFile(0);

    // The editor may show any layer when the user loads.
    const int layer = 1 + static_cast<int>(size % 3);
    Editor e(layer);
    const Snapshot before(e);

    const FileResult r = e.editor->loadSettingSyx("fuzz.syx");
    const SettingFileVerdict verdict = judgeSettingFile(file);
    const fuzz::Bytes message = fuzz::settingMessageIn(file);
    fuzz::check(r.ok == verdict.usable(), std::string("Load ") + (r.ok ? "takes" : "refuses") +
                                              " a file the verdict " + (verdict.usable() ? "takes" : "refuses"));
    fuzz::check(prepared.ok == verdict.usable(), std::string("Send ") + (prepared.ok ? "takes" : "refuses") +
                                                     " a file the verdict " + (verdict.usable() ? "takes" : "refuses"));

    fuzz::Bytes after;
    fuzz::check(fuzz::getFile("Korvo//syx//fuzz.syx", after) && after == file, "loading changed the file it read");

    // The send dialog takes exactly what the library loads.
    const bool sendOnly = prepared.ok && !r.ok && isCompleteSettingMessage(message) &&
                          !imageProblem(imageOfBytes(message)).empty();
    if (!(sendOnly && fuzz::knownFault("send-unloadable-setting")))
        fuzz::check(prepared.ok == r.ok, std::string("the library ") + (r.ok ? "loads" : "refuses") +
                                             " a file that the send dialog " + (prepared.ok ? "sends" : "refuses") +
                                             ": " + (prepared.ok ? r.error : prepared.error));
    if (prepared.ok)
        fuzz::check(sender.settingPayload() == (fuzz::beginsWithF0(file) ? fuzz::Bytes(message.begin() + 13, message.end() - 1)
                                                                   : packSevenInEight(file)),
                    "the send dialog does not send the file's payload");

    if (!r.ok) {
        fuzz::check(!r.error.empty(), "a refused file gave no reason");
        fuzz::check(Snapshot(e) == before, "a refused file changed the working copy or the editor: " + r.error);
        return 0;
    }

    const bool raw = !fuzz::beginsWithF0(file);
    fuzz::check(raw ? file.size() == SETTING_IMAGE_SIZE : isCompleteSettingMessage(message),
                "accepted a file that is neither a setting message nor a raw image: " + fuzz::hex(file));
    if (!raw) fuzz::check(!statusByteInPayload(message), "accepted a setting file with a status byte in its payload");
    const SettingImage carried = raw ? SettingImage{} : imageOf(message);
    fuzz::check(raw ? fuzz::Bytes(verdict.image.begin(), verdict.image.end()) == file
                    : settingImageOf(e.editor->setting()) == carried,
                "the working copy is not the image the file carries");
    fuzz::check(settingImageOf(e.editor->setting()) == verdict.image, "the working copy is not the verdict's image");
    fuzz::check(e.editor->currentLayer() == layer, "loading changed the layer shown");
    const std::string outOfRange = channelOutOfRange(e.editor->setting());
    if (!outOfRange.empty()) {
        // A channel the editor cannot show also breaks the save check below.
        if (fuzz::knownFault("setting-channel-range")) return 0;
        fuzz::fail("after a successful load " + outOfRange);
    }
    const DeviceSetting loaded = e.editor->setting();

    // What the user sees must be what a save stores.
    const auto shown = shownTexts(e);
    const FileResult saved = e.editor->saveSetting("back");
    fuzz::check(saved.ok, "saving a loaded setting failed: " + saved.error);
    // The full round trip: Save writes back what was loaded, byte for byte, with the bank
    // byte Save writes (01); a raw image comes back as the message that carries it.
    fuzz::Bytes written;
    fuzz::check(fuzz::getFile("Korvo//syx//back.syx", written), "the saved file cannot be read");
    fuzz::Bytes expected = raw ? buildSettingMessage(verdict.image, FILE_BANK_BYTE) : message;
    expected[SETTING_BANK_OFFSET] = FILE_BANK_BYTE;
    if (written != expected) {
        std::size_t at = 0;
        while (at < written.size() && at < expected.size() && written[at] == expected[at]) ++at;
        fuzz::fail("Load then Save changed byte " + std::to_string(at) + " of the file (layer " +
                   std::to_string(layer) + ")");
    }
    Editor again(layer);
    const FileResult reloaded = again.editor->loadSettingSyx("back.syx");
    fuzz::check(reloaded.ok, "the saved setting cannot be loaded again: " + reloaded.error);
    for (int c = 0; c < CONTROL_COUNT; ++c)
        for (int l = 1; l <= (isLayered(c) ? LAYER_COUNT : 1); ++l) {
            // A button of a kind the editor does not know keeps showing what it showed
            // before the load, and a save stores that.
            if (isButton(c) && l == layer && loaded.at(c, l).kind > KIND_NOTE &&
                fuzz::knownFault("setting-unknown-button-kind"))
                continue;
            fuzz::check(again.editor->setting().at(c, l).channel == loaded.at(c, l).channel,
                        "control " + std::to_string(c) + " layer " + std::to_string(l) + " had channel " +
                            std::to_string(loaded.at(c, l).channel) + ", after a save and a reload " +
                            std::to_string(again.editor->setting().at(c, l).channel));
        }
    const auto shownAgain = shownTexts(again);
    for (int c = 0; c < CONTROL_COUNT; ++c)
        fuzz::check(shownAgain[c] == shown[c], "control " + std::to_string(c) + " showed \"" + shown[c] +
                                                   "\", after a save and a reload \"" + shownAgain[c] + "\"");
    return 0;
}
