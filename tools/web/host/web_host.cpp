/*
 * Runs one plug-in instance on a canvas, from context creation to teardown. start makes the
 * context, enables the float extensions, reads the plug-in's description, makes the output
 * framebuffer and only then instantiates. Each draw sends time and beat, has the plug-in render
 * into the output framebuffer and composites that onto the canvas. The host's call method makes
 * the context current and binds the output first; finish takes down whatever start got as far as
 * making.
 */
#include "web_host.h"

#include <cmath>

#include "fxhost/host_error.h"
#include "fxhost/plugin/clock.h"
#include "fxhost/plugin/description.h"
#include "fxhost/plugin/host_frame.h"
#include "fxhost/plugin/plugin.h"

namespace fxweb {
namespace {

// The beat every frame carries, as ffgl_host sends it: four beats to the bar.
constexpr float kBpm = 120.0f;

// The instance comes back in the same union that carries status codes, so the fail code has to be
// compared as a pointer.
bool instantiationFailed(const FFMixed& result) {
    return result.PointerValue == nullptr ||
           result.PointerValue == reinterpret_cast<void*>(static_cast<std::uintptr_t>(ffgl::kFail));
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE createContext(const std::string& target) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_TRUE;  // "transparent" shows the page through the effect
    attributes.premultipliedAlpha = EM_TRUE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_TRUE;  // saving a PNG and reading pixels back
    // Extensions then work only once enabled by name, as start does for the two it needs.
    attributes.enableExtensionsByDefault = EM_FALSE;
    return emscripten_webgl_create_context(target.c_str(), &attributes);
}

// The plug-in's display names, which it gives for an instance only.
void queryDisplayNames(PluginCalls& calls, void* instance, fxhost::PluginDescription& description) {
    for (fxhost::ParameterInfo& p : description.parameters) {
        char buffer[256] = {};
        // One byte is held back, so the zeroed last byte ends the text even if the plug-in fills
        // all it was offered.
        GetParamDisplayNameStruct request{p.index, {buffer, sizeof buffer - 1}};
        // On a refusal the display name stays as it was; describeJson uses the parameter's name
        // when it is empty.
        if (calls.callPointer(ffgl::kGetParamDisplayName, &request, instance) == ffgl::kSuccess)
            p.displayName = buffer;
    }
}

}  // namespace

WebHost::WebHost(FFPlugMainFn plugMain, bool checkGlErrors) : calls_(plugMain, checkGlErrors) {}

WebHost::~WebHost() { finish(); }

StartResult WebHost::start(const std::string& target, int width, int height) {
    context_ = createContext(target);
    if (context_ <= 0) {
        // Failure may be a negative code; 0 is what finish takes for having no context.
        context_ = 0;
        error_ = "the canvas gives no WebGL2 context (the browser has none, or the canvas has another kind of context)";
        return StartResult::NoWebGl2;
    }
    emscripten_webgl_make_context_current(context_);
    // Drawing into float textures, and reading RGBA32F ones linearly (WebGL reads them as
    // zeros otherwise): the plug-in's fields need both.
    for (const char* extension : {"EXT_color_buffer_float", "OES_texture_float_linear"}) {
        if (emscripten_webgl_enable_extension(context_, extension) != EM_TRUE) {
            error_ = std::string("this browser cannot draw into or filter float textures (no ") + extension + ")";
            return StartResult::NoFloatTargets;
        }
    }
    if (!composite_.create(&error_)) return StartResult::PluginFailed;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureLimit_);
    // The default limit of 0 refuses every size, so both are rebuilt once the context's limit is
    // known.
    input_ = InputTexture(textureLimit_);
    output_ = OutputTarget(textureLimit_);
    // Frames follow the clip's time, never the wall clock.
    fxhost::choosePluginClock(fxhost::PluginClock::HostTime);
    try {
        const fxhost::Plugin plugin(calls_.plugMain(), "the plug-in");
        parameters_ = std::make_unique<ParameterTable>(fxhost::queryDescription(plugin));
    } catch (const fxhost::HostError& e) {
        error_ = e.what();
        return StartResult::PluginFailed;
    }
    // From here on finish owes the plug-in a DEINITIALISE, even if a later step of start fails.
    initialised_ = true;
    // Made before the plug-in is instantiated, because call binds this framebuffer and takes the
    // viewport from its size.
    if (!output_.resize(width, height)) {
        error_ = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " output framebuffer";
        return StartResult::PluginFailed;
    }
    const FFGLViewportStruct viewport{0, 0, static_cast<FFGLuint>(width), static_cast<FFGLuint>(height)};
    const FFMixed made = call(ffgl::kInstantiateGL, ffgl::mixedPointer(&viewport));
    if (instantiationFailed(made)) {
        error_ = "the plug-in refused to instantiate (INSTANTIATE_GL failed)";
        return StartResult::PluginFailed;
    }
    instance_ = made.PointerValue;
    queryDisplayNames(calls_, instance_, parameters_->description());
    return StartResult::Started;
}

