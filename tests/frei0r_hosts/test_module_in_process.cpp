// zir_evarodive.so called from a thread that has a GL context of its own current, as in
// Kdenlive and Shotcut, which draw with OpenGL: the module draws on its own thread and
// context, and the caller's context stays current. Then an instance destroyed on another
// thread than the one that rendered it, as GStreamer and MLT do.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

extern "C" {
#include <frei0r.h>
}

#include "fxhost/gl/context.h"
#include "fxhost/media/image.h"
#include "fxhost/clip/sample_clip.h"
#include "support/run_program.h"

namespace {

struct Module {
    void* library = dlopen(FX_FREI0R_MODULE_DIR "/zir_evarodive.so", RTLD_NOW | RTLD_LOCAL);
    template <class F>
    F function(const char* name) const {
        return reinterpret_cast<F>(dlsym(library, name));
    }
};

TEST(Frei0rModuleInProcess, DrawsOnItsOwnContextAndLeavesTheCallersCurrent) {
    const Module module;
    ASSERT_NE(module.library, nullptr) << dlerror();
    auto init = module.function<int (*)()>("f0r_init");
    auto construct = module.function<f0r_instance_t (*)(unsigned, unsigned)>("f0r_construct");
    auto update = module.function<void (*)(f0r_instance_t, double, const uint32_t*, uint32_t*)>("f0r_update");
    auto destruct = module.function<void (*)(f0r_instance_t)>("f0r_destruct");
    auto deinit = module.function<void (*)()>("f0r_deinit");
    ASSERT_EQ(init(), 1);

    const auto callers = fxhost::createGlContext();
    ASSERT_TRUE(callers->isCurrent());
    constexpr int kWidth = 64, kHeight = 36;
    f0r_instance_t instance = construct(kWidth, kHeight);
    std::vector<uint32_t> out(kWidth * kHeight);
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        fxhost::Image frame = fxhost::performerFrame(kWidth, kHeight, i);
        fxhost::unpremultiplyAlpha(frame);
        const auto* in = reinterpret_cast<const uint32_t*>(frame.rgba.data());
        update(instance, i / 30.0, in, out.data());
        EXPECT_TRUE(callers->isCurrent()) << "frame " << i;
        changed = changed || !std::equal(out.begin(), out.end(), in);
    }
    EXPECT_TRUE(changed) << "the effect drew nothing";

    std::thread([&] { destruct(instance); }).join();
    deinit();
    EXPECT_TRUE(callers->isCurrent());
}

// Host programs read their environment from many threads (GStreamer's, ORC's, Mesa's):
// a module that changed it while they run could crash them, so it imports nothing that
// changes it.
TEST(Frei0rModuleInProcess, ImportsNothingThatChangesTheEnvironment) {
    const fxtest::ProgramRun symbols =
        fxtest::runProgram("nm", {"-D", "--undefined-only", FX_FREI0R_MODULE_DIR "/zir_evarodive.so"});
    ASSERT_EQ(symbols.status, 0) << symbols.output;
    ASSERT_NE(symbols.output.find("@GLIBC"), std::string::npos) << "not an import list: " << symbols.output;
    for (const char* name : {"setenv", "unsetenv", "putenv", "clearenv"})
        EXPECT_EQ(symbols.output.find(std::string(" ") + name + "@"), std::string::npos) << name;
}

}  // namespace
