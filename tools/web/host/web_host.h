// One plug-in instance on one canvas: the WebGL2 context, the plug-in's description and
// parameters, the input and output pictures, and the frame as the desktop host draws it
// (time, beat, a cleared output, PROCESS_OPENGL), composited onto the canvas.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "composite.h"
#include "host_textures.h"
#include "parameter_table.h"
#include "plugin_calls.h"

namespace fxweb {

// Why start failed; the numbers are the page's error codes' order.
enum class StartResult { Started = 0, NoWebGl2 = 1, NoFloatTargets = 2, PluginFailed = 3 };

class WebHost {
public:
    WebHost(FFPlugMainFn plugMain, bool checkGlErrors);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Makes the context on the canvas `target` names, describes the plug-in and makes one
    // instance of width x height. On failure `error()` says why.
    StartResult start(const std::string& target, int width, int height);
    const std::string& error() const { return error_; }

    ParameterTable& parameters() { return *parameters_; }
    // Sends the values to the plug-in and remembers them; false when it refused one.
    bool send(const std::vector<std::pair<std::uint32_t, float>>& changes);

    // The input texture, made for a width x height picture (for the page to upload into);
    // 0 for a picture past the context's texture size limit.
    GLuint inputTexture(int width, int height);
    bool uploadStraight(const std::uint8_t* rgba, int width, int height);
    // The context's texture size limit, read at start.
    int textureLimit() const { return textureLimit_; }

    // One frame at `seconds` of the clip, then the composite onto the width x height
    // canvas. False (and `error()`) when the plug-in failed the frame.
    bool draw(int width, int height, double seconds, Background background);

    std::vector<std::string> takeGlErrors() { return calls_.takeGlErrors(); }

    // DEINSTANTIATE_GL, DEINITIALISE, and the context destroyed; the destructor does it too.
    void finish();

private:
    FFMixed call(std::uint32_t code, FFMixed input = ffgl::mixedUInt(0));
    bool resize(int width, int height);

    PluginCalls calls_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<ParameterTable> parameters_;
    void* instance_ = nullptr;
    bool initialised_ = false;
    GLint textureLimit_ = 0;
    InputTexture input_;
    OutputTarget output_;
    Composite composite_;
    std::string error_;
};

}  // namespace fxweb
