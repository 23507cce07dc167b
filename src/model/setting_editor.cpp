#include "model/setting_editor.h"

#include <cstdio>
#include <stdexcept>

#include "model/atomic_file.h"
#include "model/file_kind.h"
#include "model/library_files.h"
#include "model/name_tables.h"
#include "model/regular_file.h"

namespace tonarix {

namespace {

// The first two characters of the decimal number, at least two wide ("07", "17").
void putTwoDigits(char* at, unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u", v);
    at[0] = buf[0];
    at[1] = buf[1];
}

void putThreeDigits(char* at, unsigned v) {  // v is a byte: always three characters
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03u", v);
    at[0] = buf[0];
    at[1] = buf[1];
    at[2] = buf[2];
}

// The records hold digits; anything else counts by its character code, with
// 8-bit arithmetic, as the stored bytes have always been computed.
std::uint8_t twoDigitValue(const char* at) {
    return static_cast<std::uint8_t>(10 * (at[0] - '0') + (at[1] - '0'));
}

std::uint8_t threeDigitValue(const char* at) {
    return static_cast<std::uint8_t>(100 * (at[0] - '0') + 10 * (at[1] - '0') + (at[2] - '0'));
}

std::uint8_t buttonBit(int control) { return static_cast<std::uint8_t>(0x80 >> (control - FIRST_BUTTON)); }

bool isTransport(int control) { return control >= FIRST_TRANSPORT && control < FIRST_OTHER; }

// A field's mode as a button kind; -1 for a mode that is none of the three.
int kindOfMode(int mode) {
    switch (mode) {
        case MODE_CONTROLLER: return KIND_CONTROLLER;
        case MODE_NOTE: return KIND_NOTE;
        case MODE_PROGRAM: return KIND_PROGRAM;
        default: return -1;
    }
}

// Neutral texts, in the order the fields are reset.
const int kNeutralButtonNotes[BUTTON_COUNT] = {54, 56, 64, 65, 67, 69};

}  // namespace

SettingEditor::SettingEditor(const Fields& fields) : fields_(fields) {
    for (auto* f : fields_)
        if (!f) throw std::invalid_argument("SettingEditor needs all 35 value fields");
    for (auto& r : editor_.records) r.fill('0');
}

void SettingEditor::startUp() {
    header_ = settingHeader(FILE_BANK_BYTE);
    resetEditor();
    editor_.currentLayer = 1;
    applyStartupDefaults(3);
    applyStartupDefaults(2);
    applyStartupDefaults(1);
    refreshEditorTexts();
}

void SettingEditor::setField(int control, int mode, const std::string& text) {
    ValueField& f = field(control);
    f.clearField();
    f.setMode(mode);
    f.setDisplayValue(text);
}

void SettingEditor::resetEditor() {
    for (int i = 0; i < KNOB_COUNT; ++i) setField(FIRST_KNOB + i, MODE_CONTROLLER, "01/001");
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        ValueField& f = field(FIRST_BUTTON + i);
        f.clearField();
        f.setMode(MODE_NOTE);
        f.setNoteNumber(kNeutralButtonNotes[i]);
        f.setDisplayValue("01/001");
    }
    for (int i = 0; i < TRANSPORT_COUNT; ++i) setField(FIRST_TRANSPORT + i, MODE_CONTROLLER, "01/001");
    for (int i = 0; i < SLIDER_COUNT; ++i) setField(FIRST_SLIDER + i, MODE_CONTROLLER, "01/001 ");
    setField(FIRST_OTHER + OTHER_PITCH_BEND, MODE_CONTROLLER, "01/001");
    setField(FIRST_OTHER + OTHER_MODULATION, MODE_CONTROLLER, "01/001");
    setField(FIRST_OTHER + OTHER_TOUCH, MODE_CONTROLLER, "01/001");
    setField(FIRST_OTHER + OTHER_PEDAL_A, MODE_CONTROLLER, "--/001");
    setField(FIRST_OTHER + OTHER_PEDAL_B, MODE_CONTROLLER, "--/001");
    setField(FIRST_OTHER + OTHER_BREATH, MODE_CONTROLLER, "01/001");

    for (auto& r : editor_.records) putThreeDigits(&r[6], 1);
    editor_.buttonNoteMask = 0;
    editor_.transportNoteMask = 0;
}

