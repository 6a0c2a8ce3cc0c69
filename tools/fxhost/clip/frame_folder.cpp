#include "fxhost/clip/frame_folder.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fxhost/host_error.h"
#include "fxhost/media/whole_file.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "ffgl_host frame record";

}  // namespace

std::string frameFileName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.png", index + 1);
    return name;
}

int frameNumberOf(const std::string& fileName) {
#ifdef _WIN32
    // Names that differ only in case are one file there: "Frame_0001.PNG" is frame 1's.
    std::string given = fileName;
    for (char& c : given) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#else
    const std::string& given = fileName;
#endif
    int number = 0;
    char tail[16] = {};
    // The digits as the host writes them, then ".png" or ".partial.png" and nothing more.
    if (std::sscanf(given.c_str(), "frame_%9d%15s", &number, tail) != 2 || number < 1) return 0;
    const std::string name = frameFileName(number - 1);
    return given == name || given == partialPathFor(name) ? number : 0;
}

std::string strangerFramesText(const std::string& folder, const std::vector<std::string>& names) {
    std::string list;
    for (size_t i = 0; i < names.size() && i < 3; ++i) list += (i ? ", " : "") + names[i];
    if (names.size() > 3) list += " and " + std::to_string(names.size() - 3) + " more";
    return "'" + folder + "' holds frame files ffgl_host did not write (" + list +
           "); it replaces only its own frames: choose another folder or move them away";
}

FrameRecord::FrameRecord(const std::string& folder) : folder_(folder) {
    std::ifstream in(fs::u8path(path()), std::ios::binary);
    if (!in) return;
    std::string line;
    if (in.peek() == std::ifstream::traits_type::eof()) return;  // made by a render killed at once
    if (!std::getline(in, line) || line != kHeader)
        throw HostError("'" + path() + "' is not ffgl_host's record of its frames; move it away");
    // "+ SIZE TIME NAME" when a file was written, "- NAME" when it went; a line cut short
    // by a killed render is passed over.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string sign, name;
        Stamp stamp;
        if (!(fields >> sign)) continue;
        if (sign == "+" && fields >> stamp.size >> stamp.modified >> name && fields.eof())
            files_[name] = stamp;
        else if (sign == "-" && fields >> name)
            files_.erase(name);
    }
}

std::string FrameRecord::path() const { return (fs::u8path(folder_) / kFileName).u8string(); }

bool FrameRecord::stampOf(const std::string& fileName, Stamp& stamp) const {
    const fs::path file = fs::u8path(folder_) / fs::u8path(fileName);
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return false;
    stamp.size = fs::file_size(file, error);
    if (error) return false;
    const auto modified = fs::last_write_time(file, error);
    stamp.modified = static_cast<long long>(modified.time_since_epoch().count());
    return !error;
}

bool FrameRecord::owns(const std::string& fileName) const {
    const auto known = files_.find(fileName);
    Stamp now;
    return known != files_.end() && stampOf(fileName, now) && now == known->second;
}

std::vector<std::string> FrameRecord::strangers() const {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder_), error)) {
        const std::string name = entry.path().filename().u8string();
        if (frameNumberOf(name) > 0 && !owns(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void FrameRecord::append(const std::string& line) {
    // A missing or empty record (a render killed as it began) starts with its first line.
    std::error_code error;
    const bool fresh = fs::file_size(fs::u8path(path()), error) == 0 || error;
    std::ofstream out(fs::u8path(path()), std::ios::binary | std::ios::app);
    if (fresh) out << kHeader << '\n';
    out << line << '\n';
    out.flush();
    if (!out) throw HostError("cannot write '" + path() + "': " + std::strerror(errno));
}

void FrameRecord::add(const std::string& fileName) {
    Stamp stamp;
    if (!stampOf(fileName, stamp)) throw HostError("cannot record '" + fileName + "' in '" + path() + "': it is gone");
    files_[fileName] = stamp;
    append("+ " + std::to_string(stamp.size) + " " + std::to_string(stamp.modified) + " " + fileName);
}

void FrameRecord::forget(const std::string& fileName) {
    if (files_.erase(fileName)) append("- " + fileName);
}

void FrameRecord::save() {
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [name, stamp] : files_)
        text += "+ " + std::to_string(stamp.size) + " " + std::to_string(stamp.modified) + " " + name + "\n";
    writeWholeFile(path(), text.data(), text.size());
}

}  // namespace fxhost
