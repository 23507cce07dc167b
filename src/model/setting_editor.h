// The editor side of the setting: the one working copy (DeviceSetting), the
// values of the layer the editor shows (EditorValues) and the 35 value fields
// that show them. The main window owns one SettingEditor and calls it from its
// handlers; the window itself repaints, selects radio buttons and resets pictures.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/controls.h"
#include "model/device_setting.h"
#include "model/file_result.h"
#include "model/setting_format.h"
#include "model/value_field.h"

namespace tonarix {

// The editor's per-control record of 12 characters:
// [0..1] channel ("17" for no channel), [2..5] the number as shown (three digits
// and '8', or a 4-character note name), [6..8] the number as three digits (what
// is stored), [9..11] the reserved byte as three digits.
using TextRecord = std::array<char, 12>;

// Channel, number and reserved byte of one control in the editor.
struct EditorEntry {
    std::uint8_t channel = 0;
    std::uint8_t number = 0;
    std::uint8_t reserved = 0;
};

struct EditorValues {
    int currentLayer = 1;
    std::array<EditorEntry, CONTROL_COUNT> entries{};  // control order
    // Bit 0x80 >> i is set while button F(i+1) shows a note.
    std::uint8_t buttonNoteMask = 0;
    // Transport numbers are never shown as notes; kept for symmetry, always 0.
    std::uint8_t transportNoteMask = 0;
    std::array<TextRecord, CONTROL_COUNT> records{};
};

class SettingEditor {
public:
    using Fields = std::array<ValueField*, CONTROL_COUNT>;

    // fields in control order; none may be null. The fields must outlive the editor.
    explicit SettingEditor(const Fields& fields);

    // What the main window does at start: neutral field texts, current layer 1,
    // start-up defaults for layers 3, 2, 1 and the texts of layer 1.
    void startUp();

    // --- operations on the working copy and the editor ---
    void applyStartupDefaults(int layer);
    void applyLayerDefaults(int layer);
    // choice 1–3: the Default values of one layer; 4: start-up defaults of all
    // layers. Returns the layer now shown, whose radio button the window selects
    // (the current layer unchanged for an invalid choice, which changes nothing).
    int resetToDefault(int choice);
    // Stores the shown layer, shows newLayer (1–3; anything else is ignored).
    void switchLayer(int newLayer);
    void parseEditorTexts();
    void storeEditorToLayer(int layer);
    void loadLayerToEditor(int layer);
    void refreshEditorTexts();
    // Every field shows its neutral text and mode, every record's stored number
    // is "001", both note masks 0 (first step of the Default reset).
    void resetEditor();

    // --- edits from the window ---
    // A pick in the data list: the control's record takes number (0–255) as its
    // stored digits [6..8]. Returns false (nothing changes) for a bad control or number.
    bool setRecordNumber(int control, int number);
    // The value field's wheel changed the number half to `number` (for a Note
    // button, its new note number): the record follows, so that what the field
    // shows is what is stored; a Note button's mask bit follows its mode.
    bool onFieldNumberWheeled(int control, int number);

    // --- the setting as a whole ---
    // Stores the editor into the current layer as a written setting does (transport and
    // others included; kinds of controls other than buttons and reserved bytes stay as
    // they are) and returns the image.
    SettingImage storeForWrite();
    // Checks the setting name (at most 13 characters, a plain file name) before
    // anything else; on a refusal neither the file nor the working copy changes.
    FileResult writeSettingImage(const std::string& path, const std::string& name);
    // Save: the setting message as syx folder + name + ".syx".
    FileResult saveSetting(const std::string& name);
    // Export: the setting message as Save writes it, to any path.
    FileResult exportSetting(const std::string& path);
    // Load a raw 324-byte image file; any other size is refused unchanged.
    FileResult readSettingImage(const std::string& path);
    // Load syx folder + fileName, which must hold a setting file the editor can take
    // (judgeSettingFile: a setting message or a raw image, told by its bytes);
    // otherwise the working copy stays as it was and the result says why.
    // Loading "pelra.dat" (the received dump's copy) also removes that file.
    FileResult loadSettingSyx(const std::string& fileName);
    // What loadSettingSyx would say about the file, without loading it: so that a file
    // that vanished or is no setting is told before anything about the working setting
    // is asked.
    static FileResult checkSettingSyx(const std::string& fileName);
    // Load a setting file from anywhere (a file the editor is started with): taken and
    // refused as Load takes and refuses a library file.
    FileResult loadSettingFile(const std::string& path);
    // Puts a whole image into the working copy and shows the current layer.
    void loadImage(const SettingImage& image);

    // The working setting as the user sees it: the stored layers, with the shown layer
    // (and transport and others) as the fields show it, the way a layer switch would
    // store it. Changes nothing, so it can be compared at any time.
    DeviceSetting workingSetting() const;
    // Makes a whole working setting the current one and shows layer (1–3) as a load
    // does; workingSetting() then gives the setting back.
    void showSetting(const DeviceSetting& setting, int layer);

    // --- state ---
    const DeviceSetting& setting() const { return setting_; }
    DeviceSetting& setting() { return setting_; }
    const EditorValues& editor() const { return editor_; }
    EditorValues& editor() { return editor_; }
    int currentLayer() const { return editor_.currentLayer; }
    ValueField& field(int control) const { return *fields_[static_cast<std::size_t>(control)]; }

private:
    // The header Save and Export write: that of the setting message last loaded (with the
    // file's bank byte), so that bytes the editor does not read come back as they were;
    // the standard one for the defaults and a raw image.
    SettingHeader header_ = settingHeader(FILE_BANK_BYTE);

    // The verdict on a setting message and, when it is one, loading it; shownName names
    // the file in the reason.
    FileResult loadSettingMessage(const std::vector<std::uint8_t>& bytes, const std::string& shownName);
    // parseEditorTexts into the given values instead of the editor's own.
    void parseTextsInto(EditorValues& values) const;
    void copyTransportAndOthersToEditor();
    // What one field's entry stores into its assignment (channel, number, reserved byte,
    // and a button's kind as its field's mode says).
    void storeEntry(int control, const EditorEntry& e, Assignment& a) const;
    void setField(int control, int mode, const std::string& text);
    bool showsNote(int control) const;
    void writeShownNumber(int control);

    DeviceSetting setting_;
    EditorValues editor_;
    Fields fields_;
};

}  // namespace tonarix