void SettingEditor::copyTransportAndOthersToEditor() {
    for (int c = FIRST_TRANSPORT; c < CONTROL_COUNT; ++c) {
        const Assignment& a = setting_.at(c, 1);
        editor_.entries[c] = {a.channel, a.number, a.reserved};
    }
    editor_.transportNoteMask = 0;
}

void SettingEditor::applyStartupDefaults(int layer) {
    if (layer < 1 || layer > LAYER_COUNT) return;
    writeStartupDefaults(setting_, layer);
    writeStartupTransportAndOthers(setting_);
    loadLayerToEditor(layer);
    copyTransportAndOthersToEditor();
}

void SettingEditor::applyLayerDefaults(int layer) {
    if (layer < 1 || layer > LAYER_COUNT) return;
    writeLayerDefaults(setting_, layer);
    loadLayerToEditor(layer);
}

int SettingEditor::resetToDefault(int choice) {
    if (choice < 1 || choice > 4) return editor_.currentLayer;
    // A one-layer reset leaves transport and others alone, and so it must keep
    // what the user assigned to them since the editor was last read back. The shown
    // layer is stored first, as a layer switch stores it: a reset of another layer
    // must not throw away what the user changed on this one.
    if (choice != 4) {
        parseEditorTexts();
        storeEditorToLayer(editor_.currentLayer);
    }
    resetEditor();
    if (choice == 4) {
        for (int layer = 1; layer <= LAYER_COUNT; ++layer) applyStartupDefaults(layer);
        editor_.currentLayer = 3;
    } else {
        applyLayerDefaults(choice);
        editor_.currentLayer = choice;
    }
    refreshEditorTexts();
    return editor_.currentLayer;
}

void SettingEditor::switchLayer(int newLayer) {
    if (newLayer < 1 || newLayer > LAYER_COUNT) return;
    parseEditorTexts();
    storeEditorToLayer(editor_.currentLayer);
    loadLayerToEditor(newLayer);
    refreshEditorTexts();
    editor_.currentLayer = newLayer;
}

void SettingEditor::parseEditorTexts() { parseTextsInto(editor_); }

void SettingEditor::parseTextsInto(EditorValues& values) const {
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        const std::string text = field(c).text();
        TextRecord& r = values.records[c];
        if (text.size() >= 2 && text[0] == '-' && text[1] == '-') {
            r[0] = '1';
            r[1] = '7';
        } else if (!text.empty() && text[0] == '-') {
            r[0] = '0';
            r[1] = '0';
        } else {
            r[0] = text.size() > 0 ? text[0] : '0';
            r[1] = text.size() > 1 ? text[1] : '0';
        }
        // The shown number: from position 3 up to, not including, the last character.
        std::size_t k = 0;
        for (std::size_t p = 3; p + 1 < text.size() && k < 4; ++p, ++k) r[2 + k] = text[p];
        for (; k < 4; ++k) r[2 + k] = '9';

        EditorEntry& e = values.entries[c];
        e.channel = twoDigitValue(&r[0]);
        e.number = threeDigitValue(&r[6]);
        e.reserved = threeDigitValue(&r[9]);
    }
    values.buttonNoteMask = 0;
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (values.records[FIRST_BUTTON + i][2] >= 'A') values.buttonNoteMask |= buttonBit(FIRST_BUTTON + i);
    values.transportNoteMask = 0;
}

void SettingEditor::storeEditorToLayer(int layer) {
    if (layer < 1 || layer > LAYER_COUNT) return;
    for (int c = 0; c < FIRST_TRANSPORT; ++c) storeEntry(c, editor_.entries[c], setting_.at(c, layer));
}

void SettingEditor::storeEntry(int control, const EditorEntry& e, Assignment& a) const {
    a.channel = e.channel;
    a.number = e.number;
    a.reserved = e.reserved;
    // Only a button's field says which kind it sends; every other kind stays as loaded.
    if (isButton(control)) {
        const int kind = kindOfMode(field(control).mode());
        if (kind >= 0) a.kind = static_cast<std::uint8_t>(kind);
    }
}

