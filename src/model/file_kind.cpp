#include "model/file_kind.h"

#include <filesystem>

#include "model/curve_file_format.h"
#include "model/file_names.h"
#include "model/message_text.h"
#include "model/size_caps.h"
#include "model/sysex.h"
#include "model/translatable.h"

namespace tonarix {

namespace {

bool isSettingMessage(const std::vector<std::uint8_t>& m) {
    return isKorvoMessage(m) && m.size() > SETTING_TYPE_OFFSET && m[SETTING_TYPE_OFFSET] == SETTING_MESSAGE_TYPE;
}

// The first byte that is not a real-time byte, or none.
int firstByte(const std::uint8_t* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!isRealTimeByte(b[i])) return b[i];
    return -1;
}

FileVerdict settingVerdict(SettingFileVerdict one) {
    FileVerdict f;
    f.kind = FileKind::Setting;
    f.problem = one.problem;
    f.settings.push_back(std::move(one));
    return f;
}

// SysEx messages that hold at least one setting message of the instrument: every setting
// must be usable, or the file is refused as a whole (with where the bad one starts).
FileVerdict settingsOfMessages(const std::vector<SysExMessage>& messages) {
    FileVerdict f;
    f.kind = FileKind::Setting;
    for (const SysExMessage& m : messages) {
        if (!isSettingMessage(m.bytes)) {
            ++f.otherMessages;
            continue;
        }
        SettingFileVerdict v = judgeSettingMessage(m.bytes.data(), m.bytes.size());
        if (!v.usable() && f.problem.empty())
            f.problem = messages.size() == 1
                            ? v.problem
                            // TRANSLATORS: {problem} is what is wrong with that message of a file.
                            : fill(tx("the message at byte {offset}: {problem}"),
                                   {{"offset", std::to_string(m.offset)}, {"problem", v.problem}});
        f.settings.push_back(std::move(v));
    }
    return f;
}

// Bytes meant as settings (the name says so, or they begin with F0, or they have the size
// of a raw image): what they hold, or why they hold no setting.
FileVerdict settingsOf(const std::uint8_t* b, std::size_t n) {
    if (firstByte(b, n) == SYSEX_START) {
        std::vector<SysExMessage> messages;
        const std::string damage = splitSysExMessages(b, n, messages);
        // No setting stands before a fault, or the file is one message of another kind: the
        // file is meant as one setting message, whose reasons (its size, its end, a byte it
        // cannot carry, its type) say most.
        bool settingFirst = false;
        for (const SysExMessage& m : messages) settingFirst = settingFirst || settingMessageProblem(m.bytes).empty();
        if ((!damage.empty() && !settingFirst) || (damage.empty() && messages.size() == 1 && !settingFirst))
            return settingVerdict(judgeSettingMessage(b, n));
        if (!damage.empty()) {
            SettingFileVerdict v;
            v.form = SettingFileForm::Message;
            v.framing = true;
            v.problem = damage;
            return settingVerdict(std::move(v));
        }
        FileVerdict f = settingsOfMessages(messages);
        if (f.settings.empty()) f.problem = tx("it holds no Korvo setting message");
        return f;
    }
    if (n == SETTING_IMAGE_SIZE) return settingVerdict(judgeRawSettingImage(b));
    SettingFileVerdict v;
    v.framing = true;
    v.problem = n == 0 ? tx("the file is empty")
                       : fill(tx("it is neither a setting message (it does not begin with F0) nor a raw setting image "
                                 "(it has {size} bytes, an image has {imageSize})"),
                              {{"size", std::to_string(n)}, {"imageSize", std::to_string(SETTING_IMAGE_SIZE)}});
    return settingVerdict(std::move(v));
}

FileVerdict curveVerdict(const std::vector<std::uint8_t>& bytes) {
    FileVerdict f;
    f.kind = FileKind::Curve;
    f.problem = checkCurveFile(bytes).error;
    return f;
}

FileVerdict firmwareVerdict(std::size_t size) {
    FileVerdict f;
    f.kind = FileKind::Firmware;
    f.problem = firmwareImageProblem(size);
    return f;
}

std::string bankText(std::uint8_t bankByte) {
    // TRANSLATORS: a bank byte that is no bank number, in a list of banks.
    return isBankByte(bankByte) ? std::to_string(bankByte + 1)
                                : fill(tx("byte {number}"), {{"number", std::to_string(bankByte)}});
}

}  // namespace

std::string firmwareImageProblem(std::uint64_t size) {
    if (size == 0) return tx("it is empty");
    const std::uint64_t packed = packedSize(static_cast<std::size_t>(size));
    const std::uint64_t blocks = (packed + TRANSFER_BLOCK_SIZE - 1) / TRANSFER_BLOCK_SIZE;
    if (blocks > static_cast<std::uint64_t>(MAX_TRANSFER_BLOCKS))
        return fill(tx("it is too large to send ({blocks} blocks, at most {limit})"),
                    {{"blocks", std::to_string(blocks)}, {"limit", std::to_string(MAX_TRANSFER_BLOCKS)}});
    return {};
}

