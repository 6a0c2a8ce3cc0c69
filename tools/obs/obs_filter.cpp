#include "obs/obs_filter.h"

#include <obs-module.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fxhost/host_error.h"
#include "fxhost/plugin/host.h"
#include "fxhost/plugin/plugin.h"
#include "obs/borrowed_context.h"
#include "obs/filter_parameters.h"
#include "obs/hosted_instance.h"
#include "obs/saved_gl_state.h"

namespace fxobs {
namespace {

// The beat OBS cannot tell: 120 bpm, four beats to the bar, as ffgl_host sends.
constexpr float kBpm = 120;

// What every filter of the module shares. The description is read at load (no GL needed);
// the host side lives in OBS's graphics context and is touched only under its lock (the
// graphics thread, or obs_enter_graphics).
struct Module {
    Module(FFPlugMainFn plugMain, std::function<void()> follow, std::string id)
        : plugin(plugMain, id), followHostTime(std::move(follow)), sourceId(std::move(id)) {}

    fxhost::Plugin plugin;
    std::function<void()> followHostTime;
    std::string sourceId;
    fxhost::PluginDescription description;
    std::vector<FilterParameter> parameters;

    BorrowedContext context;
    std::unique_ptr<fxhost::Host> host;
    bool unusable = false;  // no usable GL, or the plug-in refused to initialise
    // OBS may unload the module before its last filter is destroyed (sources go on a
    // thread of their own): the host stays until both have happened.
    std::atomic<int> liveFilters{0};
    bool unloading = false;

    std::mutex reportedMutex;
    std::set<std::string> reported;
};

Module* module = nullptr;

// One line in OBS's log per distinct message.
void warnOnce(const std::string& message) {
    {
        std::lock_guard<std::mutex> lock(module->reportedMutex);
        if (!module->reported.insert(message).second) return;
    }
    blog(LOG_WARNING, "[%s] %s", module->sourceId.c_str(), message.c_str());
}

// The plug-in's host in OBS's context, made on the first frame; false when the plug-in
// cannot be used (said once in the log).
bool ensureHost() {
    if (module->host) return true;
    if (module->unusable) return false;
    module->unusable = true;
    if (gs_get_device_type() != GS_DEVICE_OPENGL) {
        warnOnce("OBS draws with Direct3D, not OpenGL: the filter passes the picture through");
        return false;
    }
    if (!usableForPlugin()) {
        warnOnce("OBS's OpenGL context (" + module->context.description() +
                 ") is below 4.1 core: the filter passes the picture through");
        return false;
    }
    module->followHostTime();
    auto host = std::make_unique<fxhost::Host>(module->plugin, module->context);
    SavedGlState saved;
    saved.handOver(0, 1, 1);
    if (!host->initialise()) {
        warnOnce("the plug-in refused to initialise: the filter passes the picture through");
        return false;
    }
    module->host = std::move(host);
    module->unusable = false;
    return true;
}

// DEINITIALISE once the module is unloading and no filter is left; under the graphics lock.
void releaseHostWhenDone() {
    if (!module->unloading || module->liveFilters > 0 || !module->host) return;
    {
        SavedGlState saved;
        saved.handOver(0, 1, 1);
        module->host->deinitialise();
    }
    module->host.reset();
}

void reportStateViolations() {
    for (const fxhost::GlStateViolation& violation : module->host->violations())
        warnOnce("GL state " + fxhost::describeViolation(violation));
    module->host->clearViolations();
}

// The GL name of an OBS texture (OpenGL device only).
GLuint glNameOf(gs_texture_t* texture) { return *static_cast<GLuint*>(gs_texture_get_obj(texture)); }

// An OBS render target of the frame's size with a framebuffer of its own, for the plug-in.
struct OutputTexture {
    OutputTexture(int width, int height) {
        texture = gs_texture_create(static_cast<uint32_t>(width), static_cast<uint32_t>(height), GS_RGBA_UNORM, 1,
                                    nullptr, GS_RENDER_TARGET);
        if (!texture) throw fxhost::HostError("OBS could not make a render target");
        target.width = width;
        target.height = height;
        SavedGlState saved;
        glGenFramebuffers(1, &target.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glNameOf(texture), 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            release();
            throw fxhost::HostError("OBS's render target cannot be drawn into");
        }
    }
    ~OutputTexture() { release(); }
    OutputTexture(const OutputTexture&) = delete;
    OutputTexture& operator=(const OutputTexture&) = delete;

    void release() {
        if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
        target.framebuffer = 0;
        if (texture) gs_texture_destroy(texture);
        texture = nullptr;
    }

