#include "frei0r/frei0r_bridge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>

#include "ffgl/abi.h"
#include "frei0r/caller_host.h"
#include "frei0r/effect_summary.h"
#include "fxhost/host_error.h"

namespace fxbridge {

Frei0rBridge::Frei0rBridge(FFPlugMainFn plugMain, std::function<void()> followHostTime, std::string moduleName)
    : plugin_(plugMain, moduleName), followHostTime_(std::move(followHostTime)), moduleName_(std::move(moduleName)) {}

Frei0rBridge::~Frei0rBridge() {
    // Process exit (GStreamer and MLT 7.12 never call f0r_deinit): no GL calls in a static
    // destructor, so the effect host and its context are left to the system; the thread,
    // idle, is ended.
    static_cast<void>(effectHost_.release());
    glThread_.reset();
}

int Frei0rBridge::init() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++initCount_;
    return 1;  // GStreamer takes 0 for failure
}

void Frei0rBridge::deinit() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (initCount_ > 0) --initCount_;
    stopWhenUnused();
}

const std::vector<BridgeParameter>& Frei0rBridge::parameters() {
    if (!description_) {
        description_ = fxhost::queryDescription(plugin_);
        initialised_ = true;
        parameters_ = bridgeParameters(*description_);
    }
    return parameters_;
}

void Frei0rBridge::ensureInitialised() {
    parameters();
    if (!initialised_ && plugin_.call(ffgl::kInitialiseV2, ffgl::mixedUInt(0), nullptr).UIntValue == ffgl::kSuccess)
        initialised_ = true;
}

void Frei0rBridge::pluginInfo(f0r_plugin_info_t* info) {
    if (!info) return;
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        const auto& list = parameters();
        info->name = description_->name.c_str();
        info->author = description_->about.empty() ? description_->name.c_str() : description_->about.c_str();
        info->num_params = static_cast<int>(list.size());
        // GStreamer shows an empty explanation as "No details".
        if (description_->description.empty()) description_->description = effectSummary(*description_);
        info->explanation = description_->description.c_str();
        info->major_version = static_cast<int>(description_->versionMajor);
        info->minor_version = static_cast<int>(description_->versionMinor);
    } catch (const std::exception& e) {
        reportOnce(e.what());
        info->name = moduleName_.c_str();
        info->author = moduleName_.c_str();
        info->num_params = 0;
        info->explanation = "";
        info->major_version = 0;
        info->minor_version = 0;
    }
    info->plugin_type = F0R_PLUGIN_TYPE_FILTER;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;  // GStreamer refuses anything else
}

void Frei0rBridge::parameterInfo(f0r_param_info_t* info, int index) {
    if (!info) return;
    std::lock_guard<std::mutex> lock(mutex_);
    try {
        const auto& list = parameters();
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
        info->name = list[index].ffgl.name.c_str();
        info->type = F0R_PARAM_DOUBLE;
        info->explanation = list[index].explanation.c_str();
    } catch (const std::exception& e) {
        reportOnce(e.what());
    }
}

f0r_instance_t Frei0rBridge::construct(unsigned width, unsigned height) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto instance = std::make_unique<Instance>();
    instance->width = static_cast<int>(width);
    instance->height = static_cast<int>(height);
    try {
        for (const BridgeParameter& p : parameters()) instance->values.push_back(p.defaultValue);
    } catch (const std::exception& e) {
        reportOnce(e.what());
    }
    instance->valueSet.assign(instance->values.size(), false);
    instances_.push_back(std::move(instance));
    return instances_.back().get();
}

void Frei0rBridge::destruct(f0r_instance_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = std::find_if(instances_.begin(), instances_.end(),
                                    [handle](const auto& i) { return i.get() == handle; });
    if (found == instances_.end()) return;
    if (const std::optional<int> emptied = groups_.leave(handle)) releaseGroup(*emptied);
    instances_.erase(found);
    orderChanged_.notify_all();  // a group may have one member fewer to wait for
    stopWhenUnused();
}

void Frei0rBridge::setParameter(f0r_instance_t handle, f0r_param_t value, int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto* instance = static_cast<Instance*>(handle);
    if (!instance || !value || index < 0 || static_cast<std::size_t>(index) >= instance->values.size()) return;
    instance->values[index] = *static_cast<const double*>(value);
    instance->valueSet[index] = true;
}

void Frei0rBridge::getParameter(f0r_instance_t handle, f0r_param_t value, int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto* instance = static_cast<Instance*>(handle);
    if (!instance || !value || index < 0 || static_cast<std::size_t>(index) >= instance->values.size()) return;
    *static_cast<double*>(value) = instance->values[index];
}