FileVerdict judgeFile(const std::uint8_t* b, std::size_t n, const std::string& name) {
    const std::string fileName = lowerAscii(std::filesystem::path(name).filename().string());
    // 1. Content that can only be one kind.
    if (firstByte(b, n) == SYSEX_START) {
        std::vector<SysExMessage> messages;
        if (splitSysExMessages(b, n, messages).empty())
            for (const SysExMessage& m : messages)
                if (isSettingMessage(m.bytes)) return settingsOf(b, n);
    }
    const std::vector<std::uint8_t> bytes(b, b + n);
    if (n == CURVE_FILE_SIZE && checkCurveFile(bytes)) return curveVerdict(bytes);
    // 2. The name.
    if (endsWith(fileName, ".bin")) return firmwareVerdict(n);
    if (endsWith(fileName, ".crv")) return curveVerdict(bytes);
    if (endsWith(fileName, ".syx")) return settingsOf(b, n);
    // 3. The content once more, without a telling name.
    if (n > 0 && (firstByte(b, n) == SYSEX_START || n == SETTING_IMAGE_SIZE)) return settingsOf(b, n);
    FileVerdict f;
    f.problem = n == 0 ? tx("the file is empty")
                       : tx("it is neither a setting message, a raw setting image, a curve file nor a firmware image");
    return f;
}

std::string fileKindText(const FileVerdict& f) {
    switch (f.kind) {
        case FileKind::Setting: {
            std::string text;
            const std::size_t count = f.settings.size();
            if (count == 1) {
                text = f.settings[0].form == SettingFileForm::None ? tx("setting file")
                                                                   : settingFileFormText(f.settings[0]);
            } else if (f.usable()) {
                std::string banks;
                for (std::size_t i = 0; i < count; ++i) banks += (i ? ", " : "") + bankText(f.settings[i].bankByte);
                // TRANSLATORS: {banks} lists the bank numbers: "1, 2, 3".
                text = fill(txn("{count} setting messages (bank {banks})", "{count} setting messages (banks {banks})",
                                count),
                            {{"count", std::to_string(count)}, {"banks", banks}});
            } else {
                text = fill(txn("{count} setting message", "{count} setting messages", count),
                            {{"count", std::to_string(count)}});
            }
            if (f.otherMessages > 0)
                // TRANSLATORS: {what} is what the file holds besides ("3 setting messages (banks 1, 2, 3)").
                text = fill(txn("{what} and {count} other message", "{what} and {count} other messages",
                                f.otherMessages),
                            {{"what", text}, {"count", std::to_string(f.otherMessages)}});
            return text;
        }
        case FileKind::Curve: return tx("curve file");
        case FileKind::Firmware: return tx("firmware image");
        case FileKind::Unknown: break;
    }
    return tx("unknown");
}

SettingFileVerdict judgeSettingFile(const std::uint8_t* bytes, std::size_t count, const std::string& name) {
    const FileVerdict f = judgeFile(bytes, count, name);
    if (f.kind == FileKind::Setting && f.settings.size() == 1) return f.settings[0];
    SettingFileVerdict v;
    v.framing = true;
    switch (f.kind) {
        case FileKind::Setting:
            v.form = SettingFileForm::Message;
            v.problem = f.usable() ? fill(txn("it holds {count} setting (a backup of several banks); Import makes a "
                                              "setting file of each",
                                              "it holds {count} settings (a backup of several banks); Import makes a "
                                              "setting file of each",
                                              f.settings.size()),
                                          {{"count", std::to_string(f.settings.size())}})
                                   : f.problem;
            break;
        case FileKind::Curve: v.problem = tx("it is a curve file, not a setting"); break;
        case FileKind::Firmware: v.problem = tx("it is a firmware image, not a setting"); break;
        case FileKind::Unknown:
            // Only a name of another kind leads here; the bytes are no setting either way.
            v = settingsOf(bytes, count).settings.front();
            break;
    }
    return v;
}

std::string settingFileProblem(const std::vector<std::uint8_t>& bytes, SettingImage& out, bool acceptRawImage,
                               const std::string& name) {
    const SettingFileVerdict v = judgeSettingFile(bytes, name);
    if (v.form == SettingFileForm::RawImage && !acceptRawImage)
        return tx("it is a raw setting image, not a setting message (it does not begin with F0)");
    if (!v.usable()) return v.problem;
    out = v.image;
    return {};
}

}  // namespace tonarix
