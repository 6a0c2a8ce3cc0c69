// frei0r_kdenlive_effect: writes the Kdenlive effect description of a frei0r module that
// carries an FFGL plug-in, from the plug-in's own description.
//   frei0r_kdenlive_effect --plugin LIB --tag frei0r.NAME > NAME.xml
#include <cstdio>
#include <exception>
#include <string>

#include "frei0r/kdenlive_effect.h"
#include "fxhost/plugin/plugin.h"
#include "fxhost/plugin/description.h"

int main(int argc, char** argv) {
    std::string plugin, tag;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--plugin") plugin = argv[i + 1];
        if (flag == "--tag") tag = argv[i + 1];
    }
    if (argc != 5 || plugin.empty() || tag.empty()) {
        std::fputs("usage: frei0r_kdenlive_effect --plugin LIB --tag frei0r.NAME\n", stderr);
        return 2;
    }
    try {
        const fxhost::Plugin library(plugin);
        std::fputs(fxbridge::kdenliveEffect(fxhost::queryDescription(library), tag).c_str(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "frei0r_kdenlive_effect: %s\n", e.what());
        return 1;
    }
}
