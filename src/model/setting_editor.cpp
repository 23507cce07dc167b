/*
 * Keeps a whole setting in setting_ beside the assignments the fields currently show in shown_,
 * and moves data between the two. Edits change shown_ only; storeEntry() carries them into
 * setting_ on a layer switch, a one-layer reset or a write, and loadLayer() and
 * loadTransportAndOthers() bring stored values back. Controls below FIRST_TRANSPORT have an
 * assignment for each layer, the rest share one, so shown_ and currentLayer_ must always change
 * together. Files are judged before any of this state is touched, so a refused file leaves the
 * editor as it was.
 */
#include "model/setting_editor.h"

#include <cstdio>
#include <stdexcept>

#include "model/atomic_file.h"
#include "model/file_kind.h"
#include "model/library_files.h"
#include "model/message_text.h"
#include "model/name_tables.h"
#include "model/note_names.h"
#include "model/regular_file.h"
#include "model/quoted_text.h"

namespace tonarix {

namespace {

// Control numbers from callers index shown_ directly, so assign(), the wheel handlers and
// assignmentAt() test them here first.
bool isControl(int control) { return control >= 0 && control < CONTROL_COUNT; }

// A button's kind as the mode of its field; -1 for a kind that is none of the three.
int modeOfKind(int kind) {
    switch (kind) {
        case KIND_CONTROLLER: return MODE_CONTROLLER;
        case KIND_NOTE: return MODE_NOTE;
        case KIND_PROGRAM: return MODE_PROGRAM;
        default: return -1;
    }
}

std::string threeDigits(unsigned number) {  // a byte: always three characters
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03u", number);
    return buf;
}

// A note name without the '9's that pad the table's names to four characters.
std::string unpaddedNoteName(int note) {
    const std::string& name = noteNameTable()[static_cast<std::size_t>(note)];
    // Only the third and fourth characters can be padding. An entry "C499" would give "C4", "C#49"
    // would give "C#4", and a name that does not end in 9 keeps all four.
    const std::size_t length = name[2] == '9' && name[3] == '9' ? 2 : name[3] == '9' ? 3 : 4;
    return name.substr(0, length);
}

// Neutral texts, in the order the fields are reset.
const int kNeutralButtonNotes[BUTTON_COUNT] = {54, 56, 64, 65, 67, 69};

}  // namespace

int fieldModeOf(int control, const Assignment& shown) {
    if (!isButton(control)) return MODE_CONTROLLER;
    const int mode = modeOfKind(shown.kind);
    // An unknown kind is only displayed as a controller; the stored kind byte is not changed by
    // that.
    return mode < 0 ? MODE_CONTROLLER : mode;
}

bool showsNoteName(int control, const Assignment& shown) {
    // The NOTE_COUNT limit also guards the table lookup in unpaddedNoteName(). A button holding a
    // higher note number shows it as three digits instead.
    return isButton(control) && shown.kind == KIND_NOTE && shown.number < NOTE_COUNT;
}

std::string shownFieldText(int control, const Assignment& shown) {
    std::string text = channelText(shown.channel);
    text += '/';
    text += showsNoteName(control, shown) ? unpaddedNoteName(shown.number) : threeDigits(shown.number);
    return text;
}

SettingEditor::SettingEditor(const Fields& fields) : fields_(fields) {
    // Checked once here, so the other methods can use every field without testing it.
    for (auto* f : fields_)
        if (!f) throw std::invalid_argument("SettingEditor needs all 35 value fields");
}

void SettingEditor::startUp() {
    header_ = settingHeader(FILE_BANK_BYTE);
    showNeutralTexts();
    currentLayer_ = 1;
    // Each call loads its layer into shown_, so the last one decides what is shown. Layer 1 must
    // come last to agree with currentLayer_.
    applyStartupDefaults(3);
    applyStartupDefaults(2);
    applyStartupDefaults(1);
    showAll();
}

// Changes the fields only, never shown_ or setting_. Callers follow it with showAll(), which
// replaces these texts with the real assignments.
void SettingEditor::showNeutralTexts() {
    const auto show = [this](int control, int mode, const char* text) {
        ValueField& f = field(control);
        f.clearField();
        f.setMode(mode);
        f.setDisplayValue(text);
    };
    for (int i = 0; i < KNOB_COUNT; ++i) show(FIRST_KNOB + i, MODE_CONTROLLER, "01/001");
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        ValueField& f = field(FIRST_BUTTON + i);
        f.clearField();
        f.setMode(MODE_NOTE);
        // showField() sets a note only on a button that shows one, so for a button holding a
        // controller or program this is the only note a reset gives the field.
        f.setNoteNumber(kNeutralButtonNotes[i]);
        f.setDisplayValue("01/001");
    }
    for (int i = 0; i < TRANSPORT_COUNT; ++i) show(FIRST_TRANSPORT + i, MODE_CONTROLLER, "01/001");
    for (int i = 0; i < SLIDER_COUNT; ++i) show(FIRST_SLIDER + i, MODE_CONTROLLER, "01/001 ");
    show(FIRST_OTHER + OTHER_PITCH_BEND, MODE_CONTROLLER, "01/001");
    show(FIRST_OTHER + OTHER_MODULATION, MODE_CONTROLLER, "01/001");
    show(FIRST_OTHER + OTHER_TOUCH, MODE_CONTROLLER, "01/001");
    show(FIRST_OTHER + OTHER_PEDAL_A, MODE_CONTROLLER, "--/001");
    show(FIRST_OTHER + OTHER_PEDAL_B, MODE_CONTROLLER, "--/001");
    show(FIRST_OTHER + OTHER_BREATH, MODE_CONTROLLER, "01/001");
}

