// Every uniform name the plug-in sets on a program is an active uniform of that program,
// on every output path ("Render_Scale", "Material"), with the 3D looks off, on and one at
// a time, and with both mask sources; the names that may be absent are listed with the
// reason. A uniform renamed in the GLSL and not in the C++ fails here. The plug-in is
// linked into the test so that its record of the names set can be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "e2e/plugin_fixture.h"
#include "ffgl/uniform_record.h"
#include "fxhost/gl/input_texture.h"
#include "fxhost/plugin/instance.h"
#include "fxhost/plugin/description.h"
#include "fxhost/clip/sample_clip.h"
#include "fxlinked/linked_plugin.h"

namespace {

using fxhost::Instance;

struct OptionalUniform {
    const char* name;
    const char* reason;
};

// A composed program (the main program, its variants without a look, the pre and state
// programs, the ember scatter programs) is sent every parameter value, the default uniforms and the shared fields,
// whether or not its text reads them; the GLSL compiler removes the uniforms it does not
// read. The parameter uniforms are declared from the parameter list itself, so they
// cannot be misspelt; the other names that may be absent are these. Every other program
// must have an active uniform for every name it is sent.
const OptionalUniform kComposedOptional[] = {
    {"bpm", "a default uniform, read by bodies that follow the beat"},
    {"phase", "a default uniform, read by bodies that follow the bar"},
    {"deltaTime", "a default uniform, read by bodies that integrate over time"},
    {"frame", "a default uniform, read by bodies that count frames"},
    {"beatClock", "a shared field; the pre pass and the looks need not read it"},
    {"fieldTexel", "a shared field; a body that samples the mask field at its own texel need not read it"},
    {"maskField", "a shared field; the pre pass and the main program without a look need not read it"},
    {"preTexel", "sent with preTex to the main pass, which reads the table by texel index"},
    {"preTex", "the main program lays the scattered embers (scatterTex) over the picture, not the table"},
    {"motionField", "a shared field; only the pre pass and the scatter variant beyond the table gate embers by motion"},
    {"physField", "a shared field; only the pre pass and the scatter variant beyond the table push embers by it"},
    {"inputTexture", "the scatter stages draw records from the table and read no picture"},
    {"fieldSlopesMask", "the mask's slopes light the volume look alone; with only the studio look on none reads them"},
    {"fieldBlurPairs", "the blur's pairs shape the studio look's tube alone; with only the volume look on none reads them"},
    {"maxUV", "the scatter stages draw records from the table and read no picture"},
    {"resolution", "the main program reads the embers, already placed, at its own uv; only some looks read it"},
    {"time", "the main program reads the scattered embers, already aged; only some looks read it"},
};

const char* composedReason(const std::string& name) {
    for (const OptionalUniform& optional : kComposedOptional)
        if (name == optional.name) return optional.reason;
    return nullptr;
}

struct Setting {
    std::string name;
    float renderScale;  // option index: 1 full, 3 half
    float material;     // option index: 0 "None", 1 "Auto"
    float studio3D, volume3D;
    float maskSource;   // option index: 0 alpha, 1 luma key
};

// Every output path with every combination of the looks and both mask sources.
std::vector<Setting> allSettings() {
    const struct {
        const char* name;
        float renderScale, material;
    } paths[] = {{"direct", 1, 0}, {"half scale", 3, 0}, {"debris", 1, 1}};
    const struct {
        const char* name;
        float studio3D, volume3D;
    } looks[] = {{"looks off", 0, 0}, {"Studio_3D", 0.8f, 0}, {"Volume_3D", 0, 0.7f}, {"both looks", 0.8f, 0.7f}};
    const struct {
        const char* name;
        float index;
    } masks[] = {{"alpha mask", 0}, {"luma key", 1}};
    std::vector<Setting> settings;
    for (const auto& path : paths)
        for (const auto& look : looks)
            for (const auto& mask : masks)
                settings.push_back({std::string(path.name) + ", " + look.name + ", " + mask.name, path.renderScale,
                                    path.material, look.studio3D, look.volume3D, mask.index});
    return settings;
}

class UniformNamesTest : public ::testing::Test {
protected:
    UniformNamesTest()
        : plugin_(&fxlinked::plugMain, "linked plug-in"), context_(fxtest::debugContext()), host_(plugin_, *context_) {}

