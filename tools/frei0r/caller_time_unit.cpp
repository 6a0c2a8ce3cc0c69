#include "frei0r/caller_time_unit.h"

#include <dlfcn.h>

namespace fxbridge {
namespace {

struct CallerUnit {
    std::string_view library;  // part of the file name
    TimeUnit unit;
};
// FFmpeg 5.1's vf_frei0r passes pts * time_base * 1000.
constexpr CallerUnit kCallerUnits[] = {
    {"libavfilter", TimeUnit::Milliseconds},
};

}  // namespace

TimeUnit timeUnitOfLibrary(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const CallerUnit& c : kCallerUnits)
        if (file.find(c.library) != std::string_view::npos) return c.unit;
    return TimeUnit::Seconds;
}

TimeUnit timeUnitOfCaller(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname) return TimeUnit::Seconds;
    return timeUnitOfLibrary(info.dli_fname);
}

}  // namespace fxbridge