// Draws from shown_ alone, so a new value has to be placed there before this is called.
void SettingEditor::showField(int control) {
    const Assignment& a = shown_[static_cast<std::size_t>(control)];
    ValueField& f = field(control);
    f.clearField();
    f.setMode(fieldModeOf(control, a));
    // The wheel steps a note from the note the field keeps.
    if (showsNoteName(control, a)) f.setNoteNumber(a.number);
    f.setDisplayValue(shownFieldText(control, a));
}

void SettingEditor::showAll() {
    for (int c = 0; c < CONTROL_COUNT; ++c) showField(c);
}

void SettingEditor::loadTransportAndOthers() {
    // These controls have one assignment for all layers, so reading layer 1 serves for any of
    // them.
    for (int c = FIRST_TRANSPORT; c < CONTROL_COUNT; ++c) shown_[static_cast<std::size_t>(c)] = setting_.at(c, 1);
}

void SettingEditor::applyStartupDefaults(int layer) {
    // Both writes come before the loads, which copy the fresh defaults into shown_. Unlike
    // applyLayerDefaults(), this also replaces what the user assigned to the transport buttons and
    // the other controls.
    writeStartupDefaults(setting_, layer);
    writeStartupTransportAndOthers(setting_);
    loadLayer(layer);
    loadTransportAndOthers();
}

void SettingEditor::applyLayerDefaults(int layer) {
    writeLayerDefaults(setting_, layer);
    loadLayer(layer);
}

int SettingEditor::resetToDefault(int choice) {
    // Choices 1 to 3 reset that layer and 4 resets everything; any other choice changes nothing.
    // The result is the layer shown afterwards.
    if (choice < 1 || choice > 4) return currentLayer_;
    // A one-layer reset leaves transport and others alone, and so it must keep
    // what the user assigned to them. The shown layer is stored first, as a layer
    // switch stores it: a reset of another layer must not throw away what the user
    // changed on this one.
    if (choice != 4) storeShownLayer(currentLayer_);
    showNeutralTexts();
    if (choice == 4) {
        // The loop ends with layer 3 in shown_, which is why currentLayer_ becomes 3. Another
        // order here would need another value there, or the next store would write one layer's
        // assignments into another.
        for (int layer = 1; layer <= LAYER_COUNT; ++layer) applyStartupDefaults(layer);
        currentLayer_ = 3;
    } else {
        // Transport and others are untouched in shown_, so showAll() brings their values back over
        // the neutral texts.
        applyLayerDefaults(choice);
        currentLayer_ = choice;
    }
    showAll();
    return currentLayer_;
}

void SettingEditor::switchLayer(int newLayer) {
    if (newLayer < 1 || newLayer > LAYER_COUNT) return;
    // The order matters: the edits go to the old layer while shown_ and currentLayer_ still belong
    // together, and only then does loadLayer() overwrite shown_.
    storeShownLayer(currentLayer_);
    loadLayer(newLayer);
    currentLayer_ = newLayer;
    showAll();
}

void SettingEditor::storeEntry(int control, const Assignment& shown, Assignment& stored) {
    // Leaving the kind alone on other controls lets a note or program on a knob, loaded from a
    // file, survive a save. The checker's hidden-kind rule reports such an entry.
    stored.channel = shown.channel;
    stored.number = shown.number;
    stored.reserved = shown.reserved;
    // Only a button's kind is shown and edited; every other kind stays as loaded.
    if (isButton(control)) stored.kind = shown.kind;
}

