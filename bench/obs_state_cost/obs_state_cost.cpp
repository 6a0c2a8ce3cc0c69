// What the OBS module's GL state work costs per call into the plug-in: save every item of
// the GL state table on every texture unit, hand over FFGL's defaults, restore, on one
// surfaceless context (no plug-in drawn). Once with nothing bound by the host and once with
// textures and samplers on a few units, as OBS leaves them. The least of a few rounds.
//   obs_state_cost [--calls N]   (default 2000 a round)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "fxhost/gl/context.h"
#include "fxhost/gl/gl.h"
#include "fxhost/gl/state_items.h"
#include "obs/saved_gl_state.h"

namespace {

constexpr int kRounds = 5;

double microsecondsPerCall(GLuint output, int calls) {
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) {
            fxobs::SavedGlState saved;
            saved.handOver(output, 16, 8);
        }
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / calls);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    int calls = 2000;
    if (argc == 3 && std::strcmp(argv[1], "--calls") == 0) calls = std::max(1, std::atoi(argv[2]));
    const auto context = fxhost::createGlContext();
    GLuint output = 0, textures[4] = {}, sampler = 0;
    glGenFramebuffers(1, &output);
    glGenTextures(4, textures);
    glGenSamplers(1, &sampler);
    std::printf("%s, %d texture units\n", context->description().c_str(), fxhost::glStateTextureUnits());
    std::printf("save, hand over and restore, host with nothing bound: %.1f us per call\n",
                microsecondsPerCall(output, calls));
    for (GLuint unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
        glBindSampler(unit, sampler);
    }
    glActiveTexture(GL_TEXTURE0);
    std::printf("save, hand over and restore, host with units 0-3 bound: %.1f us per call\n",
                microsecondsPerCall(output, calls));
    return 0;
}
