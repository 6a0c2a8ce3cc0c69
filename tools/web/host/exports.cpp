// The web host's entry points for the module's JavaScript (tools/web/module/effect.js):
// one host per module instance. Texts are returned as JSON, valid until the next call.
#include <emscripten/emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include "ffgl/abi.h"
#include "fxhost/clip/sample_clip.h"
#include "fxhost/host_error.h"
#include "fxhost/cli/options.h"
#include "json_text.h"
#include "web_host.h"

// The plug-in linked into the module: reached through its entry point only.
extern "C" FFMixed plugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID);

namespace {

std::unique_ptr<fxweb::WebHost> gHost;
std::string gText;           // the last text handed out
fxhost::Image gClipFrame;    // the last clip frame handed out

const char* handOut(std::string text) {
    gText = std::move(text);
    return gText.c_str();
}

int setError(fxweb::SetError error) { return static_cast<int>(error); }

}  // namespace

extern "C" {

// 0 started; 1 no WebGL2, 2 no float targets, 3 the plug-in failed (zir_error says why).
EMSCRIPTEN_KEEPALIVE int zir_start(const char* canvasTarget, int width, int height, int checkGlErrors) {
    gHost = std::make_unique<fxweb::WebHost>(&plugMain, checkGlErrors != 0);
    return static_cast<int>(gHost->start(canvasTarget, width, height));
}

EMSCRIPTEN_KEEPALIVE const char* zir_error() { return handOut(gHost ? gHost->error() : "no effect"); }

EMSCRIPTEN_KEEPALIVE const char* zir_parameters() { return handOut(gHost->parameters().describeJson()); }

// 0 set, 1 no such parameter, 2 a value it does not take, 3 the plug-in refused it.
EMSCRIPTEN_KEEPALIVE int zir_set_number(const char* name, double value) {
    std::pair<std::uint32_t, float> change;
    const fxweb::SetError error = gHost->parameters().valueFor(name, value, &change);
    if (error != fxweb::SetError::None) return setError(error);
    return gHost->send({change}) ? 0 : 3;
}

EMSCRIPTEN_KEEPALIVE int zir_set_text(const char* name, const char* text) {
    std::pair<std::uint32_t, float> change;
    const fxweb::SetError error = gHost->parameters().valueFor(name, std::string(text), &change);
    if (error != fxweb::SetError::None) return setError(error);
    return gHost->send({change}) ? 0 : 3;
}

// NaN for a name the plug-in lacks.
EMSCRIPTEN_KEEPALIVE double zir_get(const char* name) {
    return gHost->parameters().pageValue(name).value_or(std::nan(""));
}

EMSCRIPTEN_KEEPALIVE int zir_reset(int opaqueSource) {
    return gHost->send(gHost->parameters().defaults(opaqueSource != 0)) ? 0 : 3;
}

// {"warnings": [...]} or {"error": "..."}.
EMSCRIPTEN_KEEPALIVE const char* zir_apply_preset(const char* text) {
    try {
        const fxhost::ResolvedPreset preset = gHost->parameters().resolvePreset(text);
        gHost->send(preset.values);
        return handOut("{\"warnings\": " + fxweb::jsonStrings(preset.warnings) + "}");
    } catch (const fxhost::HostError& e) {
        return handOut("{\"error\": " + fxweb::jsonString(std::string("not a flat JSON object of parameter values: ") +
                                                          e.what()) + "}");
    }
}

EMSCRIPTEN_KEEPALIVE const char* zir_preset() { return handOut(gHost->parameters().presetJson()); }

// The input texture for a width x height picture; 0 past the texture size limit.
EMSCRIPTEN_KEEPALIVE unsigned zir_input_texture(int width, int height) { return gHost->inputTexture(width, height); }

// 1 uploaded; 0 past the texture size limit.
EMSCRIPTEN_KEEPALIVE int zir_upload_straight(const std::uint8_t* rgba, int width, int height) {
    return gHost->uploadStraight(rgba, width, height) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zir_texture_limit() { return gHost->textureLimit(); }

// 0 drawn; 1 the plug-in failed the frame (zir_error says why).
EMSCRIPTEN_KEEPALIVE int zir_draw(int width, int height, double seconds, int background) {
    return gHost->draw(width, height, seconds, static_cast<fxweb::Background>(background)) ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE const char* zir_gl_errors() { return handOut(fxweb::jsonStrings(gHost->takeGlErrors())); }

// The built-in performer's frame as straight-alpha RGBA, top row first (an ImageData's
// bytes): width * height * 4 bytes, valid until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* zir_clip_frame(int width, int height, int index) {
    gClipFrame = fxhost::performerFrame(width, height, index);
    fxhost::unpremultiplyAlpha(gClipFrame);
    return gClipFrame.rgba.data();
}

EMSCRIPTEN_KEEPALIVE int zir_clip_cycle_frames() { return fxhost::kPerformerCycleFrames; }

// ffgl_host's built-in clip: its size and frame rate when none is asked for.
EMSCRIPTEN_KEEPALIVE int zir_clip_default_width() { return fxhost::CliOptions{}.width; }
EMSCRIPTEN_KEEPALIVE int zir_clip_default_height() { return fxhost::CliOptions{}.height; }
EMSCRIPTEN_KEEPALIVE double zir_clip_frame_rate() { return fxhost::CliOptions{}.fps; }

// Ends the instance and the context; hands back the GL errors of the last calls.
EMSCRIPTEN_KEEPALIVE const char* zir_release() {
    if (!gHost) return handOut("[]");
    gHost->finish();
    const std::string errors = fxweb::jsonStrings(gHost->takeGlErrors());
    gHost.reset();
    return handOut(errors);
}

}  // extern "C"