void SettingEditor::storeShownLayer(int layer) {
    // Stops before the transport buttons: edits to them and to the other controls stay in shown_
    // until storeForWrite() collects them.
    for (int c = 0; c < FIRST_TRANSPORT; ++c) storeEntry(c, shown_[static_cast<std::size_t>(c)], setting_.at(c, layer));
}

void SettingEditor::loadLayer(int layer) {
    for (int c = 0; c < FIRST_TRANSPORT; ++c) {
        const Assignment& a = setting_.at(c, layer);
        // A button of an unknown kind keeps everything the editor had for it,
        // including whether it shows a note.
        if (isButton(c) && modeOfKind(a.kind) < 0) continue;
        shown_[static_cast<std::size_t>(c)] = a;
    }
}

bool SettingEditor::assign(int control, AssignKind kind, int channel, int number) {
    if (!isControl(control) || modeOfKind(kind) < 0) return false;
    // Checked before the casts to a byte: 255 is accepted, while 256 would wrap to 0. CHANNEL_NONE
    // is allowed here as the highest channel value.
    if (channel < 1 || channel > CHANNEL_NONE || number < 0 || number > 255) return false;
    Assignment& a = shown_[static_cast<std::size_t>(control)];
    // On a control that is no button the kind has to be valid but is not stored; only channel and
    // number change.
    if (isButton(control)) a.kind = kind;
    a.channel = static_cast<std::uint8_t>(channel);
    a.number = static_cast<std::uint8_t>(number);
    showField(control);
    return true;
}

bool SettingEditor::onFieldNumberWheeled(int control, int number) {
    if (!isControl(control) || number < 0 || number > 255) return false;
    Assignment& a = shown_[static_cast<std::size_t>(control)];
    // A note number is a 7-bit MIDI value, so a button in note mode stops at 127 where other
    // numbers may go up to 255. A refused step leaves shown_ unchanged.
    if (isButton(control) && a.kind == KIND_NOTE && number > 127) return false;
    a.number = static_cast<std::uint8_t>(number);
    return true;
}

bool SettingEditor::onFieldChannelWheeled(int control, int channel) {
    // Narrower than assign(): the wheel reaches only channels 1-16, never CHANNEL_NONE. As with
    // the number, shown_ follows the field and nothing is drawn again.
    if (!isControl(control) || channel < 1 || channel > 16) return false;
    shown_[static_cast<std::size_t>(control)].channel = static_cast<std::uint8_t>(channel);
    return true;
}

Assignment SettingEditor::assignmentAt(int control, int layer) const {
    if (!isControl(control) || layer < 1 || layer > LAYER_COUNT) return Assignment{};
    Assignment a = setting_.at(control, layer);
    // Lays unsaved edits over a copy, so setting_ does not change. With layer 1 shown, a knob
    // asked for layer 2 gives its stored value, while a control without layers gives its shown
    // value whichever layer is asked for.
    if (layer == currentLayer_ || !isLayered(control)) storeEntry(control, shown_[static_cast<std::size_t>(control)], a);
    return a;
}

SettingImage SettingEditor::storeForWrite() {
    // Covers all controls, the ones without layers included. The current layer is enough, because
    // edits to the other layers were stored when the user left them.
    for (int c = 0; c < CONTROL_COUNT; ++c) storeEntry(c, shown_[static_cast<std::size_t>(c)], setting_.at(c, currentLayer_));
    return settingImageOf(setting_);
}

FileResult SettingEditor::writeSettingImage(const std::string& path, const std::string& name) {
    // Checked before storeForWrite(), so a refused name does not touch setting_. If the write
    // itself fails later, the edits stay stored, which changes nothing on the fields.
    if (std::string problem = libraryNameProblem(name, MAX_SETTING_NAME_LENGTH); !problem.empty())
        return FileResult::failure(fill(tx("Cannot write the setting: {reason}"), {{"reason", problem}}));
    const SettingImage image = storeForWrite();
    if (auto r = ensureFolderOf(path); !r) return r;
    return writeFileAtomically(path, std::vector<std::uint8_t>(image.begin(), image.end()));
}

FileResult SettingEditor::saveSetting(const std::string& name) {
    if (std::string problem = libraryNameProblem(name, MAX_SETTING_NAME_LENGTH); !problem.empty())
        return FileResult::failure(fill(tx("Cannot save the setting: {reason}"), {{"reason", problem}}));
    return writeSettingSyx(name, storeForWrite(), header_);
}

FileResult SettingEditor::exportSetting(const std::string& path) {
    return writeFileAtomically(path, buildSettingMessage(storeForWrite(), header_));
}

void SettingEditor::loadImage(const SettingImage& image) {
    // Edits in shown_ are not stored first: a loaded image replaces them. The current layer stays
    // the same and shows its new content.
    applySettingImage(setting_, image);
    loadLayer(currentLayer_);
    loadTransportAndOthers();
    showAll();
}

