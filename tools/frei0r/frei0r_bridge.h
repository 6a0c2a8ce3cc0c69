// A frei0r filter module that carries an FFGL effect: the frei0r calls of a host program
// (FFmpeg, GStreamer, MLT and so Kdenlive and Shotcut) turned into FFGL calls. Generic: the
// module's name, its parameters and their labels all come from the plug-in's description.
//
// One object per module, made on first use (nothing runs in a static constructor). Every
// call takes the module's lock, released only while a frame waits for its turn or draws on
// the GL thread; an update also holds its instance's own lock throughout. MLT's slice
// threading (threads=0 on the filter) calls f0r_update on one instance from several threads
// at once, each with a strip of the frame: an effect that analyses whole frames over time
// cannot draw strips, so such an instance passes its frames through and says so once.
// The GL context and its thread are made on the first frame (hosts construct and destroy
// instances cheaply and often when they scan and register modules) and ended when the
// last f0r_deinit has come and no instance lives.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "frei0r/frei0r_api.h"

#include "frei0r/effect_groups.h"
#include "frei0r/effect_host.h"
#include "frei0r/frame_order.h"
#include "frei0r/gl_thread.h"
#include "frei0r/host_time.h"
#include "frei0r/parameter_map.h"
#include "frei0r/repeated_frames.h"
#include "fxhost/plugin/plugin.h"
#include "fxhost/plugin/description.h"

namespace fxbridge {

class Frei0rBridge {
public:
    // `moduleName` prefixes the messages on standard error ("zir_evarodive").
    // `followHostTime` makes the plug-in's clock follow the host time it is given, before
    // its first frame, without touching the environment (the host's threads are running).
    Frei0rBridge(FFPlugMainFn plugMain, std::function<void()> followHostTime, std::string moduleName);
    // Runs at process exit: no GL there, the system takes the context back.
    ~Frei0rBridge();

    int init();
    void deinit();
    void pluginInfo(f0r_plugin_info_t* info);
    void parameterInfo(f0r_param_info_t* info, int index);
    f0r_instance_t construct(unsigned width, unsigned height);
    void destruct(f0r_instance_t instance);
    void setParameter(f0r_instance_t instance, f0r_param_t value, int index);
    void getParameter(f0r_instance_t instance, f0r_param_t value, int index);
    // `caller` is a code address of the host's caller, which tells the unit of `time`.
    void update(f0r_instance_t instance, double time, const std::uint32_t* in, std::uint32_t* out,
                const void* caller);

private:
    struct Instance {
        std::mutex updating;
        int width = 0, height = 0;
        std::vector<double> values;                // frei0r values, one per bridge parameter
        std::vector<bool> valueSet;                // set by the host; unset ones stay the plug-in's
        std::optional<HostTimeReader> timeReader;  // made on the first frame, from the caller
        bool mayShare = false;                     // its host splits filters over render threads
        bool clipPositions = false;                // its host's times are the clip's positions
        bool sliced = false;                       // updated from several threads at once
    };

    // The description, queried once (no GL needed); throws fxhost::HostError.
    const std::vector<BridgeParameter>& parameters();
    void ensureInitialised();
    bool ensureEffectHost();  // false when there is no usable GL
    // Waits for the frame's turn in its group, draws it with the module's lock released.
    void render(std::unique_lock<std::mutex>& lock, Instance& instance, double time, const std::uint32_t* in,
                std::uint32_t* out);
    static void passThrough(const Instance& instance, const std::uint32_t* in, std::uint32_t* out);
    void slicedPassThrough(Instance& instance, const std::uint32_t* in, std::uint32_t* out);
    // The group has no member left: its effect instance goes.
    void releaseGroup(int group);
    void stopWhenUnused();
    void reportOnce(const std::string& message);

    std::mutex mutex_;
    fxhost::Plugin plugin_;
    std::function<void()> followHostTime_;
    std::string moduleName_;
    std::optional<fxhost::PluginDescription> description_;
    std::vector<BridgeParameter> parameters_;
    bool initialised_ = false;  // INITIALISE_V2 answered, DEINITIALISE not yet sent
    int initCount_ = 0;
    std::vector<std::unique_ptr<Instance>> instances_;
    EffectGroups groups_;
    FrameOrder order_;
    std::condition_variable orderChanged_;
    RepeatedFrames repeated_;  // the latest draw of each shared group
    // Made and destroyed on the GL thread only.
    std::unique_ptr<EffectHost> effectHost_;
    std::unique_ptr<GlThread> glThread_;
    bool glUnusable_ = false;
    std::vector<std::string> reported_;
};

}  // namespace fxbridge
