// The editor side of the setting: the one working copy (DeviceSetting) and the layer
// the editor shows, held as typed assignments, and the 35 value fields that show them.
// The fields only show what the editor holds; an edit (a drop, a turn of the wheel, a
// Default, a load) is an operation here, and the editor then shows the result. So any
// part of the program can ask what a control sends without reading a field's text.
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

// The mode a control's value field shows for an assignment: a button's kind as a
// mode; every other control, whatever its stored kind, is a controller field.
int fieldModeOf(int control, const Assignment& shown);
// Whether the field shows the number as a note name: a Note button below 128.
bool showsNoteName(int control, const Assignment& shown);
// The text a control's value field shows for an assignment: the channel (channelText,
// "--" for no channel), "/", and the number as three digits or a note name ("03/007",
// "--/147", "01/C#3").
std::string shownFieldText(int control, const Assignment& shown);

class SettingEditor {
public:
    using Fields = std::array<ValueField*, CONTROL_COUNT>;

    // fields in control order; none may be null. The fields must outlive the editor.
    explicit SettingEditor(const Fields& fields);

    // What the main window does at start: neutral field texts, current layer 1,
    // start-up defaults for layers 3, 2, 1 and the assignments of layer 1 shown.
    void startUp();

    // --- the layers ---
    // choice 1–3: the Default values of one layer; 4: start-up defaults of all
    // layers. Returns the layer now shown, whose radio button the window selects
    // (the current layer unchanged for an invalid choice, which changes nothing).
    int resetToDefault(int choice);
    // Keeps the shown layer, shows newLayer (1–3; anything else is ignored).
    void switchLayer(int newLayer);
    int currentLayer() const { return currentLayer_; }

    // --- edits of the shown layer ---
    // A control on the shown layer (transport and the other controllers: their one
    // assignment) sends kind, channel and number from now on, and its field shows it.
    // Only a button's kind is the editor's to set; every other control keeps the kind
    // it has. False (nothing changes) for a bad control, channel or number.
    bool assign(int control, AssignKind kind, int channel, int number);
    // The value field's wheel stepped the number half to `number` (for a Note button,
    // its new note number) or the channel half to `channel` (1–16): the editor takes
    // it as the field already shows it. False (nothing changes) for a bad value.
    bool onFieldNumberWheeled(int control, int number);
    bool onFieldChannelWheeled(int control, int channel);

    // --- questions ---
    // What a control sends on a layer (1–3), as the user sees it: the shown layer as
    // edited, the other layers as stored; transport and the other controllers have one
    // assignment for all layers. A bad control or layer gives the default assignment.
    Assignment assignmentAt(int control, int layer) const;
    // The shown layer's assignment of a control (the layer ignored for transport and
    // the other controllers).
    Assignment shown(int control) const { return assignmentAt(control, currentLayer_); }

    // --- the setting as a whole ---
    // Stores the shown layer into the working copy as a written setting does (kinds of
    // controls other than buttons and reserved bytes stay as they are) and returns the image.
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

    // The working setting as the user sees it: the stored layers with the shown layer
    // (and transport and others) as edited. Changes nothing, so it can be compared at
    // any time.
    DeviceSetting workingSetting() const;
    // Makes a whole working setting the current one and shows layer (1–3) as a load
    // does; workingSetting() then gives the setting back.
    void showSetting(const DeviceSetting& setting, int layer);

    // The stored layers (the shown layer as it was when it was last stored).
    const DeviceSetting& setting() const { return setting_; }

    // Shows the control's shown assignment in its field again: every change ends in it,
    // so a field that joins late (its page built when first needed) is brought up to date.
    void showField(int control);

private:
    // The header Save and Export write: that of the setting message last loaded (with the
    // file's bank byte), so that bytes the editor does not read come back as they were;
    // the standard one for the defaults and a raw image.
    SettingHeader header_ = settingHeader(FILE_BANK_BYTE);

    // The verdict on a setting message and, when it is one, loading it; shownName names
    // the file in the reason.
    FileResult loadSettingMessage(const std::vector<std::uint8_t>& bytes, const std::string& shownName);
    void applyStartupDefaults(int layer);
    void applyLayerDefaults(int layer);
    // The shown assignments of the layered controls into the stored layer, and back.
    void storeShownLayer(int layer);
    void loadLayer(int layer);
    void loadTransportAndOthers();
    // What one control's shown assignment stores into its assignment (channel, number,
    // reserved byte, and a button's kind).
    static void storeEntry(int control, const Assignment& shown, Assignment& stored);
    // Every field shows its neutral text and mode (the first step of a Default reset).
    void showNeutralTexts();
    void showAll();
    ValueField& field(int control) const { return *fields_[static_cast<std::size_t>(control)]; }

    DeviceSetting setting_;
    // The shown layer's assignments in control order (transport and others: theirs).
    std::array<Assignment, CONTROL_COUNT> shown_{};
    int currentLayer_ = 1;
    Fields fields_;
};

}  // namespace tonarix