DeviceSetting SettingEditor::workingSetting() const {
    // The same merge as storeForWrite(), but into a copy, so the setting can be looked at with its
    // unsaved edits without storing them.
    DeviceSetting working = setting_;
    for (int c = 0; c < CONTROL_COUNT; ++c) storeEntry(c, shown_[static_cast<std::size_t>(c)], working.at(c, currentLayer_));
    return working;
}

void SettingEditor::showSetting(const DeviceSetting& setting, int layer) {
    // A layer out of range leaves everything as it is. Otherwise the given setting replaces the
    // old one together with its unsaved edits, while header_ is kept.
    if (layer < 1 || layer > LAYER_COUNT) return;
    setting_ = setting;
    currentLayer_ = layer;
    loadLayer(layer);
    loadTransportAndOthers();
    showAll();
}

FileResult SettingEditor::readSettingImage(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (auto r = readRegularFile(path, FileUse::Setting, bytes); !r) return r;
    const SettingFileVerdict verdict = judgeSettingFile(bytes);
    // The form is tested before usability, so a valid setting message is refused here as well;
    // loadSettingFile() takes both forms.
    if (verdict.form != SettingFileForm::RawImage)
        return FileResult::failure(fill(txn("{file} is not a setting image: it has {count} byte, an image has {size}.",
                                            "{file} is not a setting image: it has {count} bytes, an image has {size}.",
                                            bytes.size()),
                                        {{"file", quotedText(displayPath(path))},
                                         {"count", std::to_string(bytes.size())},
                                         {"size", std::to_string(SETTING_IMAGE_SIZE)}}));
    if (!verdict.usable())
        return FileResult::failure(fill(tx("{file} is not a usable setting image: {reason}."),
                                        {{"file", quotedText(displayPath(path))}, {"reason", verdict.problem}}));
    // A raw image has no header of its own, so the default one replaces whatever an earlier load
    // left for the next save or export.
    header_ = settingHeader(FILE_BANK_BYTE);
    loadImage(verdict.image);
    return FileResult::success();
}

namespace {

// A library setting file's bytes, read as Load reads them.
FileResult readLibrarySyx(const std::string& fileName, std::vector<std::uint8_t>& bytes) {
    // The name is checked before syxPath() builds a path from it.
    if (std::string problem = libraryNameProblem(fileName); !problem.empty())
        return FileResult::failure(fill(tx("Cannot load the setting: {reason}"), {{"reason", problem}}));
    return readRegularFile(syxPath(fileName), FileUse::Setting, bytes);
}

FileResult refusalOf(const SettingFileVerdict& verdict, const std::string& shownName) {
    return FileResult::failure(
        fill(tx("{file} is not a setting file: {reason}."), {{"file", quotedText(shownName)}, {"reason", verdict.problem}}));
}

}  // namespace

FileResult SettingEditor::loadSettingSyx(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    if (auto r = readLibrarySyx(fileName, bytes); !r) return r;
    // The received dump's copy is only a hand-over; the dump itself stays in "pelra".
    if (fileName == RECEIVED_COPY) std::remove(syxPath(fileName).c_str());
    // The bytes are already in memory, so removing the copy does not disturb this step. It also
    // means that a copy refused here is gone from the library.
    return loadSettingMessage(bytes, fileName);
}

FileResult SettingEditor::checkSettingSyx(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    if (auto r = readLibrarySyx(fileName, bytes); !r) return r;
    // The same reading and judging as loadSettingSyx(), with the same refusal text, but neither
    // the editor's state nor a received copy is touched.
    const SettingFileVerdict verdict = judgeSettingFile(bytes, fileName);
    return verdict.usable() ? FileResult::success() : refusalOf(verdict, fileName);
}

FileResult SettingEditor::loadSettingFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (auto r = readRegularFile(path, FileUse::Setting, bytes); !r) return r;
    return loadSettingMessage(bytes, path);
}

FileResult SettingEditor::loadSettingMessage(const std::vector<std::uint8_t>& bytes, const std::string& shownName) {
    const SettingFileVerdict verdict = judgeSettingFile(bytes, shownName);
    if (!verdict.usable()) return refusalOf(verdict, shownName);
    // A message file's header is kept so that a later save or export sends it out again; the other
    // form has none and gets the default. This happens only after the verdict, so a refused file
    // does not change header_.
    header_ = verdict.form == SettingFileForm::Message ? savedHeaderOf(verdict.header.data())
                                                       : settingHeader(FILE_BANK_BYTE);
    loadImage(verdict.image);
    return FileResult::success();
}

}  // namespace tonarix