void SettingEditor::loadLayerToEditor(int layer) {
    if (layer < 1 || layer > LAYER_COUNT) return;
    // A button of an unknown kind keeps everything the editor had for it,
    // including whether it shows a note.
    std::uint8_t mask = 0;
    for (int c = FIRST_BUTTON; c < FIRST_SLIDER; ++c) {
        const Assignment& a = setting_.at(c, layer);
        int mode;
        switch (a.kind) {
            case KIND_CONTROLLER: mode = MODE_CONTROLLER; break;
            case KIND_NOTE: mode = MODE_NOTE; mask |= buttonBit(c); break;
            case KIND_PROGRAM: mode = MODE_PROGRAM; break;
            default: mask |= editor_.buttonNoteMask & buttonBit(c); continue;
        }
        editor_.entries[c] = {a.channel, a.number, a.reserved};
        field(c).setMode(mode);
    }
    editor_.buttonNoteMask = mask;
    for (int c = 0; c < FIRST_TRANSPORT; ++c) {
        if (isButton(c)) continue;
        const Assignment& a = setting_.at(c, layer);
        editor_.entries[c] = {a.channel, a.number, a.reserved};
    }
}

bool SettingEditor::showsNote(int control) const {
    if (isButton(control)) return editor_.buttonNoteMask & buttonBit(control);
    if (isTransport(control))
        return editor_.transportNoteMask & static_cast<std::uint8_t>(0x80 >> (control - FIRST_TRANSPORT));
    return false;
}

// [2..5] of a record from its stored number: a note name for a button that
// shows a note, else three digits (and '8' for buttons and transport).
void SettingEditor::writeShownNumber(int control) {
    TextRecord& r = editor_.records[control];
    const unsigned number = threeDigitValue(&r[6]);
    const bool switchLike = isButton(control) || isTransport(control);
    if (switchLike && showsNote(control) && number < 128) {
        const std::string& name = noteNameTable()[number];
        for (int k = 0; k < 4; ++k) r[2 + k] = name[k];
    } else {
        putThreeDigits(&r[2], number);
        if (switchLike) r[5] = '8';
    }
}

void SettingEditor::refreshEditorTexts() {
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        TextRecord& r = editor_.records[c];
        const EditorEntry& e = editor_.entries[c];
        putTwoDigits(&r[0], e.channel);
        putThreeDigits(&r[6], e.number);
        putThreeDigits(&r[9], e.reserved);
        writeShownNumber(c);

        std::string text = e.channel == CHANNEL_NONE ? std::string("--") : std::string(&r[0], 2);
        text += '/';
        const bool switchLike = isButton(c) || isTransport(c);
        if (!switchLike || r[5] == '8') {
            text.append(&r[2], 3);
        } else {
            // the note name without its '9' padding
            const std::size_t len = r[4] == '9' && r[5] == '9' ? 2 : r[5] == '9' ? 3 : 4;
            text.append(&r[2], len);
        }
        ValueField& f = field(c);
        f.clearField();
        if (r[5] != '8' && switchLike) f.setNoteNumber(e.number);
        f.setDisplayValue(text);
    }
}

bool SettingEditor::setRecordNumber(int control, int number) {
    if (control < 0 || control >= CONTROL_COUNT || number < 0 || number > 255) return false;
    putThreeDigits(&editor_.records[control][6], static_cast<unsigned>(number));
    return true;
}

bool SettingEditor::onFieldNumberWheeled(int control, int number) {
    if (control < 0 || control >= CONTROL_COUNT || number < 0 || number > 255) return false;
    if (isButton(control)) {
        const bool note = field(control).mode() == MODE_NOTE;
        if (note && number > 127) return false;
        if (note)
            editor_.buttonNoteMask |= buttonBit(control);
        else
            editor_.buttonNoteMask &= static_cast<std::uint8_t>(~buttonBit(control));
    }
    putThreeDigits(&editor_.records[control][6], static_cast<unsigned>(number));
    writeShownNumber(control);
    return true;
}

SettingImage SettingEditor::storeForWrite() {
    parseEditorTexts();
    const int layer = editor_.currentLayer;
    for (int c = 0; c < CONTROL_COUNT; ++c) {
        Assignment& a = setting_.at(c, layer);
        const EditorEntry& e = editor_.entries[c];
        if (isButton(c)) {
            const int kind = kindOfMode(field(c).mode());
            if (kind < 0) continue;  // a button in no known mode is not stored
            a.kind = static_cast<std::uint8_t>(kind);
        }
        // The kinds of the other controls and the reserved bytes are not shown and cannot
        // be edited: they stay as loaded (1 and 0 in every setting the editor makes), so a
        // loaded file is saved back as it was.
        a.channel = e.channel;
        a.number = e.number;
        a.reserved = e.reserved;
    }
    return settingImageOf(setting_);
}