void Frei0rBridge::update(f0r_instance_t handle, double time, const std::uint32_t* in, std::uint32_t* out,
                          const void* caller) {
    auto* instance = static_cast<Instance*>(handle);
    if (!instance || !in || !out || instance->width <= 0 || instance->height <= 0) return;
    std::unique_lock<std::mutex> updating(instance->updating, std::try_to_lock);
    if (!updating.owns_lock()) {
        // Another thread is updating this instance now: MLT's slice threads.
        slicedPassThrough(*instance, in, out);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (instance->sliced) {
        passThrough(*instance, in, out);
        return;
    }
    if (!instance->timeReader) {
        const CallerHost host = callerHostAt(caller);
        instance->timeReader.emplace(host.timeUnit);
        instance->mayShare = host.splitsFilters;
        instance->clipPositions = host.clipPositions;
    }
    const double seconds = instance->timeReader->next(time);
    if (ensureEffectHost()) {
        // Said for frames the effect draws: frames passing through need no time.
        if (instance->timeReader->timeLost())
            reportOnce(lostTimeMessage(instance->timeReader->unit(), moduleName_));
        render(lock, *instance, seconds, in, out);
    } else
        passThrough(*instance, in, out);
}

void Frei0rBridge::render(std::unique_lock<std::mutex>& lock, Instance& instance, double time,
                          const std::uint32_t* in, std::uint32_t* out) {
    FrameRequest request;
    const EffectGroups::Assignment assigned =
        groups_.assign({&instance, std::this_thread::get_id(), instance.width, instance.height, time, instance.mayShare});
    if (assigned.emptied) releaseGroup(*assigned.emptied);
    orderChanged_.notify_all();  // a group the instance left may have one member fewer to wait for
    request.group = assigned.group;
    request.width = instance.width;
    request.height = instance.height;
    request.time = time;
    request.clipPositions = instance.clipPositions;
    request.in = in;
    request.out = out;
    for (std::size_t i = 0; i < instance.values.size(); ++i)
        if (instance.valueSet[i])
            request.parameters.emplace_back(parameters_[i].ffgl.index, ffglValue(parameters_[i].ffgl, instance.values[i]));

    const FrameOrder::Ticket ticket{request.group, time, FrameOrder::Clock::now(), &instance};
    order_.enter(&ticket);
    // An instance that shares with none draws at once: no other instance's frames to wait for.
    while (instance.mayShare &&
           !order_.mayDraw(&ticket, groups_.activeMembers(request.group), FrameOrder::Clock::now())) {
        if (FrameOrder::Clock::now() < order_.deadline(&ticket))
            orderChanged_.wait_until(lock, order_.deadline(&ticket));
        else
            orderChanged_.wait(lock);
    }
    // Members that handed no frame over in all that time are not waited for again until
    // they do (a clip's instance after its last frame).
    std::vector<EffectGroups::Member> waitedFor = groups_.membersOf(request.group);
    for (const void* member : order_.waitingMembers(request.group))
        waitedFor.erase(std::remove(waitedFor.begin(), waitedFor.end(), member), waitedFor.end());
    groups_.markIdle(request.group, waitedFor);
    order_.drawing(&ticket);
    const RepeatedFrames::Frame handedOver{time, &request.parameters, in,
                                           static_cast<std::size_t>(instance.width) * instance.height};
    if (repeated_.reuse(request.group, handedOver, out)) {
        order_.finished(request.group);
        orderChanged_.notify_all();
        if (instance.sliced) passThrough(instance, in, out);
        return;
    }

    std::string failure;
    lock.unlock();
    try {
        glThread_->run([this, &request] { effectHost_->render(request); });
    } catch (const std::exception& e) {
        failure = e.what();
    }
    lock.lock();
    order_.finished(request.group);
    orderChanged_.notify_all();
    if (!failure.empty()) {
        reportOnce(failure + "; frames pass through unchanged");
        passThrough(instance, in, out);
    }
    // Slice threads found meanwhile (while this frame waited or drew): what was drawn is a
    // strip taken for a frame.
    if (instance.sliced) passThrough(instance, in, out);
    repeated_.keep(request.group, groups_.members(request.group), handedOver, out);
}

void Frei0rBridge::slicedPassThrough(Instance& instance, const std::uint32_t* in, std::uint32_t* out) {
    passThrough(instance, in, out);
    std::lock_guard<std::mutex> lock(mutex_);
    instance.sliced = true;
    reportOnce(
        "this effect needs whole frames, and MLT's slice threading (threads=0 on the filter) gives it strips "
        "of a frame: frames pass through unchanged; remove the filter's threads property");
}

void Frei0rBridge::releaseGroup(int group) {
    order_.forget(group);
    repeated_.forget(group);
    if (effectHost_) glThread_->run([this, group] { effectHost_->release(group); });
}

void Frei0rBridge::passThrough(const Instance& instance, const std::uint32_t* in, std::uint32_t* out) {
    std::memcpy(out, in, static_cast<std::size_t>(instance.width) * instance.height * 4);
}

bool Frei0rBridge::ensureEffectHost() {
    if (effectHost_) return true;
    if (glUnusable_) return false;
    try {
        ensureInitialised();
        // A renderer of files follows the host program's time, as ffgl_host does.
        if (followHostTime_) followHostTime_();
        if (!glThread_) glThread_ = std::make_unique<GlThread>();
        glThread_->run([this] { effectHost_ = std::make_unique<EffectHost>(plugin_, moduleName_); });
        return true;
    } catch (const std::exception& e) {
        glUnusable_ = true;
        glThread_.reset();
        reportOnce(std::string("no usable OpenGL 4.1 core context (") + e.what() + "); frames pass through unchanged");
        return false;
    }
}

void Frei0rBridge::stopWhenUnused() {
    if (initCount_ > 0 || !instances_.empty()) return;
    if (glThread_) {
        glThread_->run([this] { effectHost_.reset(); });
        glThread_.reset();
    }
    if (initialised_) {
        plugin_.call(ffgl::kDeinitialise, ffgl::mixedUInt(0), nullptr);
        initialised_ = false;
    }
}

void Frei0rBridge::reportOnce(const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
    reported_.push_back(message);
    std::fprintf(stderr, "%s: %s\n", moduleName_.c_str(), message.c_str());
}

}  // namespace fxbridge
