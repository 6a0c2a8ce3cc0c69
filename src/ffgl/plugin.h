// The plug-in as the host sees it: the description record, the description instance
// and the live instances, and the dispatcher behind plugMain.
#pragma once

#include "ffgl/abi.h"
#include "ffgl/effect.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ffgl {

struct PluginDescription {
    const char* uniqueId = "";
    const char* name = "";
    uint32_t apiMajor = 2, apiMinor = 1;
    uint32_t versionMajor = 1, versionMinor = 0;
    uint32_t type = kEffect;
    const char* description = "";
    const char* about = "";
    std::function<std::unique_ptr<ffglqs::Effect>()> factory;
    // Loads the GL entry points; true when usable. Runs on every instantiation and is
    // expected to do its work once per process.
    std::function<bool()> loadGl;
};

class Plugin {
public:
    explicit Plugin(PluginDescription description);

    // Answers one host call. Never throws; bad input answers fail (or null).
    FFMixed dispatch(uint32_t code, FFMixed input, void* instance);

    const PluginInfoStruct& info() const { return info_; }
    size_t liveInstances() const { return instances_.size(); }

private:
    FFMixed dispatchUnguarded(uint32_t code, FFMixed input, void* instance);
    FFMixed answerDescription(uint32_t code, FFMixed input);
    FFMixed answerInstance(uint32_t code, FFMixed input, ffglqs::Effect& effect);
    FFMixed instantiate(const FFGLViewportStruct* viewport);
    FFMixed deinstantiate(ffglqs::Effect& effect);
    ffglqs::Effect* descriptionInstance();
    ffglqs::Effect* findInstance(void* instance) const;

    PluginDescription description_;
    PluginInfoStruct info_{};
    PluginExtendedInfoStruct extendedInfo_{};
    std::unique_ptr<ffglqs::Effect> descriptionInstance_;
    std::vector<std::unique_ptr<ffglqs::Effect>> instances_;
    std::recursive_mutex lock_;
};

}  // namespace ffgl
