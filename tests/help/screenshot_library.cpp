// The sample library of tonarix-screenshots (apart from the windows: the setting format
// is not needed next to the simulated instrument).
#include "screenshot_library.h"

#include <utime.h>

#include <cstdint>
#include <ctime>
#include <utility>

#include "curve/curve_file.h"
#include "curve/curve_model.h"
#include "model/atomic_file.h"
#include "model/device_setting.h"
#include "model/library_files.h"
#include "model/setting_format.h"

namespace {

void setModificationTime(const std::string& path, std::time_t when) {
    struct utimbuf times {};
    times.actime = when;
    times.modtime = when;
    utime(path.c_str(), &times);
}

}  // namespace

void writeSampleLibrary(std::vector<std::string>& errors) {
    using namespace tonarix;
    const auto check = [&errors](const FileResult& r) {
        if (!r) errors.push_back(r.error);
    };
    check(ensureLibraryFolders());

    // Setting files, oldest first; the library shows the newest at the bottom.
    const std::time_t base = std::time(nullptr) - 3600;
    DeviceSetting setting = startupDefaultSetting();
    const std::vector<std::string> settings = {"Studio", "Live1", "bank4"};
    for (std::size_t i = 0; i < settings.size(); ++i) {
        setting.at(0, 1).number = static_cast<std::uint8_t>(74 + i);
        check(writeSettingSyx(settings[i], settingImageOf(setting)));
        setModificationTime(syxPath(settings[i] + ".syx"), base + 60 * static_cast<std::time_t>(i));
    }

    // A firmware image (its content does not matter for the pictures).
    std::vector<std::uint8_t> firmware(48 * 1024);
    for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<std::uint8_t>(i * 7);
    check(writeFileAtomically(libraryFilePath(LibraryKind::Firmware, "korvo-v1.2.bin"), firmware));

    // Two curve files made from built-in curves.
    const std::vector<std::pair<std::string, int>> curves = {{"Drums.crv", 4}, {"Piano soft.crv", 1}};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        CurveKeyPoints points = BuiltinCurves[static_cast<std::size_t>(curves[i].second)].points;
        ResponseTable table{};
        computeResponseTable(points, table);
        const std::string path = curveFilePath(curves[i].first);
        check(writeCurveFile(path, table, points));
        setModificationTime(path, base + 60 * static_cast<std::time_t>(i));
    }
}
