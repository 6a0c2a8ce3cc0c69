// One fuzz input played against the linked plug-in as a careless host would: up to four
// instances in two GL debug contexts, interleaved, each call made through the headless
// host (which checks the GL state contract and collects GL errors). At the end every
// instance is released and the plug-in must hold nothing. Any broken rule prints what
// broke and aborts, so the fuzzer keeps the input as a crash.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fxhost/gl/context.h"
#include "fxhost/gl/objects.h"
#include "fxhost/plugin/host.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/plugin.h"

namespace fxfuzz {

class FuzzSession {
public:
    FuzzSession();
    void play(FuzzInput& in);

private:
    // One GL context with the host side of it: the host, its input pictures, its output.
    struct Side {
        std::unique_ptr<fxhost::GlContext> context;
        std::unique_ptr<fxhost::Host> host;
        std::array<fxhost::InputTexture, 3> inputs;
        std::unique_ptr<fxhost::RenderTarget> output;  // float, so a NaN drawn stays visible
        GLuint deletedTexture = 0;  // a name that was a texture once
    };
    struct Slot {
        void* handle = nullptr;
        int side = 0;
        double lastTime = 0.0;
        int frame = 0;
    };
    // The instance argument of a call, and the side whose context it needs.
    struct Target {
        void* handle = nullptr;
        int side = 0;
        bool live = false;
    };

    Target pickTarget(FuzzInput& in);
    Slot* slotOf(void* handle);
    FFMixed call(int side, std::uint32_t code, FFMixed input, void* instance, FuzzInput& in);

    void instantiate(FuzzInput& in);
    void deinstantiate(FuzzInput& in);
    void setParameter(FuzzInput& in);
    void setTime(FuzzInput& in);
    void setBeat(FuzzInput& in);
    void resize(FuzzInput& in);
    void process(FuzzInput& in);
    void query(FuzzInput& in);
    void anyCode(FuzzInput& in);
    void lifecycle(FuzzInput& in);
    void releaseAll();
    void checkHeldNothing();

    fxhost::Plugin plugin_;
    std::array<Side, 2> sides_;
    std::vector<Slot> slots_;
    std::vector<void*> released_;  // handles of instances released in this input
    std::uint32_t parameterCount_ = 0;
    int framesLeft_ = 0;
};

}  // namespace fxfuzz
