// What the benchmark programs share: their sizes on the command line and the process's
// CPU time.
#pragma once

#include <sys/resource.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

struct Size {
    int width, height;
};

// "480x270,1280x720": none when an item is not WIDTHxHEIGHT of at least 1x1.
inline std::optional<std::vector<Size>> parseSizes(const std::string& text) {
    std::vector<Size> sizes;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        Size size{};
        if (std::sscanf(item.c_str(), "%dx%d", &size.width, &size.height) != 2 || size.width < 1 || size.height < 1)
            return std::nullopt;
        sizes.push_back(size);
    }
    return sizes;
}

// The process's CPU time so far, all threads (the renderer's own threads count).
inline double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace bench
