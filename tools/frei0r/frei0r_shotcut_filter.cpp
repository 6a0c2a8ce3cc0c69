// frei0r_shotcut_filter: writes the Shotcut filter description (meta.qml and ui.qml) of a
// frei0r module that carries an FFGL plug-in, from the plug-in's own description, into a
// folder (made if missing).
//   frei0r_shotcut_filter --plugin LIB --service frei0r.NAME --output FOLDER
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "frei0r/shotcut_filter.h"
#include "fxhost/plugin/description.h"
#include "fxhost/plugin/plugin.h"

namespace {

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
    std::string plugin, service, output;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--plugin") plugin = argv[i + 1];
        if (flag == "--service") service = argv[i + 1];
        if (flag == "--output") output = argv[i + 1];
    }
    if (argc != 7 || plugin.empty() || service.empty() || output.empty()) {
        std::fputs("usage: frei0r_shotcut_filter --plugin LIB --service frei0r.NAME --output FOLDER\n", stderr);
        return 2;
    }
    try {
        const fxhost::Plugin library(plugin);
        const fxbridge::ShotcutFilter filter = fxbridge::shotcutFilter(fxhost::queryDescription(library), service);
        const std::filesystem::path folder(output);
        std::filesystem::create_directories(folder);
        writeFile(folder / "meta.qml", filter.meta);
        writeFile(folder / "ui.qml", filter.ui);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frei0r_shotcut_filter: %s\n", e.what());
        return 1;
    }
}
