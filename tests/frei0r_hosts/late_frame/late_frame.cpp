// Preloaded into melt (LD_PRELOAD): holds one frame's render back, as on a machine where
// that frame's render thread falls behind the threads after it. The first time a thread asks
// for the image of the frame at position FX_LATE_FRAME that is still playing forward (its
// "_speed" is not 0; MLT's copies of a project's last frame past its end have 0), it waits
// a second before MLT renders it. Every other call goes straight to libmlt.
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

extern "C" {
// From libmlt-7, declared here: the runtime comes without its headers.
std::int32_t mlt_frame_get_position(void* frame);
char* mlt_properties_get(void* properties, const char* name);

// Exported in spite of the build's hidden default, so it stands in front of libmlt's.
__attribute__((visibility("default"))) int mlt_frame_get_image(void* frame, std::uint8_t** image, int* format,
                                                               int* width, int* height, int writable) {
    using GetImage = int (*)(void*, std::uint8_t**, int*, int*, int*, int);
    static const auto real = reinterpret_cast<GetImage>(dlsym(RTLD_NEXT, "mlt_frame_get_image"));
    static std::atomic<bool> heldBack{false};
    const char* late = std::getenv("FX_LATE_FRAME");
    // A frame's properties are the frame itself (its first member).
    const char* speed = mlt_properties_get(frame, "_speed");
    if (late && mlt_frame_get_position(frame) == std::atoi(late) && speed && std::atof(speed) != 0 &&
        !heldBack.exchange(true))
        std::this_thread::sleep_for(std::chrono::seconds(1));
    return real(frame, image, format, width, height, writable);
}
}
