// What the OBS module's GL state work costs, on one surfaceless context (no plug-in drawn):
// per call into the plug-in (save every item of the GL state table on every texture unit,
// hand over FFGL's defaults, the host's state check, restore) and per frame (one save for
// the frame's three calls, SET_TIME, SET_BEATINFO and PROCESS_OPENGL, each handed over and
// checked). Once with nothing bound by the host and once with textures and samplers on a
// few units, as OBS leaves them. The least of a few rounds.
//   obs_state_cost [--calls N]   (default 2000 a round)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "fxhost/gl/context.h"
#include "fxhost/gl/gl.h"
#include "fxhost/gl/state_checker.h"
#include "fxhost/gl/state_items.h"
#include "obs/saved_gl_state.h"

namespace {

constexpr int kRounds = 5;
constexpr int kCallsPerFrame = 3;

// Microseconds per repetition of `calls` plug-in calls under one save, the least of the rounds.
double microsecondsPer(GLuint output, int repetitions, int calls) {
    fxhost::HostBindings handed;
    handed.drawFramebuffer = handed.readFramebuffer = static_cast<GLint>(output);
    handed.viewport = {0, 0, 16, 8};
    fxhost::GlStateChecker checker;
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repetitions; ++i) {
            fxobs::SavedGlState saved;
            for (int call = 0; call < calls; ++call) {
                saved.handOver(output, 16, 8);
                checker.check("call", handed);
                saved.unitsCheckedBack();
            }
        }
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count() / repetitions);
    }
    return best;
}

void report(GLuint output, int repetitions, const char* host) {
    std::printf("host with %s: %.1f us per call, %.1f us per frame\n", host, microsecondsPer(output, repetitions, 1),
                microsecondsPer(output, repetitions, kCallsPerFrame));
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
    report(output, calls, "nothing bound");
    for (GLuint unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
        glBindSampler(unit, sampler);
    }
    glActiveTexture(GL_TEXTURE0);
    report(output, calls, "units 0-3 bound");
    return 0;
}
