// A host that unloads the library while instances are still alive, with its GL context
// already released or still current. Each case runs in a child process with an alarm, so
// a crash or a hang fails the case instead of ending the test program.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "fxhost/gl/context.h"
#include "fxhost/plugin/host.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/plugin.h"
#include "fxhost/plugin/description.h"
#include "fxhost/clip/sample_clip.h"

namespace {

// Far above what a session takes, also under the sanitizers.
constexpr unsigned kSecondsBeforeAHangFails = 120;

enum class ContextAtUnload { Released, Current };

// Exit codes of the child besides 0.
constexpr int kLibraryStillLoaded = 2;

// The child: loads the library, draws a few frames with two instances (one drawing at
// half scale, one with debris, so the shared targets and every lazily made program
// exist), then unloads it with both alive, as a host that forgets them does. Exits 0
// when the unload returned and the library is gone.
[[noreturn]] void unloadWithLiveInstances(ContextAtUnload atUnload) {
    alarm(kSecondsBeforeAHangFails);  // a hang ends the child with SIGALRM
    const auto context = fxhost::createGlContext();
    std::optional<fxhost::Plugin> plugin(std::in_place, FX_PLUGIN_PATH);
    fxhost::Host host(*plugin, *context);
    host.initialise();
    const fxhost::PluginDescription description = fxhost::queryDescription(host);
    fxhost::Instance halfScale(host, 96, 54);
    fxhost::Instance debris(host, 96, 54);
    halfScale.setParameter(description, "Render_Scale", 3.0f);
    debris.setParameter(description, "Material", 1.0f);
    fxhost::InputTexture input;
    for (int frame = 0; frame < 3; ++frame) {
        input.upload(fxhost::performerFrame(96, 54, frame));
        for (fxhost::Instance* instance : {&halfScale, &debris}) {
            instance->setTime(frame / 30.0);
            instance->process(input);
        }
    }
    if (atUnload == ContextAtUnload::Released) context->releaseCurrent();
    plugin.reset();  // dlclose, with both instances alive
    const bool unloaded = dlopen(FX_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD) == nullptr;
    // Nothing else of the session is destroyed: the instances' handles died with the
    // library, and the process ends here.
    std::_Exit(unloaded ? 0 : kLibraryStillLoaded);
}

TEST(Unload, WithInstancesStillAliveEndsCleanlyWithOrWithoutACurrentContext) {
    // A fresh process for each case, not a copy of this one with its GL threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        ContextAtUnload atUnload;
    } cases[] = {
        {"context released before the unload", ContextAtUnload::Released},
        {"context still current at the unload", ContextAtUnload::Current},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(unloadWithLiveInstances(c.atUnload), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