// The plug-in finds the output framebuffer bound and a viewport that covers it. Binding 0 is put
// back for the host's own drawing.
FFMixed WebHost::call(std::uint32_t code, FFMixed input) {
    emscripten_webgl_make_context_current(context_);
    glBindFramebuffer(GL_FRAMEBUFFER, output_.framebuffer());
    glViewport(0, 0, output_.width(), output_.height());
    const FFMixed result = calls_.call(code, input, instance_);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return result;
}

// A refusal does not stop the loop: the remaining changes are still sent, and false means at least
// one was refused. An empty list gives true.
bool WebHost::send(const std::vector<std::pair<std::uint32_t, float>>& changes) {
    bool all = true;
    for (const auto& change : changes) {
        // The float travels as its bits in an unsigned field: 1.0f goes out as 0x3F800000.
        SetParameterStruct value{change.first, ffgl::mixedUInt(ffgl::floatToBits(change.second))};
        const bool taken = call(ffgl::kSetParameter, ffgl::mixedPointer(&value)).UIntValue == ffgl::kSuccess;
        // A refused value is not noted, so the page and presets keep showing the one before.
        if (taken) parameters_->note(change);
        all = all && taken;
    }
    return all;
}

GLuint WebHost::inputTexture(int width, int height) {
    emscripten_webgl_make_context_current(context_);
    return input_.prepare(width, height);
}

bool WebHost::uploadStraight(const std::uint8_t* rgba, int width, int height) {
    emscripten_webgl_make_context_current(context_);
    return input_.uploadStraight(rgba, width, height);
}

bool WebHost::resize(int width, int height) {
    emscripten_webgl_make_context_current(context_);
    // Comes before RESIZE, so the plug-in is told of the new size with the new framebuffer already
    // bound.
    if (!output_.resize(width, height)) {
        error_ = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " output framebuffer";
        return false;
    }
    const FFGLViewportStruct viewport{0, 0, static_cast<FFGLuint>(width), static_cast<FFGLuint>(height)};
    if (call(ffgl::kResize, ffgl::mixedPointer(&viewport)).UIntValue != ffgl::kSuccess) {
        error_ = "the plug-in refused the new size (RESIZE failed)";
        return false;
    }
    return true;
}

bool WebHost::draw(int width, int height, double seconds, Background background) {
    if (!instance_) {
        error_ = "the effect was released";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    // The output is remade only when the size changes, since that replaces its texture and
    // framebuffer.
    if ((width != output_.width() || height != output_.height()) && !resize(width, height)) return false;
    // With no picture yet, the plug-in gets one transparent black texel instead of a null handle.
    if (input_.empty()) input_.prepare(1, 1);

    const double time = fxhost::hostTimeOfFrame(seconds);
    // At 120 beats a minute a bar lasts two seconds: a time of 3 gives 1.5 bars, sent as a bar
    // position of 0.5.
    const double bars = time * kBpm / 60.0 / 4.0;
    const SetBeatinfoStruct beat{kBpm, static_cast<float>(bars - std::floor(bars))};
    call(ffgl::kSetTime, ffgl::mixedPointer(&time));
    call(ffgl::kSetBeatInfo, ffgl::mixedPointer(&beat));
    // Without this, the last frame would show wherever the plug-in draws nothing.
    output_.clear();
    FFGLTextureStruct texture = input_.record();
    // The array and the record it points to are locals, so these pointers hold for this draw only.
    FFGLTextureStruct* textures[] = {&texture};
    ProcessOpenGLStruct frame{1, textures, output_.framebuffer()};
    const bool drawn = call(ffgl::kProcessOpenGL, ffgl::mixedPointer(&frame)).UIntValue == ffgl::kSuccess;
    // Also done for a failed frame, so the canvas then shows the cleared output with whatever the
    // plug-in drew before failing.
    composite_.draw(output_.texture(), input_.record().Handle, background, width, height);
    if (!drawn) error_ = "the plug-in failed the frame (PROCESS_OPENGL)";
    return drawn;
}

void WebHost::finish() {
    // The destructor calls this too, so a host already finished stops here.
    if (!context_) return;
    emscripten_webgl_make_context_current(context_);
    // Must come before output_ is emptied, because call binds its framebuffer.
    if (instance_) call(ffgl::kDeinstantiateGL);
    instance_ = nullptr;
    // Sent straight through calls_, with no instance, since this call ends the plug-in as a whole.
    if (initialised_) calls_.call(ffgl::kDeinitialise);
    initialised_ = false;
    // Assigning empty objects deletes their GL names now; left to the destructors, that would
    // happen after the context is gone.
    input_ = InputTexture();
    output_ = OutputTarget();
    composite_ = Composite();
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(context_);
    context_ = 0;
}

}  // namespace fxweb
