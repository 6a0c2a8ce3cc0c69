#include "frame_folders.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fxtools {

namespace fs = std::filesystem;

std::vector<std::string> frameNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("frame_", 0) == 0 && entry.path().extension() == ".png") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> matchingFrameNames(const std::string& first, const std::string& second) {
    const std::vector<std::string> a = frameNames(first);
    const std::vector<std::string> b = frameNames(second);
    if (a.empty()) throw std::runtime_error("no frames in " + first);
    if (a != b)
        throw std::runtime_error("the folders hold different frame files (" + std::to_string(a.size()) + " and " +
                                 std::to_string(b.size()) + ")");
    return a;
}

}  // namespace fxtools
