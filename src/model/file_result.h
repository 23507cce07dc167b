// The outcome of a file operation: success, or the reason for the user.
#pragma once

#include <string>
#include <utility>

namespace tonarix {

struct FileResult {
    bool ok = false;
    std::string error;  // a short reason for the user when !ok
    explicit operator bool() const { return ok; }
    static FileResult success() { return {true, {}}; }
    static FileResult failure(std::string why) { return {false, std::move(why)}; }
};

}  // namespace tonarix