FileResult SettingEditor::writeSettingImage(const std::string& path, const std::string& name) {
    if (std::string problem = libraryNameProblem(name, MAX_SETTING_NAME_LENGTH); !problem.empty())
        return FileResult::failure("Cannot write the setting: " + problem);
    const SettingImage image = storeForWrite();
    if (auto r = ensureFolderOf(path); !r) return r;
    return writeFileAtomically(path, std::vector<std::uint8_t>(image.begin(), image.end()));
}

FileResult SettingEditor::saveSetting(const std::string& name) {
    if (std::string problem = libraryNameProblem(name, MAX_SETTING_NAME_LENGTH); !problem.empty())
        return FileResult::failure("Cannot save the setting: " + problem);
    return writeSettingSyx(name, storeForWrite(), header_);
}

FileResult SettingEditor::exportSetting(const std::string& path) {
    return writeFileAtomically(path, buildSettingMessage(storeForWrite(), header_));
}

void SettingEditor::loadImage(const SettingImage& image) {
    applySettingImage(setting_, image);
    loadLayerToEditor(editor_.currentLayer);
    copyTransportAndOthersToEditor();
    refreshEditorTexts();
}

DeviceSetting SettingEditor::workingSetting() const {
    EditorValues values = editor_;
    parseTextsInto(values);
    DeviceSetting working = setting_;
    for (int c = 0; c < CONTROL_COUNT; ++c) storeEntry(c, values.entries[c], working.at(c, editor_.currentLayer));
    return working;
}

void SettingEditor::showSetting(const DeviceSetting& setting, int layer) {
    if (layer < 1 || layer > LAYER_COUNT) return;
    setting_ = setting;
    editor_.currentLayer = layer;
    loadLayerToEditor(layer);
    copyTransportAndOthersToEditor();
    refreshEditorTexts();
}

FileResult SettingEditor::readSettingImage(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (auto r = readRegularFile(path, FileUse::Setting, bytes); !r) return r;
    const SettingFileVerdict verdict = judgeSettingFile(bytes);
    if (verdict.form != SettingFileForm::RawImage)
        return FileResult::failure("\"" + displayPath(path) + "\" is not a setting image: it has " +
                                   std::to_string(bytes.size()) + " bytes, an image has " +
                                   std::to_string(SETTING_IMAGE_SIZE) + ".");
    if (!verdict.usable())
        return FileResult::failure("\"" + displayPath(path) + "\" is not a usable setting image: " + verdict.problem + ".");
    header_ = settingHeader(FILE_BANK_BYTE);
    loadImage(verdict.image);
    return FileResult::success();
}

namespace {

// A library setting file's bytes, read as Load reads them.
FileResult readLibrarySyx(const std::string& fileName, std::vector<std::uint8_t>& bytes) {
    if (std::string problem = libraryNameProblem(fileName); !problem.empty())
        return FileResult::failure("Cannot load the setting: " + problem);
    return readRegularFile(syxPath(fileName), FileUse::Setting, bytes);
}

FileResult refusalOf(const SettingFileVerdict& verdict, const std::string& shownName) {
    return FileResult::failure("\"" + shownName + "\" is not a setting file: " + verdict.problem + ".");
}

}  // namespace

FileResult SettingEditor::loadSettingSyx(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    if (auto r = readLibrarySyx(fileName, bytes); !r) return r;
    // The received dump's copy is only a hand-over; the dump itself stays in "pelra".
    if (fileName == RECEIVED_COPY) std::remove(syxPath(fileName).c_str());
    return loadSettingMessage(bytes, fileName);
}

FileResult SettingEditor::checkSettingSyx(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    if (auto r = readLibrarySyx(fileName, bytes); !r) return r;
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
    header_ = verdict.form == SettingFileForm::Message ? savedHeaderOf(verdict.header.data())
                                                       : settingHeader(FILE_BANK_BYTE);
    loadImage(verdict.image);
    return FileResult::success();
}

}  // namespace tonarix