    gs_texture_t* texture = nullptr;
    OutputTarget target;
};

// One filter: settings from the UI thread, drawing on the graphics thread.
class Filter {
public:
    Filter(obs_source_t* source, obs_data_t* settings) : source_(source) {
        update(settings);
        ++module->liveFilters;
    }

    // With OBS's graphics context entered: the GL side goes.
    ~Filter() {
        obs_enter_graphics();
        instance_.reset();
        output_.reset();
        if (input_) gs_texrender_destroy(input_);
        if (module->host) reportStateViolations();
        --module->liveFilters;
        releaseHostWhenDone();
        obs_leave_graphics();
    }

    // UI thread: the values reach the graphics thread before its next frame.
    void update(obs_data_t* settings) {
        std::vector<float> values = settingValues(settings, module->parameters);
        std::lock_guard<std::mutex> lock(handover_);
        values_ = std::move(values);
    }
    void press(const char* name) {
        for (std::size_t k = 0; k < module->parameters.size(); ++k)
            if (module->parameters[k].ffgl.name == name) {
                std::lock_guard<std::mutex> lock(handover_);
                events_.push_back(k);
            }
    }

    void tick(float seconds) {
        const double before = time_.load();
        time_ = before < 0 ? 0 : before + seconds;
        advance_ = true;
    }

    void render() {
        obs_source_t* target = obs_filter_get_target(source_);
        const int width = static_cast<int>(obs_source_get_base_width(target));
        const int height = static_cast<int>(obs_source_get_base_height(target));
        if (failed_ || width <= 0 || height <= 0 || !ensureHost()) {
            obs_source_skip_video_filter(source_);
            return;
        }
        try {
            if (advance_ || !drawn_) drawFrame(width, height);
        } catch (const std::exception& error) {
            warnOnce(std::string(error.what()) + ": the filter passes the picture through");
            failed_ = true;
        }
        reportStateViolations();
        if (failed_ || !drawn_) {
            obs_source_skip_video_filter(source_);
            return;
        }
        drawOutput();
    }

private:
    // A size change is followed as FFGL hosts follow a new viewport: a new instance.
    void prepare(int width, int height) {
        if (output_ && output_->target.width == width && output_->target.height == height) return;
        instance_.reset();
        output_.reset();
        drawn_ = false;
        output_ = std::make_unique<OutputTexture>(width, height);
        instance_ = std::make_unique<HostedInstance>(*module->host, output_->target);
        sent_.assign(module->parameters.size(), std::nullopt);
        if (!input_) input_ = gs_texrender_create(GS_RGBA_UNORM, GS_ZS_NONE);
    }

    // The source's picture in the input texture: premultiplied, bottom row first (GL's
    // way up), sRGB writes off so its values arrive unchanged.
    bool drawInput(int width, int height) {
        gs_texrender_reset(input_);
        gs_blend_state_push();
        gs_blend_function_separate(GS_BLEND_SRCALPHA, GS_BLEND_ZERO, GS_BLEND_ONE, GS_BLEND_ZERO);
        const bool srgb = gs_framebuffer_srgb_enabled();
        gs_enable_framebuffer_srgb(false);
        bool drawn = false;
        if (gs_texrender_begin(input_, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
            vec4 clear;
            vec4_zero(&clear);
            gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
            gs_ortho(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -100.0f, 100.0f);
            if (obs_source_process_filter_begin(source_, GS_RGBA, OBS_ALLOW_DIRECT_RENDERING)) {
                obs_source_process_filter_end(source_, obs_get_base_effect(OBS_EFFECT_DEFAULT),
                                              static_cast<uint32_t>(width), static_cast<uint32_t>(height));
                drawn = true;
            }
            gs_texrender_end(input_);
        }
        gs_enable_framebuffer_srgb(srgb);
        gs_blend_state_pop();
        return drawn;
    }

    void sendParameters() {
        std::vector<float> values;
        std::vector<std::size_t> events;
        {
            std::lock_guard<std::mutex> lock(handover_);
            values = values_;
            events.swap(events_);
        }
        for (std::size_t k = 0; k < values.size() && k < sent_.size(); ++k) {
            if (sent_[k] == values[k]) continue;
            instance_->setParameter(module->parameters[k].ffgl.index, values[k]);
            sent_[k] = values[k];
        }
        for (std::size_t k : events) {
            instance_->setParameter(module->parameters[k].ffgl.index, 1.0f);
            sent_[k] = 1.0f;  // back to 0 on the next frame
        }
    }

    void drawFrame(int width, int height) {
        prepare(width, height);
        if (!drawInput(width, height)) return;
        sendParameters();
        gs_texture_t* input = gs_texrender_get_texture(input_);
        const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
        const FFGLTextureStruct record{w, h, w, h, glNameOf(input)};
        const double time = time_.load();
        instance_->drawFrame(record, time < 0 ? 0 : time, kBpm);
        advance_ = false;
        drawn_ = true;
    }

    // The plug-in's output as OBS's sources give theirs: straight alpha (its premultiplied
    // colours divided by alpha), composited with whatever blending OBS has set; flipped back
    // to OBS's top row first.
    void drawOutput() {
        const bool srgb = gs_framebuffer_srgb_enabled();
        gs_enable_framebuffer_srgb(false);
        gs_effect_t* effect = obs_get_base_effect(OBS_EFFECT_DEFAULT);
        gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), output_->texture);
        while (gs_effect_loop(effect, "DrawAlphaDivide"))
            gs_draw_sprite(output_->texture, GS_FLIP_V, static_cast<uint32_t>(output_->target.width),
                           static_cast<uint32_t>(output_->target.height));
        gs_enable_framebuffer_srgb(srgb);
    }

