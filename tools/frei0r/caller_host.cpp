#include "frei0r/caller_host.h"

#include <dlfcn.h>

namespace fxbridge {
namespace {

struct KnownCaller {
    std::string_view library;  // part of the file name
    CallerHost host;
};
constexpr KnownCaller kKnownCallers[] = {
    // FFmpeg 5.1's vf_frei0r passes pts * time_base * 1000.
    {"libavfilter", {TimeUnit::Milliseconds, false, false}},
    // MLT's frei0r module (melt, Kdenlive, Shotcut): one instance per render thread.
    {"libmltfrei0r", {TimeUnit::Seconds, true, true}},
};

}  // namespace

CallerHost callerHostOfLibrary(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const KnownCaller& c : kKnownCallers)
        if (file.find(c.library) != std::string_view::npos) return c.host;
    return {};
}

CallerHost callerHostAt(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return {};
    return callerHostOfLibrary(info.dli_fname);
}

}  // namespace fxbridge