    void SetUp() override {
        ASSERT_TRUE(host_.initialise());
        description_ = fxhost::queryDescription(host_);
        ffglex::recordUniforms(true);
    }
    void TearDown() override {
        ffglex::recordUniforms(false);
        host_.deinitialise();
        for (const fxhost::GlStateViolation& v : host_.violations()) ADD_FAILURE() << describeViolation(v);
    }

    bool drawFrame(Instance& instance, fxhost::InputTexture& input, int index, const Setting& s) {
        input.upload(fxhost::performerFrame(instance.width(), instance.height(), index));
        return instance.setParameter(description_, "Render_Scale", s.renderScale) &&
               instance.setParameter(description_, "Material", s.material) &&
               instance.setParameter(description_, "Studio_3D", s.studio3D) &&
               instance.setParameter(description_, "Volume_3D", s.volume3D) &&
               instance.setParameter(description_, "Mask_Source", s.maskSource) &&
               instance.setTime(index / 30.0) && instance.process(input);
    }

    fxhost::Plugin plugin_;
    std::unique_ptr<fxhost::GlContext> context_;
    fxhost::Host host_;
    fxhost::PluginDescription description_;
};

TEST_F(UniformNamesTest, EveryNameSetOnEveryProgramIsAnActiveUniformOrListedAsOptional) {
    constexpr int kFramesPerSetting = 2;
    std::set<std::string> parameters;
    for (const fxhost::ParameterInfo& parameter : description_.parameters) parameters.insert(parameter.name);
    auto sentEveryParameter = [&](const ffglex::ProgramUniforms& program) {
        return std::includes(program.set.begin(), program.set.end(), parameters.begin(), parameters.end());
    };
    std::set<unsigned> programsChecked, composed;
    std::set<std::string> optionalAbsent, faults;
    Instance instance(host_, 64, 36);
    fxhost::InputTexture input;
    int index = 0;
    for (const Setting& setting : allSettings()) {
        SCOPED_TRACE(setting.name);
        for (int frame = 0; frame < kFramesPerSetting; ++frame)
            ASSERT_TRUE(drawFrame(instance, input, index++, setting));
        for (const ffglex::ProgramUniforms& program : ffglex::takeUniformRecord()) {
            programsChecked.insert(program.program);
            const bool isComposed = sentEveryParameter(program);
            if (isComposed) composed.insert(program.program);
            for (const std::string& name : program.missing) {
                if (isComposed && (parameters.count(name) || composedReason(name))) {
                    optionalAbsent.insert(name);
                    continue;
                }
                // Reported once, with the first setting it showed in.
                const std::string fault = "program " + std::to_string(program.program) + " (" + program.title +
                                          ") has no active uniform \"" + name + "\"";
                if (faults.insert(fault).second) ADD_FAILURE() << fault;
            }
        }
    }
    // Every program the plug-in built had its names checked: the analysis, debris and
    // output-copy programs, and the pre program with the main program and its variants.
    EXPECT_EQ(static_cast<int>(programsChecked.size()), fxlinked::cachedProgramsIn(fxlinked::currentContextKey()));
    EXPECT_EQ(composed.size(), 6u) << "the pre program, the main program, its three variants and the scatter program";
    for (const OptionalUniform& optional : kComposedOptional)
        EXPECT_EQ(optionalAbsent.count(optional.name), 1u)
            << "\"" << optional.name << "\" is listed as optional but every program sent it reads it";
}

}  // namespace