    obs_source_t* source_;
    std::mutex handover_;
    std::vector<float> values_;       // FFGL values from the latest update
    std::vector<std::size_t> events_;  // buttons pressed since the last frame

    // Written by video_tick on the graphics thread; a render on another thread (a websocket
    // screenshot) may read them meanwhile.
    std::atomic<double> time_{-1};      // OBS's frame clock: the sum of video_tick's seconds
    std::atomic<bool> advance_{false};  // a tick came since the last frame drawn

    // Under OBS's graphics lock only.
    gs_texrender_t* input_ = nullptr;
    std::unique_ptr<OutputTexture> output_;
    std::unique_ptr<HostedInstance> instance_;
    std::vector<std::optional<float>> sent_;
    bool drawn_ = false;  // the output holds a frame
    bool failed_ = false;
};

// Nothing may escape into OBS, whatever fails: a callback that throws says so once and
// does nothing more (a filter that could not be made passes its picture through).
template <class Call>
void guarded(Call&& call) noexcept {
    try {
        call();
    } catch (const std::exception& error) {
        warnOnce(error.what());
    } catch (...) {
        warnOnce("unknown failure");
    }
}

const char* filterName(void*) { return module->description.name.c_str(); }

void* createFilter(obs_data_t* settings, obs_source_t* source) {
    Filter* filter = nullptr;
    guarded([&] { filter = new Filter(source, settings); });
    return filter;
}

void destroyFilter(void* data) {
    guarded([&] { delete static_cast<Filter*>(data); });
}

void updateFilter(void* data, obs_data_t* settings) {
    guarded([&] { static_cast<Filter*>(data)->update(settings); });
}

bool pressButton(obs_properties_t*, obs_property_t* property, void* data) {
    guarded([&] {
        if (data) static_cast<Filter*>(data)->press(obs_property_name(property));
    });
    return false;
}

obs_properties_t* filterProperties(void* data) {
    obs_properties_t* properties = obs_properties_create();
    guarded([&] { addProperties(properties, module->parameters, pressButton, data); });
    return properties;
}

void filterDefaults(obs_data_t* settings) {
    guarded([&] { setDefaults(settings, module->parameters); });
}

// A filter that could not be made (null data) ticks and draws nothing.
void tickFilter(void* data, float seconds) {
    if (data) static_cast<Filter*>(data)->tick(seconds);
}

void renderFilter(void* data, gs_effect_t*) {
    if (data) guarded([&] { static_cast<Filter*>(data)->render(); });
}

}  // namespace

bool registerFilter(FFPlugMainFn plugMain, std::function<void()> followHostTime, const char* sourceId) {
    static std::optional<Module> made;
    try {
        made.emplace(plugMain, std::move(followHostTime), sourceId);
        made->description = fxhost::queryDescription(made->plugin);
        made->parameters = filterParameters(made->description);
    } catch (const std::exception& error) {
        blog(LOG_WARNING, "[%s] the plug-in cannot be used: %s", sourceId, error.what());
        return false;
    }
    module = &*made;

    obs_source_info info = {};
    info.id = module->sourceId.c_str();
    info.type = OBS_SOURCE_TYPE_FILTER;
    info.output_flags = OBS_SOURCE_VIDEO;
    info.get_name = filterName;
    info.create = createFilter;
    info.destroy = destroyFilter;
    info.update = updateFilter;
    info.get_properties = filterProperties;
    info.get_defaults = filterDefaults;
    info.video_tick = tickFilter;
    info.video_render = renderFilter;
    obs_register_source(&info);
    return true;
}

void unloadFilter() {
    if (!module) return;
    obs_enter_graphics();
    module->unloading = true;
    releaseHostWhenDone();
    obs_leave_graphics();
}

}  // namespace fxobs
